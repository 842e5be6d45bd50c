#include "cli/cli.h"
#include "cli/commands.h"

#include "base/loginmodel.h"
#include "base/prompt.h"
#include "base/rights.h"
#include "base/session.h"
#include "base/utils.h"
#include "engine/balances.h"
#include "engine/docrules.h"
#include "engine/stock.h"

namespace zova::cli {

namespace {

bool parsePid(const QString& text, qint64* pid)
{
    bool ok = false;
    *pid = text.toLongLong(&ok);
    return ok;
}

/// Runs a document action on the document named by the only operand.
int docAction(const Args& a, const QString& usage, const std::function<ActionOutcome(qint64)>& action)
{
    qint64 pid = 0;
    const bool wellFormed = a.words.size() == 1 && parsePid(a.words.first(), &pid);
    return RunCommand(a, wellFormed, usage, true, [&] { return action(pid) == ActionOutcome::Done ? int(Done) : int(Refused); });
}

/// Prints the answer to a question of the books.
int lookup(const Args& a, bool wellFormed, const QString& usage, const std::function<QString(const QStringList&)>& answer)
{
    return RunCommand(a, wellFormed, usage, false, [&] {
        Out(answer(a.words));
        return int(Done);
    });
}

const QString kVoidUsage = QStringLiteral("doc void 单据ID [--cash] --yes --operator 编码");
const QString kReverseUsage = QStringLiteral("doc reverse 单据ID --yes --operator 编码");
const QString kVerifyUsage = QStringLiteral("doc verify 单据ID --operator 编码");
const QString kUnverifyUsage = QStringLiteral("doc unverify 单据ID --operator 编码");
const QString kStockUsage = QStringLiteral("stock 仓库编码 商品编码");
const QString kBuyerUsage = QStringLiteral("balance buyer 客户编码");
const QString kSellerUsage = QStringLiteral("balance seller 厂商编码");
const QString kOutstandingUsage = QStringLiteral("outstanding 单据ID");

QString balanceText(const PartyBalance& b) { return FloatToText(b.advance) + u' ' + FloatToText(b.rebate); }

} // namespace

void RegisterDocCommands()
{
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("void")}, kVoidUsage, [](const Args& a) {
        return docAction(a, kVoidUsage, [&](qint64 pid) {
            return a.flag(QStringLiteral("cash")) ? VoidCashDocumentAsked(pid) : VoidDocumentAsked(pid);
        });
    }};
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("reverse")}, kReverseUsage, [](const Args& a) {
        return docAction(a, kReverseUsage, [](qint64 pid) {
            qint64 newPid = 0;
            QString newNo;
            const ActionOutcome r = RedReverseAsked(pid, &newPid, &newNo);
            if (r == ActionOutcome::Done)
                Out(QString::number(newPid) + u' ' + newNo);
            return r;
        });
    }};
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("verify")}, kVerifyUsage, [](const Args& a) {
        return docAction(a, kVerifyUsage, [](qint64 pid) { return SetVerifiedAsked(pid, Verification::Verified, RoleId::PurchaseReceipt); });
    }};
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("unverify")}, kUnverifyUsage, [](const Args& a) {
        return docAction(a, kUnverifyUsage, [](qint64 pid) { return SetVerifiedAsked(pid, Verification::Unverified, RoleId::PurchaseReceipt); });
    }};
    Commands() << Command{{QStringLiteral("stock")}, kStockUsage, [](const Args& a) {
        return lookup(a, a.words.size() == 2, kStockUsage, [](const QStringList& w) { return FloatToText(StockQty(w[0], w[1])); });
    }};
    Commands() << Command{{QStringLiteral("balance"), QStringLiteral("buyer")}, kBuyerUsage, [](const Args& a) {
        return lookup(a, a.words.size() == 1, kBuyerUsage, [](const QStringList& w) { return balanceText(BuyerBalance(w[0])); });
    }};
    Commands() << Command{{QStringLiteral("balance"), QStringLiteral("seller")}, kSellerUsage, [](const Args& a) {
        return lookup(a, a.words.size() == 1, kSellerUsage, [](const QStringList& w) { return balanceText(SellerBalance(w[0])); });
    }};
    Commands() << Command{{QStringLiteral("outstanding")}, kOutstandingUsage, [](const Args& a) {
        qint64 pid = 0;
        return lookup(a, a.words.size() == 1 && parsePid(a.words.first(), &pid), kOutstandingUsage,
                      [&](const QStringList&) { return FloatToText(DocOutstanding(pid)); });
    }};
}

} // namespace zova::cli
