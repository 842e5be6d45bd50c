/*
 * A report window whose hidden "by" box chooses the date the range filters on. "查询" sets it to the
 * document date, and "收卡" to the signing date, through a flag that lasts one query.
 */
#include "reports/frmshqsqry.h"

#include <QPushButton>

namespace zova {

TfrmShqsQry::TfrmShqsQry(QWidget* parent) : TfrmReport(QStringLiteral("TfrmShqsQry"), parent)
{
    box(QStringLiteral("by"))->hide();
    QPushButton* cards = addButton(QStringLiteral("收卡"), QStringLiteral("btnCard"));
    connect(cards, &QPushButton::clicked, this, [this] { queryCards(); });
}

bool TfrmShqsQry::queryCards()
{
    byCard = true;
    const bool ok = query();
    byCard = false;
    return ok;
}

bool TfrmShqsQry::query()
{
    const QString by = byCard ? QStringLiteral("签收日期") : QStringLiteral("单据日期");
    box(QStringLiteral("by"))->choose(by, by);
    return TfrmReport::query();
}

} // namespace zova
