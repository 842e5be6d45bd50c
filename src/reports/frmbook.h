#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "库存商品明细帐": the stock ledger of one goods item in one warehouse; "联查" (or a double
/// click) opens the document of a movement.
class TfrmBook : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmBook(QWidget* parent = nullptr);
    /// "联查": opens the current row's document for viewing; nullptr when the row has none.
    QWidget* openDocument();
};

} // namespace zova
