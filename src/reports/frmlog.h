#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "操作日志": the log rows of a period; after a query the newest row is the current one.
class TfrmLog : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* parent = nullptr);
    bool query() override;
};

} // namespace zova
