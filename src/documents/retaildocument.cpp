/*
 * Implements the retail sale on top of GoodsDocument. The buyer chosen sets a discount that new
 * lines take, a line's goods code fills its price from goods.lsprice, and each change to quantity,
 * price, discount or tax recomputes the line's amount, tax and discounted net amount. Totals set
 * both the receivable and the received amount to the sum of the counted lines. Accepting the
 * master writes the received amount into the sale's own skmx receipt row. masterShown derives the
 * outstanding amount from every skmx row of the document, and printing shows it.
 */
#include "documents/retaildocument.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "documents/doccolumns.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/stock.h"
#include "data/codelookup.h"

#include <QDateTime>

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }


} // namespace

RetailDocument::RetailDocument() : GoodsDocument(QStringLiteral("601")) {}

void RetailDocument::refreshShop()
{
    const QString buyerno = text(QStringLiteral("buyerno"));
    // An empty buyerno skips the query and gives discount 0; otherwise zkd is read from the buyer.
    m_discount = buyerno.isEmpty()
        ? 0.0
        : Db::main().query(QStringLiteral("select zkd from buyer where buyerno=:b"), {{QStringLiteral("b"), buyerno}}).num(0);
}

void RetailDocument::fieldChanged(const QString& column)
{
    // Only a buyer change refreshes the discount, and only newLineDefaults reads it, so lines
    // already entered keep their zkd.
    if (column == QLatin1String("buyerno"))
        refreshShop();
}

void RetailDocument::masterShown()
{
    refreshShop();
    // Reset before the master check, so a document without a master shows 0 outstanding.
    m_outstanding = 0;
    if (!hasMaster())
        return;
    // Sums every skmx row of the sale, not only the one of its own type, so later payments count
    // too: hjje 500 with receipts 300 and 120 leaves 80 outstanding.
    const double received = Db::main().query(QStringLiteral("select coalesce(sum(skje),0) from skmx where pid=:p"), {{QStringLiteral("p"), pid()}}).num(0);
    m_outstanding = RoundAmount(amount(QStringLiteral("hjje")) - received);
}

void RetailDocument::newMasterDefaults()
{
    // The delivery date starts as today.
    writeField(QStringLiteral("sh_shdate"), DateText(QDate::currentDate()));
    // the shop the operator serves
    const QString shop = Db::main().query(QStringLiteral("select buyerno from operator where operno=:o"), {{QStringLiteral("o"), LoginState.OperCode}}).str(0);
    // An operator with no shop leaves buyerno empty and the discount as it was.
    if (!shop.isEmpty()) {
        writeField(QStringLiteral("buyerno"), shop);
        refreshShop();
    }
}

void RetailDocument::newLineDefaults(int row)
{
    // A new line is quantity 1 at price 0 until goods are chosen, with the shop's discount, no
    // tax, and zero amounts and flags.
    writeLine(row, col::sl, 1);
    writeLine(row, col::xsprice, 0);
    writeLine(row, col::zkd, m_discount);
    writeLine(row, col::tax, 0);
    for (const char* column : {"je", "taxje", "zhje", "sh_flag", "sh_ysflag", "sh_azflag", "sh_yzflag", "sh_qsflag"})
        writeLine(row, QString::fromLatin1(column), 0);
}

void RetailDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    // A goods code not found in goods leaves the price as it was, and an empty code clears it to
    // 0; either way the amounts are recomputed below.
    if (column == col::spno) {
        const QString spno = l.str(row, col::spno);
        if (spno.isEmpty()) {
            writeLine(row, col::xsprice, 0);
        } else {
            Query q = Db::main().query(QStringLiteral("select lsprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
            if (!q.eof())
                writeLine(row, col::xsprice, q.num(0));
        }
    } else if (column != col::sl && column != col::xsprice && column != col::zkd && column != col::tax) {
        // No other column feeds the amounts.
        return;
    }
    // g is the gross amount, tax included. For sl 2, xsprice 117, tax 17 and zkd 10: je 234, taxje
    // 17 × (234 / 1.17) / 100 = 34, zhje 234 × 0.9 / 1.17 = 180.
    const double g = l.num(row, col::sl) * l.num(row, col::xsprice);
    const double tax = l.num(row, col::tax);
    writeLine(row, col::je, RoundAmount(g));
    writeLine(row, QStringLiteral("taxje"), RoundAmount(tax * (g / (1 + tax / 100)) / 100));
    writeLine(row, QStringLiteral("zhje"), RoundAmount(g * (1 - l.num(row, col::zkd) / 100) / (1 + tax / 100)));
}

void RetailDocument::computeLine(int row)
{
    const double g = lines().num(row, col::sl) * lines().num(row, col::xsprice);
    // The net amount excludes tax but not discount; with the numbers above it is 234 / 1.17 = 200.
    lineSet().setCalculated(row, QStringLiteral("_nje"), RoundAmount(g / (1 + lines().num(row, col::tax) / 100)));
}

bool RetailDocument::lineAccepted(int row)
{
    // A line whose delivery flag is set can no longer be changed.
    if (lines().num(row, QStringLiteral("sh_ysflag")) != 0)
        return refused(QStringLiteral("送货后不能修改"));
    // Checks the price against the minimum for the operator's site; any message returned refuses
    // the line.
    if (const QString r = CheckMinPrice(LoginState.SiteNo, lines().str(row, col::spno), lines().num(row, col::xsprice)); !r.isEmpty())
        return refused(r);
    return true;
}

void RetailDocument::recomputeTotals()
{
    // Retail has no discount or offsets, so the receivable equals the total and the zkje, cflje
    // and czje fields are zeroed.
    double hjje = 0;
    for (int r : countedLines())
        hjje += lines().num(r, col::je);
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
    // Any received amount above 0.001 needs a settlement method.
    const double skje = amount(QStringLiteral("skje"));
    if (skje > 0.001 && text(QStringLiteral("jstype")).isEmpty())
        return refused(QStringLiteral("请选择结算方式"));
    // Earlier payments (skje2) plus this receipt may exceed the total by at most 0.001: hjje 100,
    // skje2 30 and skje 80 is 10 over and is refused.
    if (amount(QStringLiteral("skje2")) + skje - amount(QStringLiteral("hjje")) > 0.001)
        return refused(QStringLiteral("收款金额不能大于合计金额"));
    // the receipt taken with the sale: one row, whose method and account stay as first written
    const Params key{{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}};
    // With m_receiptOnDocumentDate set, a djdate that is valid and not today stamps the receipt at
    // midnight of that day; otherwise it keeps the current moment.
    QDateTime received = QDateTime::currentDateTime();
    if (m_receiptOnDocumentDate) {
        const QDate day = TextToDate(text(QStringLiteral("djdate")).left(10));
        if (day.isValid() && day != received.date())
            received = QDateTime(day, QTime(0, 0));
    }
    const QString now = DateTimeText(received);
    // Each save re-stamps the receipt's date and amount.
    if (Db::main().query(QStringLiteral("select xid from skmx where pid=:p and djtype=:t"), key).eof())
        Db::main().exec(QStringLiteral("insert into skmx(pid,djtype,jstype,accno,skdate,skje) values(:p,:t,:js,:acc,:dt,:je)"),
                  {{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}, {QStringLiteral("js"), text(QStringLiteral("jstype"))},
                   {QStringLiteral("acc"), text(QStringLiteral("accno"))}, {QStringLiteral("dt"), now}, {QStringLiteral("je"), skje}});
    else
        Db::main().exec(QStringLiteral("update skmx set skdate=:dt,skje=:je where pid=:p and djtype=:t"),
                  {{QStringLiteral("p"), pid()}, {QStringLiteral("t"), djtype()}, {QStringLiteral("dt"), now}, {QStringLiteral("je"), skje}});
    return true;
}

QString RetailDocument::saveSummary() const
{
    // The log summary is the common head, the total, and the settlement method's name followed by
    // the received amount.
    return summaryHead() + QStringLiteral(";合计") + FloatToText(amount(QStringLiteral("hjje"))) + u';'
        + NameOfCode(QStringLiteral("jstype"), QStringLiteral("jstype"), QStringLiteral("typename"), text(QStringLiteral("jstype"))) + u':' + FloatToText(amount(QStringLiteral("skje")));
}

QString RetailDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    return QStringLiteral("商品[") + l.str(row, col::spno) + QStringLiteral("];数量") + FloatToText(l.num(row, col::sl)) + QStringLiteral(";单价")
        + FloatToText(l.num(row, col::xsprice)) + QStringLiteral(";税率%") + FloatToText(l.num(row, col::tax)) + QStringLiteral(";金额")
        + FloatToText(l.num(row, col::je));
}

QList<QPair<QString, QString>> RetailDocument::printVariables() const
{
    // Code fields given a table print the name of the code. The outstanding amount is appended
    // last and comes from m_outstanding, so unsaved edits do not change it.
    return printFields({{"单据编号", "djno"},           {"单据日期", "djdate"},         {"客户名称", "buyerno", "buyer"},
                        {"仓库名称", "ckno1", "store"}, {"部门名称", "bmno", "depart"},  {"结算方式", "jstype", "jstype"},
                        {"收款账户", "accno", "account"}, {"发票编号", "fpno"},         {"单据备注", "mm"},
                        {"购货单位", "sh_buyer"},       {"联系人", "sh_psn"},           {"联系电话", "sh_tel"},
                        {"详细地址", "sh_addr"},        {"送货时间", "sh_shdate"},      {"安装时间", "sh_azdate"},
                        {"送货备注", "sh_mm"},          {"合计金额", "hjje"},           {"收款金额", "skje"},
                        {"制单", "psn1"},               {"经办", "psn3"},               {"保管", "psn2"},
                        {"提货", "psn4"}})
        + QList<QPair<QString, QString>>{{QStringLiteral("欠款金额"), FloatToText(m_outstanding)}};
}

} // namespace zova
