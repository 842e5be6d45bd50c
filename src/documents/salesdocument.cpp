/*
 * Implements the sales document over PricedDocument, with xsprice as the line price and buyerno as
 * the party. The customer box combines the buyer's credit limit and discount with its balance, and
 * goods prices come from goods.xsprice. For type 201 only, lines are checked against the maximum
 * discount and the list price, and the master against the customer's rebate, advance and credit
 * limit. Type 202 accepts every line and master without these checks.
 */
#include "documents/salesdocument.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "documents/doccolumns.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/stock.h"

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }


} // namespace

SalesDocument::SalesDocument(const QString& djtype)
    : PricedDocument(djtype, col::xsprice, QStringLiteral("buyerno"))
{
}

PartyBox SalesDocument::readParty(const QString& code) const
{
    // An empty or unknown customer gives an empty box.
    if (code.isEmpty())
        return {};
    Query q = Db::main().query(QStringLiteral("select xyed,zkd from buyer where buyerno=:b"), {{QStringLiteral("b"), code}});
    if (q.eof())
        return {};
    const PartyBalance b = BuyerBalance(code);
    // Filled in the order advance, rebate, credit limit (xyed), discount (zkd), then true.
    return {b.advance, b.rebate, q.num(0), q.num(1), true};
}

std::optional<double> SalesDocument::goodsPrice(const QString& spno) const
{
    // An empty code prices at 0, while an unknown code gives no value so the caller can tell the
    // two apart.
    if (spno.isEmpty())
        return 0.0;
    Query q = Db::main().query(QStringLiteral("select xsprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
    if (q.eof())
        return std::nullopt;
    return q.num(0);
}

void SalesDocument::newMasterDefaults() { writeField(QStringLiteral("sh_shdate"), DateText(QDate::currentDate())); }

void SalesDocument::newLineDefaults(int row)
{
    // The base defaults come first; the delivery flags then start at 0.
    PricedDocument::newLineDefaults(row);
    for (const char* flag : {"sh_flag", "sh_ysflag", "sh_azflag", "sh_yzflag", "sh_qsflag"})
        writeLine(row, QString::fromLatin1(flag), 0);
}

bool SalesDocument::lineAccepted(int row)
{
    if (djtype() != QLatin1String("201"))
        return true;
    const RowSet& l = lines();
    // The refusal shows the limit, for example a MaxDiscount of 30 gives "折扣不能大于30%".
    if (l.num(row, col::zkd) > SystemParams.MaxDiscount)
        return refused(QStringLiteral("折扣不能大于") + FloatToText(SystemParams.MaxDiscount) + u'%');
    if (const QString r = CheckListPrice(l.str(row, col::spno), l.num(row, col::xsprice)); !r.isEmpty())
        return refused(r);
    return true;
}

QList<QPair<QString, QString>> SalesDocument::requiredFields() const
{
    return {{QStringLiteral("buyerno"), QStringLiteral("请选择客户")}, {QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

bool SalesDocument::masterAccepted()
{
    if (djtype() != QLatin1String("201"))
        return true;
    // what this save adds to the offsets: all of it when new, the change when corrected
    auto added = [&](const QString& column) { return amount(column) - VariantToFloat(masterOriginal(column)); };
    // A document saved with czje 300 and corrected to 500 adds 200, and only that 200 is checked
    // against the advance.
    const double rebateUsed = added(QStringLiteral("cflje"));
    const double advanceUsed = added(QStringLiteral("czje"));
    const bool strict = SystemParams.StrictPrepay == 1;
    // Shortfalls go through WholeUnits and count only when the result is positive; StrictPrepay 1
    // turns each warning into a refusal.
    if (WholeUnits(rebateUsed - customer().rebate) > 0) {
        if (strict)
            return refused(QStringLiteral("返利不足"));
        prompt().warning(QStringLiteral("返利不足"), QStringLiteral("提示")); // the save goes on
    }
    // With advance 1000 and credit limit 500, using 1700 exceeds both and is warned or refused,
    // while using 1200 exceeds only the advance and asks the operator.
    if (WholeUnits(advanceUsed - customer().advance - customer().creditLimit) > 0) {
        if (strict)
            return refused(QStringLiteral("预收不足"));
        prompt().warning(QStringLiteral("预收不足"), QStringLiteral("提示")); // the save goes on
    } else if (WholeUnits(advanceUsed - customer().advance) > 0) {
        if (!prompt().question(QStringLiteral("预收不足，需考虑信用额度，继续吗？"), QStringLiteral("询问")))
            return declined(QStringLiteral("预收不足"));
    }
    return true;
}

QList<QPair<QString, QString>> SalesDocument::printVariables() const
{
    return QList<QPair<QString, QString>>{{QStringLiteral("单据标题"), caption()}}
        + printFields({{"单据编号", "djno"},         {"单据日期", "djdate"},         {"客户名称", "buyerno", "buyer"},
                       {"仓库名称", "ckno1", "store"}, {"部门名称", "bmno", "depart"},  {"结算方式", "jstype", "jstype"},
                       {"收款账户", "accno"},          {"发票编号", "fpno"},           {"单据备注", "mm"},
                       {"购货单位", "sh_buyer"},       {"联系人", "sh_psn"},           {"联系电话", "sh_tel"},
                       {"详细地址", "sh_addr"},        {"送货时间", "sh_shdate"},      {"安装时间", "sh_azdate"},
                       {"送货备注", "sh_mm"},          {"合计金额", "hjje"},           {"折扣金额", "zkje"},
                       {"应收金额", "ysje"},           {"冲预收金额", "czje"},         {"冲返利金额", "cflje"},
                       {"制单", "psn1"},               {"经办", "psn3"},               {"保管", "psn2"},
                       {"提货", "psn4"}});
}

} // namespace zova
