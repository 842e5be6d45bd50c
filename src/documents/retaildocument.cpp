#include "documents/retaildocument.h"

#include "app/prompt.h"
#include "app/session.h"
#include "app/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/stock.h"

#include <QDateTime>

namespace zova {

namespace {

Db& db() { return Db::main(); }
Prompt& prompt() { return Prompt::current(); }

const QString kSpno = QStringLiteral("spno");
const QString kSl = QStringLiteral("sl");
const QString kPrice = QStringLiteral("xsprice");
const QString kZkd = QStringLiteral("zkd");
const QString kTax = QStringLiteral("tax");
const QString kJe = QStringLiteral("je");

} // namespace

RetailDocument::RetailDocument() : GoodsDocument(QStringLiteral("601"), QStringLiteral("零售单")) {}

void RetailDocument::refreshShop()
{
    const QString buyerno = text(QStringLiteral("buyerno"));
    m_discount = buyerno.isEmpty()
        ? 0.0
        : db().query(QStringLiteral("select zkd from buyer where buyerno=:b"), {{QStringLiteral("b"), buyerno}}).num(0);
}

void RetailDocument::fieldChanged(const QString& column)
{
    if (column == QLatin1String("buyerno"))
        refreshShop();
}

void RetailDocument::masterShown()
{
    refreshShop();
    m_outstanding = 0;
    if (!hasMaster())
        return;
    const double received = db().query(QStringLiteral("select coalesce(sum(skje),0) from skmx where pid=:p"), {{QStringLiteral("p"), pid()}}).num(0);
    m_outstanding = RoundAmount(amount(QStringLiteral("hjje")) - received);
}

void RetailDocument::newMasterDefaults()
{
    writeField(QStringLiteral("sh_shdate"), DateText(QDate::currentDate()));
    // the shop the operator serves
    const QString shop = db().query(QStringLiteral("select buyerno from operator where operno=:o"), {{QStringLiteral("o"), LoginState.OperCode}}).str(0);
    if (!shop.isEmpty()) {
        writeField(QStringLiteral("buyerno"), shop);
        refreshShop();
    }
}

void RetailDocument::newLineDefaults(int row)
{
    writeLine(row, kSl, 1);
    writeLine(row, kPrice, 0);
    writeLine(row, kZkd, m_discount);
    writeLine(row, kTax, 0);
    for (const char* column : {"je", "taxje", "zhje", "sh_flag", "sh_ysflag", "sh_azflag", "sh_yzflag", "sh_qsflag"})
        writeLine(row, QString::fromLatin1(column), 0);
}

void RetailDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    if (column == kSpno) {
        const QString spno = l.str(row, kSpno);
        if (spno.isEmpty()) {
            writeLine(row, kPrice, 0);
        } else {
            Query q = db().query(QStringLiteral("select lsprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
            if (!q.eof())
                writeLine(row, kPrice, q.num(0));
        }
    } else if (column != kSl && column != kPrice && column != kZkd && column != kTax) {
        return;
    }
    const double g = l.num(row, kSl) * l.num(row, kPrice);
    const double tax = l.num(row, kTax);
    writeLine(row, kJe, RoundAmount(g));
    writeLine(row, QStringLiteral("taxje"), RoundAmount(tax * (g / (1 + tax / 100)) / 100));
    writeLine(row, QStringLiteral("zhje"), RoundAmount(g * (1 - l.num(row, kZkd) / 100) / (1 + tax / 100)));
}

void RetailDocument::computeLine(int row)
{
    const double g = lines().num(row, kSl) * lines().num(row, kPrice);
    lineSet().setCalculated(row, QStringLiteral("_nje"), RoundAmount(g / (1 + lines().num(row, kTax) / 100)));
}

bool RetailDocument::lineAccepted(int row)
{
    if (lines().num(row, QStringLiteral("sh_ysflag")) != 0)
        return refused(QStringLiteral("送货后不能修改"));
    if (const QString r = CheckMinPrice(LoginState.SiteNo, lines().str(row, kSpno), lines().num(row, kPrice)); !r.isEmpty())
        return refused(r);
    return true;
}

void RetailDocument::recomputeTotals()
{
    double hjje = 0;
    for (int r : countedLines())
        hjje += lines().num(r, kJe);
    writeField(QStringLiteral("hjje"), hjje);
    writeField(QStringLiteral("ysje"), hjje);
    writeField(QStringLiteral("zkje"), 0.0);
    writeField(QStringLiteral("cflje"), 0.0);
    // the amount received starts again at the full total; the clerk may lower it
    writeField(QStringLiteral("skje"), hjje);
    writeField(QStringLiteral("czje"), 0.0);
}

QList<QPair<QString, QString>> RetailDocument::requiredFields() const
{
    return {{QStringLiteral("buyerno"), QStringLiteral("请选择客户")}, {QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

bool RetailDocument::masterAccepted()
{
    const double skje = amount(QStringLiteral("skje"));
    if (skje > 0.001 && text(QStringLiteral("jstype")).isEmpty())
        return refused(QStringLiteral("请选择结算方式"));
    if (amount(QStringLiteral("skje2")) + skje - amount(QStringLiteral("hjje")) > 0.001)
        return refused(QStringLiteral("收款金额不能大于合计金额"));
    // the receipt taken with the sale: one row, whose method and account stay as first written
    const Params key{{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}};
    const QString now = DateTimeText(QDateTime::currentDateTime());
    if (db().query(QStringLiteral("select xid from skmx where pid=:p and djtype=:t"), key).eof())
        db().exec(QStringLiteral("insert into skmx(pid,djtype,jstype,accno,skdate,skje) values(:p,:t,:js,:acc,:dt,:je)"),
                  {{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}, {QStringLiteral("js"), text(QStringLiteral("jstype"))},
                   {QStringLiteral("acc"), text(QStringLiteral("accno"))}, {QStringLiteral("dt"), now}, {QStringLiteral("je"), skje}});
    else
        db().exec(QStringLiteral("update skmx set skdate=:dt,skje=:je where pid=:p and djtype=:t"),
                  {{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}, {QStringLiteral("dt"), now}, {QStringLiteral("je"), skje}});
    return true;
}

bool RetailDocument::stockAndBatchesAccepted()
{
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines()) {
        const double q = addedUnits(r);
        if (q > 0 && q > StockQty(ckno, lines().str(r, kSpno))) {
            // a shop may forbid selling beyond its stock
            if (SystemParams.RetailStockCheck == 1) {
                if (!refused(QStringLiteral("商品：[") + lines().str(r, kSpno) + u']' + lines().str(r, QStringLiteral("_spname"))
                             + QStringLiteral(" 库存不足！")))
                    return false;
            } else if (!stockShort(r)) {
                return false;
            }
        }
        if (!drawFromLineBatch(r))
            return false;
    }
    return true;
}

QString RetailDocument::saveSummary() const
{
    return summaryHead() + QStringLiteral(";合计") + FloatToText(amount(QStringLiteral("hjje"))) + u';'
        + NameOf("jstype", "jstype", "typename", text(QStringLiteral("jstype"))) + u':' + FloatToText(amount(QStringLiteral("skje")));
}

QString RetailDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    return QStringLiteral("商品[") + l.str(row, kSpno) + QStringLiteral("];数量") + FloatToText(l.num(row, kSl)) + QStringLiteral(";单价")
        + FloatToText(l.num(row, kPrice)) + QStringLiteral(";税率%") + FloatToText(l.num(row, kTax)) + QStringLiteral(";金额")
        + FloatToText(l.num(row, kJe));
}

QList<QPair<QString, QString>> RetailDocument::printVariables() const
{
    auto t = [&](const char* column) { return storedText(QString::fromLatin1(column)); };
    return {{QStringLiteral("单据编号"), t("djno")},
            {QStringLiteral("单据日期"), t("djdate")},
            {QStringLiteral("客户名称"), NameOf("buyer", "buyerno", "buyername", t("buyerno"))},
            {QStringLiteral("仓库名称"), NameOf("store", "ckno", "ckname", t("ckno1"))},
            {QStringLiteral("部门名称"), NameOf("depart", "bmno", "bmname", t("bmno"))},
            {QStringLiteral("结算方式"), NameOf("jstype", "jstype", "typename", t("jstype"))},
            {QStringLiteral("收款账户"), NameOf("account", "accno", "accname", t("accno"))},
            {QStringLiteral("发票编号"), t("fpno")},
            {QStringLiteral("单据备注"), t("mm")},
            {QStringLiteral("购货单位"), t("sh_buyer")},
            {QStringLiteral("联系人"), t("sh_psn")},
            {QStringLiteral("联系电话"), t("sh_tel")},
            {QStringLiteral("详细地址"), t("sh_addr")},
            {QStringLiteral("送货时间"), t("sh_shdate")},
            {QStringLiteral("安装时间"), t("sh_azdate")},
            {QStringLiteral("送货备注"), t("sh_mm")},
            {QStringLiteral("合计金额"), t("hjje")},
            {QStringLiteral("收款金额"), t("skje")},
            {QStringLiteral("欠款金额"), FloatToText(m_outstanding)},
            {QStringLiteral("制单"), t("psn1")},
            {QStringLiteral("经办"), t("psn3")},
            {QStringLiteral("保管"), t("psn2")},
            {QStringLiteral("提货"), t("psn4")}};
}

} // namespace zova
