#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "帐户查询": the statement of one receipt or payment account; Enter in the grid moves to the
/// next cell (the last cell of a row to the first of the next).
class TfrmAccQuery : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmAccQuery(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zova
