/*
 * Supplies the purchase side of a priced goods document, a receipt priced at "inprice" against the
 * supplier in "sellerno". It reads the supplier's balances and default discount and the goods'
 * purchase price, and it zeroes that price for sites that may not see costs. It also decides batch
 * handling, the required master fields and the print variables. When receipt verification is on,
 * stock is not posted on save. A verified document refuses modification, and verifying or
 * unverifying reopens it so that verified() reflects the new state.
 */
#include "documents/purchasedocument.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "documents/doccolumns.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/stock.h"

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }


// Evaluated per call against the logged-in site, so the price lookups and the required fields
// follow the current login.
bool costHidden() { return IsCostHidden(LoginState.SiteNo); }

} // namespace

PurchaseDocument::PurchaseDocument(const QString& djtype)
    : PricedDocument(djtype, QStringLiteral("inprice"), QStringLiteral("sellerno"))
{
}

// Only the parameter value 1 turns verification on.
bool PurchaseDocument::VerificationUsed() { return SystemParams.VerifyReceipts == 1; }

bool PurchaseDocument::verified() const { return hasMaster() && field(QStringLiteral("verified")).toInt() == static_cast<int>(Verification::Verified); }

PartyBox PurchaseDocument::readParty(const QString& code) const
{
    // An empty code or an unknown supplier gives the default box with found false and discount 0.
    if (code.isEmpty())
        return {};
    Query q = Db::main().query(QStringLiteral("select zkd from seller where sellerno=:s"), {{QStringLiteral("s"), code}});
    if (q.eof())
        return {};
    const PartyBalance b = SellerBalance(code);
    // Suppliers carry no credit limit, so it stays 0; the default discount comes from seller.zkd.
    return {b.advance, b.rebate, 0, q.num(0), true};
}

std::optional<double> PurchaseDocument::goodsPrice(const QString& spno) const
{
    // a site that may not see purchase prices gets none
    if (spno.isEmpty() || costHidden())
        return 0.0;
    Query q = Db::main().query(QStringLiteral("select inprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
    // Goods that are not found keep the line's current price.
    if (q.eof())
        return std::nullopt;
    return q.num(0);
}

bool PurchaseDocument::batchRequired(int row) const
{
    // a receipt line makes its own batch; only a return names the batch it goes back from
    return SystemParams.CostMethod == CostBatch && lines().num(row, col::sl) < 0;
}

QList<QPair<QString, QString>> PurchaseDocument::requiredFields() const
{
    QList<QPair<QString, QString>> required;
    // The supplier is required only where costs are visible; the warehouse is always required.
    if (!costHidden())
        required << qMakePair(QStringLiteral("sellerno"), QStringLiteral("请选择厂商"));
    required << qMakePair(QStringLiteral("ckno1"), QStringLiteral("请选择仓库"));
    return required;
}

bool PurchaseDocument::modifyAccepted()
{
    if (verified()) {
        prompt().information(QStringLiteral("单据已审核，不能修改"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool PurchaseDocument::canChooseBatch(int row)
{
    // Under batch costing a positive-quantity line is refused with a message; every other line
    // defers to batchPickable.
    if (SystemParams.CostMethod == CostBatch && row >= 0 && row < lines().rowCount() && lines().num(row, col::sl) > 0) {
        prompt().information(QStringLiteral("只有入库为负时才需要选择批号"), QStringLiteral("提示"));
        return false;
    }
    return batchPickable(row);
}

ActionOutcome PurchaseDocument::setVerified(Verification state)
{
    // Refused while editing or with no document loaded.
    if (editing() || !hasMaster())
        return ActionOutcome::Refused;
    const qint64 id = pid();
    const ActionOutcome done = SetVerifiedAsked(id, state, m_roleid);
    if (done == ActionOutcome::Done)
        open(id);
    return done;
}

QList<QPair<QString, QString>> PurchaseDocument::printVariables() const
{
    return QList<QPair<QString, QString>>{{QStringLiteral("单据标题"), caption()}}
        + printFields({{"单据编号", "djno"},           {"单据日期", "djdate"},        {"厂商名称", "sellerno", "seller"},
                       {"仓库名称", "ckno1", "store"}, {"部门名称", "bmno", "depart"}, {"发票编号", "fpno"},
                       {"单据备注", "mm"},             {"合计金额", "hjje"},          {"折扣金额", "zkje"},
                       {"应付金额", "ysje"},           {"冲预付金额", "czje"},        {"冲返利金额", "cflje"},
                       {"制单", "psn1"},               {"经办", "psn3"},              {"保管", "psn2"},
                       {"提货", "psn4"}});
}

} // namespace zova
