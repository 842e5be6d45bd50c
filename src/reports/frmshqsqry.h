#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "安装卡签收查询": "查询" lists the lines of documents dated in the range, "收卡" those whose
/// installation card was signed in it.
class TfrmShqsQry : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmShqsQry(QWidget* parent = nullptr);
    /// "收卡"
    bool queryCards();
    bool query() override;

private:
    bool byCard = false;
};

} // namespace zova
