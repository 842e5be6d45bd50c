/*
 * Registers the commands that act on one document, or read one stock quantity or party balance.
 * The document commands (void, reverse, verify, unverify) find the right to ask through
 * DocumentEntry. It reads the document header and maps its type to the window that shows it. The
 * read-only queries name a fixed RoleId instead, except outstanding, which goes through
 * entryUnlessMissing. Actions turn the engine's ActionOutcome into an exit code with ExitOf.
 * Queries print one value and return Done.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/navigator.h"
#include "base/rights.h"
#include "base/utils.h"
#include "engine/balances.h"
#include "engine/docops.h"
#include "engine/docrules.h"
#include "engine/stock.h"
#include "reports/doclist.h"

namespace zova::cli {

namespace {

// The id operand shared by the document commands; pidOf reads it back from the first word.
const Operand kPid{QStringLiteral("单据ID"), Form::Id};
const Option kCash{QStringLiteral("cash"), Form::Flag, QStringLiteral("单据ID 是现金单据（其它收入单、费用支出单、资金转帐单）的")};

// QString::toLongLong gives 0 for a word that is not a number.
qint64 pidOf(const Args& a) { return a.words.first().toLongLong(); }

/// The same, but of a document that is not there nothing is read: its outstanding rest is 0.
Result<int> entryUnlessMissing(const Args& a)
{
    // Only the goods header table djm is read, because outstanding has no --cash option. When no
    // header is found, no right is asked at all.
    if (!ReadDocHeader(QStringLiteral("djm"), pidOf(a)).found)
        return kNothingToAsk;
    return DocumentEntry(a);
}

// Prints the two amounts in the order advance, then rebate, separated by one space.
QString balanceText(const PartyBalance& b) { return FloatToText(b.advance) + u' ' + FloatToText(b.rebate); }

} // namespace

// Finds the right to ask for the document named by the first word. With --cash the header is read
// from djmfee, otherwise from djm. A missing header is refused with a text naming the id and the
// table. A found header's djtype goes through DocTypeEntry, and a result of 0 means no window
// shows that type, so NoRight is returned. doc show calls this function as well.
Result<int> DocumentEntry(const Args& a)
{
    const bool cash = a.flag(QStringLiteral("cash"));
    const DocHeader h = ReadDocHeader(cash ? QStringLiteral("djmfee") : QStringLiteral("djm"), pidOf(a));
    if (!h.found)
        return Refuse(MissingDocumentText(pidOf(a), cash));
    if (const int roleid = DocTypeEntry(h.djtype))
        return roleid;
    return NoRight(); // a type no window shows
}

void RegisterDocCommands()
{
    // void passes the --cash flag twice: once to DocumentEntry to pick the header table, and once
    // here to pick VoidCashDocumentAsked or VoidDocumentAsked.
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("void")},
                          .summary = QStringLiteral("作废一张货物、结算或现金单据，如单据窗口的“作废”"),
                          .operands = {kPid},
                          .options = {kCash},
                          .asks = true,
                          .entryOf = DocumentEntry,
                          .run = [](const Args& a) {
                              return ExitOf(a.flag(QStringLiteral("cash")) ? VoidCashDocumentAsked(pidOf(a)) : VoidDocumentAsked(pidOf(a)));
                          }};
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("reverse")},
                          .summary = QStringLiteral("红冲一张销售或入库单据，输出新单据的 ID 和单号"),
                          .operands = {kPid},
                          .asks = true,
                          .entryOf = DocumentEntry,
                          .run = [](const Args& a) {
                              qint64 newPid = 0;
                              QString newNo;
                              // The new id and number are printed only when the outcome is Done.
                              // Any other outcome goes straight to ExitOf.
                              const ActionOutcome r = RedReverseAsked(pidOf(a), &newPid, &newNo);
                              if (r == ActionOutcome::Done)
                                  Out(QString::number(newPid) + u' ' + newNo);
                              return ExitOf(r);
                          }};
    // the sub-right of verifying is that of the entry 入库单, whichever receipt it is
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("verify")},
                          .summary = QStringLiteral("审核一张入库单"),
                          .operands = {kPid},
                          .entryOf = DocumentEntry,
                          .run = [](const Args& a) {
                              return ExitOf(SetVerifiedAsked(pidOf(a), Verification::Verified, RoleId::PurchaseReceipt));
                          }};
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("unverify")},
                          .summary = QStringLiteral("弃审一张入库单"),
                          .operands = {kPid},
                          .entryOf = DocumentEntry,
                          .run = [](const Args& a) {
                              return ExitOf(SetVerifiedAsked(pidOf(a), Verification::Unverified, RoleId::PurchaseReceipt));
                          }};
    // The operands are read by position: words[0] is the warehouse code and words[1] the goods
    // code.
    Commands() << Command{.words = {QStringLiteral("stock")},
                          .summary = QStringLiteral("一个仓库中一种商品的库存数量（商品库存分布表的权限）"),
                          .operands = {{QStringLiteral("仓库编码"), Form::Code}, {QStringLiteral("商品编码"), Form::Code}},
                          .roleid = RoleId::StockDistribution,
                          .run = [](const Args& a) {
                              Out(FloatToText(StockQty(a.words[0], a.words[1])));
                              // The cast makes the lambda's return type int, like the run
                              // functions that use ExitOf.
                              return int(Done);
                          }};
    Commands() << Command{.words = {QStringLiteral("balance"), QStringLiteral("buyer")},
                          .summary = QStringLiteral("客户的预收余额和返利余额（客户余额的权限）"),
                          .operands = {{QStringLiteral("客户编码"), Form::Code}},
                          .roleid = RoleId::BuyerBalance,
                          .run = [](const Args& a) {
                              // The buyer and seller commands differ only in which balance
                              // function they call and which fixed right they ask.
                              Out(balanceText(BuyerBalance(a.words[0])));
                              return int(Done);
                          }};
    Commands() << Command{.words = {QStringLiteral("balance"), QStringLiteral("seller")},
                          .summary = QStringLiteral("厂商的预付余额和返利余额（厂商余额的权限）"),
                          .operands = {{QStringLiteral("厂商编码"), Form::Code}},
                          .roleid = RoleId::SellerBalance,
                          .run = [](const Args& a) {
                              Out(balanceText(SellerBalance(a.words[0])));
                              return int(Done);
                          }};
    // outstanding uses entryUnlessMissing, so an unknown id is not refused the way DocumentEntry
    // would refuse it.
    Commands() << Command{.words = {QStringLiteral("outstanding")},
                          .summary = QStringLiteral("一张单据未收的余款（单据所属窗口的权限）"),
                          .operands = {kPid},
                          .entryOf = entryUnlessMissing,
                          .run = [](const Args& a) {
                              Out(FloatToText(DocOutstanding(pidOf(a))));
                              return int(Done);
                          }};
}

} // namespace zova::cli
