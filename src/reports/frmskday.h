#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "零售收款明细表": the retail receipts; "查看" (or a double click) opens the retail document of
/// the current row for browsing.
class TfrmSkDay : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmSkDay(QWidget* parent = nullptr);
    /// "查看": the retail document window on the current row's document; nullptr when the list
    /// is empty.
    QWidget* openDocument();
};

} // namespace zova
