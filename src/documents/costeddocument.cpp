#include "documents/costeddocument.h"

#include "app/prompt.h"
#include "app/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "app/session.h"
#include "engine/stock.h"

namespace zova {

namespace {

Db& db() { return Db::main(); }
Prompt& prompt() { return Prompt::current(); }

const QString kSpno = QStringLiteral("spno");
const QString kSl = QStringLiteral("sl");
const QString kPrice = QStringLiteral("inprice");
const QString kJe = QStringLiteral("je");

} // namespace

// ---- at cost

void CostedDocument::newLineDefaults(int row)
{
    writeLine(row, kSl, 1);
    writeLine(row, kPrice, 0);
    writeLine(row, kJe, 0);
}

void CostedDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    if (column == kSpno) {
        const QString spno = l.str(row, kSpno);
        if (spno.isEmpty()) {
            writeLine(row, kPrice, 0);
        } else {
            Query q = db().query(QStringLiteral("select inprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
            if (!q.eof())
                writeLine(row, kPrice, q.num(0));
        }
    } else if (column != kSl && column != kPrice) {
        return;
    }
    writeLine(row, kJe, RoundAmount(l.num(row, kPrice) * l.num(row, kSl)));
}

void CostedDocument::recomputeTotals()
{
    double hjje = 0;
    for (int r : countedLines())
        hjje += lines().num(r, kJe);
    writeField(QStringLiteral("hjje"), hjje);
}

QString CostedDocument::saveSummary() const { return summaryHead() + QStringLiteral(";合计") + FloatToText(amount(QStringLiteral("hjje"))); }

QString CostedDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    return QStringLiteral("商品[") + l.str(row, kSpno) + QStringLiteral("];数量") + FloatToText(l.num(row, kSl)) + QStringLiteral(";单价")
        + FloatToText(l.num(row, kPrice)) + QStringLiteral(";金额") + FloatToText(l.num(row, kJe));
}

QList<QPair<QString, QString>> CostedDocument::commonPrintVariables() const
{
    auto t = [&](const char* column) { return storedText(QString::fromLatin1(column)); };
    return {{QStringLiteral("单据编号"), t("djno")}, {QStringLiteral("单据日期"), t("djdate")}, {QStringLiteral("单据备注"), t("mm")},
            {QStringLiteral("合计金额"), t("hjje")}, {QStringLiteral("制单"), t("psn1")},    {QStringLiteral("经办"), t("psn3")},
            {QStringLiteral("保管"), t("psn2")}};
}

// ---- transfer

TransferDocument::TransferDocument() : CostedDocument(QStringLiteral("301"), QStringLiteral("调拨单")) {}

QList<QPair<QString, QString>> TransferDocument::requiredFields() const
{
    return {{QStringLiteral("ckno1"), QStringLiteral("请选择调出仓库")}, {QStringLiteral("ckno2"), QStringLiteral("请选择调入仓库")}};
}

bool TransferDocument::fieldsAccepted()
{
    return text(QStringLiteral("ckno1")) != text(QStringLiteral("ckno2")) || refused(QStringLiteral("调入调出仓库不能相同"));
}

bool TransferDocument::stockAndBatchesAccepted()
{
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines()) {
        const double q = addedUnits(r);
        if (q > 0 && q > StockQty(ckno, lines().str(r, kSpno)) && !stockShort(r))
            return false;
        if (!drawFromLineBatch(r))
            return false;
    }
    return true;
}

bool TransferDocument::canChooseBatch(int row) { return batchPickable(row, QStringLiteral("请选择调出仓库")); }

QList<QPair<QString, QString>> TransferDocument::printVariables() const
{
    auto t = [&](const char* column) { return storedText(QString::fromLatin1(column)); };
    return commonPrintVariables()
        + QList<QPair<QString, QString>>{{QStringLiteral("调出仓库"), NameOf("store", "ckno", "ckname", t("ckno1"))},
                                         {QStringLiteral("调入仓库"), NameOf("store", "ckno", "ckname", t("ckno2"))}};
}

// ---- stocktake

StocktakeDocument::StocktakeDocument() : CostedDocument(QStringLiteral("302"), QStringLiteral("盘点单")) {}

bool StocktakeDocument::batchRequired(int row) const
{
    // a gain makes its own batch; only a loss names the batch it is taken from
    return SystemParams.CostMethod == CostBatch && lines().num(row, kSl) < 0;
}

QList<QPair<QString, QString>> StocktakeDocument::requiredFields() const
{
    return {{QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

bool StocktakeDocument::stockAndBatchesAccepted()
{
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines())
        if (StockQty(ckno, lines().str(r, kSpno)) + addedUnits(r) < 0 && !stockShort(r))
            return false;
    return receiptBatchesAccepted();
}

bool StocktakeDocument::canChooseBatch(int row)
{
    if (SystemParams.CostMethod == CostBatch && row >= 0 && row < lines().rowCount() && lines().num(row, kSl) > 0) {
        prompt().information(QStringLiteral("只有盘亏时才需要选择批号"), QStringLiteral("提示"));
        return false;
    }
    return batchPickable(row);
}

QList<QPair<QString, QString>> StocktakeDocument::printVariables() const
{
    return commonPrintVariables()
        + QList<QPair<QString, QString>>{
            {QStringLiteral("仓库名称"), NameOf("store", "ckno", "ckname", storedText(QStringLiteral("ckno1")))}};
}

} // namespace zova
