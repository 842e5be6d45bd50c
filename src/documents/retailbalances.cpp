/*
 * Serves the retail-balance view of retail sales (djtype 601). It lists sales by delivery date
 * with what is still owed, loads a sale's lines, records payments of the outstanding amount, marks
 * bad debts and prepares the values for the printed payment receipt. The owed amount is hjje less
 * both received amounts, with nulls taken as 0; PayRetailBalance adds to the second received
 * amount, so a paid balance drops out of the "owing" filter.
 */
#include "documents/retailbalances.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/balances.h"
#include "data/codelookup.h"

#include <QDateTime>

namespace zova {

RowSet RetailSaleLines(qint64 pid)
{
    // Pid 0 returns an empty set that still has the six columns, so a grid can bind to it before
    // any sale is chosen.
    RowSet lines(QStringList{"spno", "_spname", "_spmodal", "_spdw", "sl", "je"});
    if (pid != 0)
        lines.load(Db::main(), QStringLiteral("select spno,_spname,_spmodal,_spdw,sl,je from djd where pid=:p order by xh"),
                   {{QStringLiteral("p"), pid}});
    return lines;
}

RowSet RetailBalances(const RetailBalanceFilter& f)
{
    // Used both as the listed qkje column and inside the owing filters, so the list and the filter
    // always agree.
    const QString owed = QStringLiteral("coalesce(m.hjje,0)-coalesce(m.skje,0)-coalesce(m.skje2,0)");
    QString sql = QStringLiteral(
        "select m.pid,m.djtype,m.djdate,m.djno,m.jstype,m.buyerno,b.buyername,m.bmno,d.bmname,m.ckno1,s1.ckname as ckname1,"
        "m.psn1,m.psn2,m.psn3,m.psn4,m.mm,m.ysje,m.hjje,coalesce(m.skje,0)+coalesce(m.skje2,0) as skje,%1 as qkje,"
        "m.sh_buyer,m.sh_addr,m.sh_tel,m.sh_psn,m.isbad,m.sh_shdate,m.sh_azdate,m.sh_mm"
        " from djm m left join buyer b on m.buyerno=b.buyerno left join depart d on m.bmno=d.bmno"
        " left join store s1 on m.ckno1=s1.ckno"
        " where m.sh_shdate>=:s and m.sh_shdate<:e and m.djtype='601'")
                      .arg(owed);
    // the delivery date is free text beginning with the day: the last day's texts sort before the next day
    Params p{{QStringLiteral("s"), DateText(f.from)}, {QStringLiteral("e"), DateText(f.to.addDays(1))}};
    auto add = [&](const QString& cond, const QString& name, const QVariant& v) {
        sql += cond;
        p.insert(name, v);
    };
    // Each filter left empty is simply not applied.
    if (!f.buyerno.isEmpty())
        add(QStringLiteral(" and m.buyerno=:b"), QStringLiteral("b"), f.buyerno);
    if (!f.ckno.isEmpty())
        add(QStringLiteral(" and m.ckno1=:ck"), QStringLiteral("ck"), f.ckno);
    if (!f.djno.isEmpty())
        add(QStringLiteral(" and m.djno=:no"), QStringLiteral("no"), f.djno);
    if (!f.buyerUnit.isEmpty())
        add(QStringLiteral(" and m.sh_buyer like :unit escape '\\'"), QStringLiteral("unit"),
            QString(f.buyerUnit).replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"))
                + u'%');
    // The 0.001 tolerance absorbs rounding; an owed amount of exactly 0.001 satisfies neither
    // filter.
    if (f.owing == RetailBalanceFilter::Owing::Owing)
        sql += QStringLiteral(" and ") + owed + QStringLiteral(">0.001");
    else if (f.owing == RetailBalanceFilter::Owing::Settled)
        sql += QStringLiteral(" and ") + owed + QStringLiteral("<0.001");
    if (f.bad == RetailBalanceFilter::BadDebt::Yes)
        sql += QStringLiteral(" and m.isbad=1");
    else if (f.bad == RetailBalanceFilter::BadDebt::No)
        sql += QStringLiteral(" and (m.isbad=0 or m.isbad is null)");
    // Appends the site restriction with its own parameters after all the filters.
    const SqlList scope = SiteScopeCondition(QStringLiteral("m"));
    sql += scope.text;
    p.insert(scope.params);
    RowSet rows;
    rows.load(Db::main(), sql + QStringLiteral(" order by m.sh_shdate,m.pid"), p);
    return rows;
}

bool PayRetailBalance(qint64 pid, double amount, const QString& jstype, const QString& accno)
{
    const double paid = RoundAmount(amount);
    try {
        // the payment and its receipt together, or neither
        Transaction tx(Db::main());
        // A missing sale, or any database error, is caught below: the error is shown, nothing is
        // committed and the function returns false.
        Query m = Db::main().query(QStringLiteral("select djno,sh_buyer,buyerno from djm where pid=:p and djtype='601'"), {{QStringLiteral("p"), pid}});
        if (m.eof())
            throw DbError(QStringLiteral("单据不存在"));
        Db::main().exec(QStringLiteral("update djm set skje2=coalesce(skje2,0)+:je where pid=:p"), {{QStringLiteral("je"), amount}, {QStringLiteral("p"), pid}});
        // Each payment also becomes its own skmx row of type 602, dated with the current date and
        // time and holding the rounded amount.
        Db::main().exec(QStringLiteral("insert into skmx(pid,skdate,skje,jstype,accno,djtype) values(:p,:dt,:je,:js,:acc,'602')"),
                  {{QStringLiteral("p"), pid},
                   {QStringLiteral("dt"), DateTimeText(QDateTime::currentDateTime())},
                   {QStringLiteral("je"), paid},
                   {QStringLiteral("js"), jstype},
                   {QStringLiteral("acc"), accno}});
        // The log names the sale, the buyer unit, the customer, the amount, the settlement method
        // and the account by name rather than by code.
        WriteLog(QStringLiteral("收取余款:零售单[") + m.str(0) + QStringLiteral("];购货单位:") + m.str(1) + QStringLiteral(";客户名称:")
                 + NameOfCode(QStringLiteral("buyer"), QStringLiteral("buyerno"), QStringLiteral("buyername"), m.str(2)) + QStringLiteral(";金额")
                 + FloatToText(amount) + QStringLiteral(";结算方式:")
                 + NameOfCode(QStringLiteral("jstype"), QStringLiteral("jstype"), QStringLiteral("typename"), jstype) + QStringLiteral(";收款账户:")
                 + NameOfCode(QStringLiteral("account"), QStringLiteral("accno"), QStringLiteral("accname"), accno));
        tx.commit();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return false;
    }
    return true;
}

void SetBadDebt(qint64 pid, bool bad)
{
    // Only the flag changes; the balances and the owed amount are left as they are.
    Db::main().exec(QStringLiteral("update djm set isbad=:b where pid=:p"), {{QStringLiteral("b"), bad ? 1 : 0}, {QStringLiteral("p"), pid}});
}

QMap<QString, QString> RetailReceiptValues(qint64 pid, double amount, const QString& jstype)
{
    // If the sale is not found, the row is empty and every field read from it comes back as an
    // empty string.
    const QVariantList r = Db::main().firstRow(
        QStringLiteral("select m.djno,b.buyername,m.sh_buyer,m.psn1 from djm m left join buyer b on m.buyerno=b.buyerno where m.pid=:p"),
        {{QStringLiteral("p"), pid}});
    const QString method =
        Db::main().scalar(QStringLiteral("select typename from jstype where jstype=:j"), {{QStringLiteral("j"), jstype}}).toString();
    // Rounded once, so the figures and the amount in Chinese capitals print the same value,
    // formatted with two decimals.
    const double rounded = RoundAmount(amount);
    return {{QStringLiteral("单据编号"), r.value(0).toString()},
            {QStringLiteral("单据日期"), DateText(QDate::currentDate())},
            {QStringLiteral("客户名称"), r.value(1).toString()},
            {QStringLiteral("购货单位"), r.value(2).toString()},
            {QStringLiteral("缴款金额"), QString::number(rounded, 'f', 2)},
            {QStringLiteral("大写金额"), AmountToChinese(rounded)},
            {QStringLiteral("制单"), r.value(3).toString()},
            {QStringLiteral("结算方式"), method}};
}

QString RetailReceiptCaption() { return QStringLiteral("余款单"); }

} // namespace zova
