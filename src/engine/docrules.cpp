#include "engine/docrules.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "base/session.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/docops.h"
#include "engine/monthend.h"
#include "engine/numbering.h"

#include <QDate>

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }

const QString kInfo = QStringLiteral("提示");
const QString kError = QStringLiteral("错误");

/// A document opened by number that is not there: the text the windows use when a number is not found.
ActionOutcome missing()
{
    prompt().error(QStringLiteral("单据不存在"), kError);
    return ActionOutcome::Refused;
}

ActionOutcome refuse(const QString& text, const QString& caption = kError)
{
    prompt().error(text, caption);
    return ActionOutcome::Refused;
}

ActionOutcome refuseInfo(const QString& text)
{
    prompt().information(text, kInfo);
    return ActionOutcome::Refused;
}

/// Batches of the document already drawn on: some line of positive quantity has outsl above 0.
bool batchesDrawn(qint64 pid)
{
    return !Db::main().query(QStringLiteral("select xh from djd where pid=:pid and sl>0 and coalesce(outsl,0)>0 limit 1"),
                       {{QStringLiteral("pid"), pid}})
                .eof();
}

bool anyLineDelivered(qint64 pid)
{
    return !Db::main().query(QStringLiteral("select xh from djd where pid=:pid and (sh_ysflag<>0 and sh_ysflag is not null) limit 1"),
                       {{QStringLiteral("pid"), pid}})
                .eof();
}

bool notAfterClosed(const QDate& date, QDate* closed)
{
    *closed = LastClosedDate();
    return !date.isValid() || date <= *closed;
}

/// The refusals every voiding window shares: not the maker, no changes after saving, a closed
/// period. Shows the refusal and returns true when there is one.
bool refusedToVoid(const DocHeader& d, const QString& notOwnText, const QString& closedEnding)
{
    QDate closed;
    if (d.psn1 != LoginState.OperName)
        refuse(notOwnText);
    else if (SystemParams.EditAfterSave != 1)
        refuse(QStringLiteral("不能作废单据"));
    else if (notAfterClosed(d.djdate, &closed))
        refuse(ClosedPeriodText(closed, closedEnding));
    else
        return false;
    return true;
}

/// A failed action's message with the reason inside: "作废失败(" + why + ")".
QString failureText(const QString& text, const QString& why)
{
    return why.isEmpty() ? text : text + u'(' + why + u')';
}

ActionOutcome confirmAndVoid(qint64 pid, const QString& question, bool cash)
{
    if (!prompt().question(question, QStringLiteral("询问")))
        return ActionOutcome::Declined;
    QString why;
    if (!(cash ? VoidCashDocument(pid, &why) : VoidDocument(pid, &why))) {
        prompt().error(failureText(QStringLiteral("作废失败"), why), kInfo);
        return ActionOutcome::Failed;
    }
    prompt().information(QStringLiteral("作废成功"), kInfo);
    return ActionOutcome::Done;
}

} // namespace

ActionOutcome VoidDocumentAsked(qint64 pid)
{
    const DocHeader d = ReadDocHeader(QStringLiteral("djm"), pid);
    if (!d.found)
        return missing();
    if (d.djtype == QLatin1String("601")) {
        // the retail window speaks of deleting
        if (refusedToVoid(d, QStringLiteral("不能删除别人做的单子"), QStringLiteral("以前的单据已结帐，不允许删除")))
            return ActionOutcome::Refused;
        if (anyLineDelivered(pid))
            return refuse(QStringLiteral("送货后不能作废"));
        return confirmAndVoid(pid, QStringLiteral("确认要删除吗？"), false);
    }
    if (IsReceiptType(d.djtype) && d.isVerified())
        return refuseInfo(QStringLiteral("单据已审核，不能作废"));
    if (refusedToVoid(d, QStringLiteral("不能作废别人做的单子"), VoidClosedEnding()))
        return ActionOutcome::Refused;
    // a source whose red copy stands: voiding it would take its stock back a second time
    if (const QString refusal = RedReversedText(d, DocChange::Void); !refusal.isEmpty())
        return refuse(refusal);
    if (SystemParams.CostMethod == CostBatch && CreatesBatch(d.djtype) && batchesDrawn(pid))
        return refuse(QStringLiteral("商品已出库，不能作废"));
    return confirmAndVoid(pid, QStringLiteral("确认要作废吗？"), false);
}

ActionOutcome VoidCashDocumentAsked(qint64 pid)
{
    const DocHeader d = ReadDocHeader(QStringLiteral("djmfee"), pid);
    if (!d.found)
        return missing();
    if (refusedToVoid(d, QStringLiteral("不能作废别人做的单子"), VoidClosedEnding()))
        return ActionOutcome::Refused;
    return confirmAndVoid(pid, QStringLiteral("确认要作废吗？"), true);
}

