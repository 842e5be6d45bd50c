/*
 * Works out a customer's or supplier's advance and rebate balance and a document's unpaid rest. It
 * also checks sale prices against the site and list floor prices, builds site-scope "in" lists
 * with numbered bound placeholders, and tests goods-category codes against the configured level
 * lengths. Every function reads through Db::main() and keeps no state between calls.
 */
#include "engine/balances.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/doctypes.h"
#include "data/params.h"

namespace zova {

namespace {
/// Opening columns of the party, plus or minus the sums of its documents as the type table says.
PartyBalance partyBalance(Party party, const QString& code)
{
    // The party decides both the table that holds the opening columns and the djm column that
    // names the party; document types listed for the other party are skipped.
    const bool buyer = party == Party::Buyer;
    const QString table = buyer ? QStringLiteral("buyer") : QStringLiteral("seller");
    const QString key = buyer ? QStringLiteral("buyerno") : QStringLiteral("sellerno");
    const Params p{{QStringLiteral("code"), code}};
    PartyBalance b;
    // An unknown code leaves both opening values at 0 but still sums its documents.
    Query open = Db::main().query(QStringLiteral("select qcje,qcfl from %1 where %2=:code").arg(table, key), p);
    if (!open.eof()) {
        b.advance = open.num(0);
        b.rebate = open.num(1);
    }
    for (const DocTypeInfo& t : DocTypes()) {
        if (t.party != party)
            continue;
        Query s = Db::main().query(QStringLiteral("select sum(%1),sum(%2) from djm where djtype=:djtype and %3=:code")
                                 .arg(QLatin1String(t.advanceColumn), QLatin1String(t.rebateColumn), key),
                             {{QStringLiteral("djtype"), QString::fromLatin1(t.djtype)}, {QStringLiteral("code"), code}});
        // partySign from the type table decides whether a type's sums add to the balance or draw
        // on it; rounding waits until every type has been summed.
        b.advance += t.partySign * s.num(0);
        b.rebate += t.partySign * s.num(1);
    }
    b.advance = RoundAmount(b.advance);
    b.rebate = RoundAmount(b.rebate);
    return b;
}

QString floorText(double floor) { return QStringLiteral("本商品最低限价为") + FloatToText(floor); }

} // namespace

PartyBalance BuyerBalance(const QString& buyerno) { return partyBalance(Party::Buyer, buyerno); }
PartyBalance SellerBalance(const QString& sellerno) { return partyBalance(Party::Seller, sellerno); }

double DocOutstanding(qint64 pid)
{
    // coalesce makes a missing total or payment count as 0, so a document with only hjje set is
    // wholly outstanding.
    Query q = Db::main().query(QStringLiteral("select coalesce(hjje,0)-coalesce(skje,0)-coalesce(skje2,0) as qkje from djm where pid=:pid"),
                         {{QStringLiteral("pid"), pid}});
    return q.eof() ? 0.0 : RoundAmount(q.num(0));
}

QString CheckMinPrice(const QString& siteno, const QString& spno, double price)
{
    Query site = Db::main().query(QStringLiteral("select limited,lindex from sites where siteno=:s"), {{QStringLiteral("s"), siteno}});
    // No site row, a zero limited flag or a zero lindex each mean that no floor applies.
    if (site.eof() || site.integer(0) == 0)
        return {};
    const qint64 n = site.integer(1);
    if (n == 0)
        return {};
    Query goods = Db::main().query(QStringLiteral("select lprice1,lprice2,lprice3 from goods where spno=:g"), {{QStringLiteral("g"), spno}});
    if (goods.eof())
        return {};
    // only the three floor prices exist; any other index is a configuration error
    if (n < 1 || n > 3)
        throw DbError(QStringLiteral("没有列 lprice%1").arg(n));
    // lindex picks the column, so 2 reads lprice2 at index 1; the index is checked only after a
    // goods row is found, so an unknown spno returns empty even when the index is bad.
    const double floor = goods.num(int(n - 1));
    // A price equal to the floor passes.
    if (price - floor >= 0)
        return {};
    return floorText(floor);
}

QString CheckListPrice(const QString& spno, double price)
{
    // The rule applies only when the parameter text is exactly "1"; the floor is then the goods'
    // xsprice.
    if (GetParam(ParamId::ListPriceFloor) != QLatin1String("1"))
        return {};
    Query goods = Db::main().query(QStringLiteral("select xsprice from goods where spno=:g"), {{QStringLiteral("g"), spno}});
    if (goods.eof())
        return {};
    const double floor = goods.num(0);
    if (price - floor >= 0)
        return {};
    return floorText(floor);
}

bool IsCostHidden(const QString& siteno)
{
    Query q = Db::main().query(QStringLiteral("select inprice_hide from sites where siteno=:s"), {{QStringLiteral("s"), siteno}});
    return !q.eof() && q.integer(0) != 0;
}

SqlList SiteScopeList(const QString& siteno, const QString& prefix)
{
    SqlList list;
    QStringList marks;
    // Each value gets the next numbered placeholder: with prefix "site" the site itself is :site0
    // and its sitefs rows follow as :site1, :site2, so the list never comes out empty.
    auto add = [&](const QString& code) {
        const QString name = prefix + QString::number(marks.size());
        marks << QLatin1Char(':') + name;
        list.params.insert(name, code);
    };
    add(siteno);
    for (Query q = Db::main().query(QStringLiteral("select fsno from sitefs where siteno=:s"), {{QStringLiteral("s"), siteno}}); !q.eof(); q.next())
        add(q.str(0));
    list.text = u'(' + marks.join(u',') + u')';
    return list;
}

SqlList SiteScopeCondition(const QString& alias)
{
    if (SystemParams.SiteLimit != 1 || LoginState.SiteNo == QLatin1String("001"))
        return {};
    SqlList list = SiteScopeList(LoginState.SiteNo);
    // With alias "m" the text reads " and m.siteno in (:site0,:site1)", and the params from
    // SiteScopeList travel with it.
    list.text = QStringLiteral(" and ") + (alias.isEmpty() ? QString() : alias + u'.') + QStringLiteral("siteno in ") + list.text;
    return list;
}

QDate LastClosedDate()
{
    // Among closed rows the highest pid wins, not the latest edate.
    Query q = Db::main().query(QStringLiteral("select edate from cbcalc where endflag=:f order by pid desc limit 1"),
                         {{QStringLiteral("f"), QStringLiteral("已结账")}});
    const QDate d = q.eof() ? QDate() : TextToDate(q.str(0));
    // An edate that cannot be read falls back to 1900-01-01, the same as having no row.
    return d.isValid() ? d : QDate(1900, 1, 1);
}

QString ClosedPeriodText(const QDate& lastClosed, const QString& ending) { return DateText(lastClosed) + ending; }

bool IsValidCategoryCode(const QString& code)
{
    int rest = int(code.size());
    if (rest == 0)
        return false;
    // Level lengths are read from index 1 and at most six levels count, so the code must end
    // exactly on a level boundary. With levels 2, 2, 3, length 4 leaves 2 then 0 and is valid;
    // length 3 leaves 1 then -1 and is invalid; a code longer than all levels keeps a positive
    // rest and is invalid.
    for (int level = 1; level <= SystemParams.GoodsLevelCount && level <= 6; ++level) {
        rest -= SystemParams.GoodsLevelLen[level];
        if (rest <= 0)
            break;
    }
    return rest == 0;
}

bool CategoryHasGoods(const QString& code)
{
    const int n = int(code.size());
    // An empty code stands above every category, so any goods row at all answers yes.
    if (n == 0)
        return !Db::main().query(QStringLiteral("select spno from goods limit 1")).eof();
    // the codes below it lie between it and the code with its last character raised: a range the
    // index on spno answers at once (the prefix test keeps the meaning exact)
    QString above = code;
    // Raising the last character gives the upper bound, so "0102" gives "0103"; spno>:c leaves out
    // a goods code equal to the category code itself.
    above[n - 1] = QChar(char16_t(above.at(n - 1).unicode() + 1));
    return !Db::main().query(QStringLiteral("select spno from goods where spno>:c and spno<:a and substr(spno,1,:n)=:c limit 1"),
                       {{QStringLiteral("n"), n}, {QStringLiteral("c"), code}, {QStringLiteral("a"), above}})
                .eof();
}

} // namespace zova
