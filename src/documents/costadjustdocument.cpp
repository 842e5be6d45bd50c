/*
 * Handles a cost adjustment document built on GoodsDocument, where each line carries goods and a
 * signed amount. Its calculated column _sysl shows the current stock of the line's goods in
 * warehouse ckno1, and the header total hjje is the sum of the counted lines' amounts. A warehouse
 * is required; saving and printing report only amounts.
 */
#include "documents/costadjustdocument.h"

#include "base/utils.h"
#include "documents/doccolumns.h"
#include "engine/stock.h"

namespace zova {

CostAdjustDocument::CostAdjustDocument(const QString& djtype)
    : GoodsDocument(djtype)
{
}

void CostAdjustDocument::computeLine(int row)
{
    // the stock of the line's goods in the document's warehouse
    const QString spno = lines().str(row, col::spno);
    // A line with no goods shows 0 without asking for stock.
    lineSet().setCalculated(row, QStringLiteral("_sysl"), spno.isEmpty() ? 0.0 : StockQty(text(QStringLiteral("ckno1")), spno));
}

void CostAdjustDocument::recomputeTotals()
{
    double hjje = 0;
    // Only counted lines add up; for example, amounts 10 and -4 give hjje 6.
    for (int r : countedLines())
        hjje += lines().num(r, col::je);
    writeField(QStringLiteral("hjje"), hjje);
}

QList<QPair<QString, QString>> CostAdjustDocument::requiredFields() const
{
    return {{QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

QString CostAdjustDocument::saveSummary() const { return summaryHead() + QStringLiteral(";合计") + FloatToText(amount(QStringLiteral("hjje"))); }

QString CostAdjustDocument::lineLogText(int row) const
{
    return QStringLiteral("商品[") + lines().str(row, col::spno) + QStringLiteral("];金额") + FloatToText(lines().num(row, col::je));
}

QList<QPair<QString, QString>> CostAdjustDocument::printVariables() const
{
    return QList<QPair<QString, QString>>{{QStringLiteral("单据标题"), caption()}}
        + printFields({{"单据编号", "djno"}, {"单据日期", "djdate"}, {"仓库名称", "ckno1", "store"}, {"单据备注", "mm"},
                       {"合计金额", "hjje"}, {"制单", "psn1"},     {"经办", "psn3"},                  {"保管", "psn2"}});
}

} // namespace zova