ActionOutcome RedReverseAsked(qint64 pid, qint64* newPid, QString* newNo)
{
    const DocHeader d = ReadDocHeader(QStringLiteral("djm"), pid);
    if (!d.found)
        return missing();
    const bool receipt = IsReceiptType(d.djtype);
    // only the sales and purchase windows offer red reversal
    if (!receipt && d.djtype != QLatin1String("201") && d.djtype != QLatin1String("202"))
        return refuse(DocTypeTitle(d.djtype) + QStringLiteral("不能红冲"));
    // reversed once, and a copy never
    if (const QString refusal = RedReversedText(d, DocChange::Reverse); !refusal.isEmpty())
        return refuse(refusal);
    if (receipt && !d.isVerified())
        return refuseInfo(QStringLiteral("只有已审核的单据才需要红冲"));
    if (d.psn1 != LoginState.OperName)
        return refuse(QStringLiteral("不能红冲别人做的单子"));
    // the copy is dated today (checked again after the answer, inside the reversal)
    QDate closed;
    if (notAfterClosed(QDate::currentDate(), &closed))
        return refuse(ClosedPeriodText(closed, VoidClosedEnding()));
    if (receipt && SystemParams.CostMethod == CostBatch && batchesDrawn(pid))
        return refuse(QStringLiteral("商品已出库，不能红冲"));
    if (!prompt().question(QStringLiteral("确认要红冲吗？"), QStringLiteral("询问")))
        return ActionOutcome::Declined;

    bool ok = false;
    qint64 n = 0;
    QString k;
    QString why;
    try {
        RetryOnLockConflict(Db::main(), [&] {
            // id and number are taken under the numbering lock that the transaction then holds
            Transaction tx(Db::main());
            HoldCostMonths(Db::main(), CostMonthsHold::Check);
            k = NextDocNo(d.djtype);
            n = NextDocPid();
            ok = RedReverseDocument(pid, n, k, d.djtype, &why);
            if (ok)
                tx.commit();
        });
    } catch (const DbError& e) {
        ok = false;
        why = e.message();
    }
    if (!ok) {
        prompt().error(failureText(QStringLiteral("红冲失败"), why), kInfo);
        return ActionOutcome::Failed;
    }
    if (newPid)
        *newPid = n;
    if (newNo)
        *newNo = k;
    prompt().information(QStringLiteral("红冲成功"), kInfo);
    return ActionOutcome::Done;
}

ActionOutcome SetVerifiedAsked(qint64 pid, Verification state, int roleid)
{
    const DocHeader d = ReadDocHeader(QStringLiteral("djm"), pid);
    if (!d.found)
        return missing();
    const bool verify = state == Verification::Verified;
    // the window offers the button only on a receipt in the other state
    if (!IsReceiptType(d.djtype))
        return refuseInfo(DocTypeTitle(d.djtype) + QStringLiteral("不需要审核"));
    if (verify && d.isVerified())
        return refuseInfo(QStringLiteral("单据已审核"));
    if (!verify && !d.isVerified())
        return refuseInfo(QStringLiteral("单据未审核"));
    if (const Result<> right = RequireSubRight(roleid, SubRightId::Verify); !right)
        return refuseInfo(right.refusal());
    QDate closed;
    if (notAfterClosed(d.djdate, &closed))
        return refuse(ClosedPeriodText(closed, QStringLiteral("以前的单据已结帐，不允许审核/弃审")));
    if (!verify) {
        // a receipt whose red copy stands would leave the stock twice
        if (const QString refusal = RedReversedText(d, DocChange::Unverify); !refusal.isEmpty())
            return refuse(refusal);
        // under the batch method the stock of batches already issued cannot go back
        if (SystemParams.CostMethod == CostBatch && batchesDrawn(pid))
            return refuse(QStringLiteral("商品已出库，不能弃审"));
    }
    bool ok = false;
    QString why;
    try {
        RetryOnLockConflict(Db::main(), [&] {
            Transaction tx(Db::main());
            ok = SetVerified(pid, state, &why);
            if (ok) {
                WriteLog((verify ? QStringLiteral("审核单据:") : QStringLiteral("弃审单据:")) + DocTypeTitle(d.djtype) + u'['
                         + d.djno + u']');
                tx.commit();
            }
        });
    } catch (const DbError& e) {
        ok = false;
        why = e.message();
    }
    if (!ok) {
        prompt().error(failureText(verify ? QStringLiteral("审核失败") : QStringLiteral("弃审失败"), why), kInfo);
        return ActionOutcome::Failed;
    }
    prompt().information(verify ? QStringLiteral("审核成功") : QStringLiteral("弃审成功"), kInfo);
    return ActionOutcome::Done;
}

} // namespace zova
