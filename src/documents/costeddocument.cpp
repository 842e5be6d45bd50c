/*
 * Handles documents valued at cost, transfers (301) and stocktakes (302), which share
 * CostedDocument. A line's amount je is its quantity times inprice; inprice comes from goods when
 * goods are chosen, and hjje sums the counted lines. TransferDocument needs two different
 * warehouses. StocktakeDocument needs one warehouse, checks stock against the lines, and under
 * batch costing asks for a batch only on loss lines.
 */
#include "documents/costeddocument.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "data/db.h"
#include "documents/doccolumns.h"
#include "data/params.h"
#include "base/session.h"
#include "engine/stock.h"

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }


} // namespace

// ---- at cost

void CostedDocument::newLineDefaults(int row)
{
    // A new line starts at quantity 1 with no price or amount.
    writeLine(row, col::sl, 1);
    writeLine(row, col::inprice, 0);
    writeLine(row, col::je, 0);
}

void CostedDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    if (column == col::spno) {
        const QString spno = l.str(row, col::spno);
        if (spno.isEmpty()) {
            writeLine(row, col::inprice, 0);
        } else {
            Query q = Db::main().query(QStringLiteral("select inprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
            if (!q.eof())
                writeLine(row, col::inprice, q.num(0));
        }
    } else if (column != col::sl && column != col::inprice) {
        return;
    }
    // Recomputed after spno, sl or inprice changes; for example, inprice 2.5 times sl 4 gives je
    // 10 after RoundAmount.
    writeLine(row, col::je, RoundAmount(l.num(row, col::inprice) * l.num(row, col::sl)));
}

void CostedDocument::recomputeTotals()
{
    double hjje = 0;
    for (int r : countedLines())
        hjje += lines().num(r, col::je);
    writeField(QStringLiteral("hjje"), hjje);
}

QString CostedDocument::saveSummary() const { return summaryHead() + QStringLiteral(";合计") + FloatToText(amount(QStringLiteral("hjje"))); }

QString CostedDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    return QStringLiteral("商品[") + l.str(row, col::spno) + QStringLiteral("];数量") + FloatToText(l.num(row, col::sl)) + QStringLiteral(";单价")
        + FloatToText(l.num(row, col::inprice)) + QStringLiteral(";金额") + FloatToText(l.num(row, col::je));
}

QList<QPair<QString, QString>> CostedDocument::commonPrintVariables() const
{
    return printFields({{"单据编号", "djno"}, {"单据日期", "djdate"}, {"单据备注", "mm"}, {"合计金额", "hjje"},
                        {"制单", "psn1"},     {"经办", "psn3"},       {"保管", "psn2"}});
}

// ---- transfer

TransferDocument::TransferDocument() : CostedDocument(QStringLiteral("301")) {}

QList<QPair<QString, QString>> TransferDocument::requiredFields() const
{
    return {{QStringLiteral("ckno1"), QStringLiteral("请选择调出仓库")}, {QStringLiteral("ckno2"), QStringLiteral("请选择调入仓库")}};
}

bool TransferDocument::fieldsAccepted()
{
    // refused runs only when both warehouses are equal, and its result becomes the answer.
    return text(QStringLiteral("ckno1")) != text(QStringLiteral("ckno2")) || refused(QStringLiteral("调入调出仓库不能相同"));
}

bool TransferDocument::canChooseBatch(int row) { return batchPickable(row, QStringLiteral("请选择调出仓库")); }

QList<QPair<QString, QString>> TransferDocument::printVariables() const
{
    return commonPrintVariables() + printFields({{"调出仓库", "ckno1", "store"}, {"调入仓库", "ckno2", "store"}});
}

// ---- stocktake

StocktakeDocument::StocktakeDocument() : CostedDocument(QStringLiteral("302")) {}

bool StocktakeDocument::batchRequired(int row) const
{
    // a gain makes its own batch; only a loss names the batch it is taken from
    return SystemParams.CostMethod == CostBatch && lines().num(row, col::sl) < 0;
}

QList<QPair<QString, QString>> StocktakeDocument::requiredFields() const
{
    return {{QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

bool StocktakeDocument::stockAndBatchesAccepted()
{
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines())
        if (StockQty(ckno, lines().str(r, col::spno)) + addedUnits(r) < 0 && !stockShort(r))
            return false;
    // Batch checks come last, only after every line passed the stock check.
    return receiptBatchesAccepted();
}

bool StocktakeDocument::canChooseBatch(int row)
{
    // Under batch costing, a gain line makes its own batch, so choosing one is refused with a
    // notice. The row is range-checked before its quantity is read.
    if (SystemParams.CostMethod == CostBatch && row >= 0 && row < lines().rowCount() && lines().num(row, col::sl) > 0) {
        prompt().information(QStringLiteral("只有盘亏时才需要选择批号"), QStringLiteral("提示"));
        return false;
    }
    return batchPickable(row);
}

QList<QPair<QString, QString>> StocktakeDocument::printVariables() const
{
    return commonPrintVariables() + printFields({{"仓库名称", "ckno1", "store"}});
}

} // namespace zova
