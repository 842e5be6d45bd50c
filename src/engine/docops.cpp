#include "engine/docops.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/monthend.h"
#include "engine/numbering.h"
#include "engine/stock.h"

#include <QDate>

#include <cmath>
#include <functional>

namespace zova {

namespace {
/// Runs work on a document in one transaction and logs action + title + "[" + number + "]"
/// (nothing when action is empty). False, with nothing changed or logged, when the document is
/// missing or anything fails; *why then says what (the engine's own message, or a rule's). A
/// wait for another clerk's lock that ran out runs the whole change again (inside a caller's
/// transaction the conflict goes to the caller, who runs everything again).
bool changeDocument(const QString& table, qint64 pid, const QString& action, const std::function<void(const DocHeader&)>& work,
                    QString* why)
{
    QString reason;
    const bool nested = Db::main().inTransaction();
    try {
        bool found = false;
        RetryOnLockConflict(Db::main(), [&] {
            Transaction tx(Db::main());
            // the months as closed now stay so until the change is committed
            HoldCostMonths(Db::main(), CostMonthsHold::Check);
            // a clerk changing the same document at the same moment finishes first; a document he
            // voided is then gone, and one he verified is read as verified
            const DocHeader h = Db::main().lockRow(table, QStringLiteral("pid"), pid) ? ReadDocHeader(table, pid) : DocHeader{};
            found = h.found;
            if (!found)
                return;
            work(h);
            if (!action.isEmpty())
                WriteLog(action + DocTypeTitle(h.djtype) + u'[' + h.djno + u']');
            tx.commit();
        });
        if (found)
            return true;
        reason = QStringLiteral("单据不存在");
    } catch (const DbError& e) {
        if (nested && e.isLockConflict())
            throw;
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    if (why)
        *why = reason;
    return false;
}

/// Inside the change: a document dated in a closed month is refused with ending (one without a
/// date is in no month; the windows refuse it before they ask).
void refuseClosed(const QDate& date, const QString& ending)
{
    if (!date.isValid())
        return;
    if (const Result<> open = CheckPeriodOpen({date}, ending); !open)
        throw DbError(open.refusal());
}

const Params pidParam(qint64 pid) { return {{QStringLiteral("pid"), pid}}; }

} // namespace

QString VoidClosedEnding() { return QStringLiteral("以前的单据已结帐，不允许作废"); }

Result<> CheckPeriodOpen(const QList<QDate>& dates, const QString& ending)
{
    const QDate closed = LastClosedDate();
    for (const QDate& d : dates)
        if (!d.isValid() || d <= closed)
            return Refuse(ClosedPeriodText(closed, ending));
    return {};
}

Result<> CheckNumber(const QString& caption, double value, NumberKind kind)
{
    if (!std::isfinite(value))
        return Refuse(caption + QStringLiteral("不是有效的数字"));
    if (kind == NumberKind::Percent) {
        // a rate worked out from amounts may miss 0 or 100 by a rounding error
        if (value < -1e-9 || value > 100 + 1e-9)
            return Refuse(caption + QStringLiteral("应在0到100之间"));
    } else if (std::fabs(value) > kLargestAmount) {
        return Refuse(caption + QStringLiteral("超出范围（绝对值不能大于1000000000000）"));
    }
    return {};
}

QString ChangedMeanwhileText() { return QStringLiteral("单据已被其他操作修改，请重新打开单据后再修改"); }

QString GoneMeanwhileText() { return QStringLiteral("单据已被作废，不能保存"); }

QString RedReversedText(const DocHeader& h, DocChange change)
{
    if (h.redSource != 0)
        return change == DocChange::Reverse ? QStringLiteral("红冲单据不能再红冲") : QString();
    if (RedCopyOf(h.pid) == 0)
        return {};
    switch (change) {
    case DocChange::Reverse:
        return QStringLiteral("单据已红冲，不能再红冲");
    case DocChange::Void:
        return QStringLiteral("单据已红冲，请先作废其红冲单据");
    case DocChange::Unverify:
        return QStringLiteral("单据已红冲，不能弃审");
    }
    return {};
}

qint64 RedCopyOf(qint64 pid)
{
    return Db::main().query(QStringLiteral("select pid from djm where hc_pid=:pid order by pid limit 1"), pidParam(pid)).integer(0);
}

DocHeader ReadDocHeader(const QString& table, qint64 pid)
{
    DocHeader h;
    const bool goods = table == QLatin1String("djm");
    if (!goods && table != QLatin1String("djmfee"))
        throw DbError(QStringLiteral("没有单据表 %1").arg(table));
    Query q = Db::main().query(QStringLiteral("select djtype,djno,djdate,psn1%1 from %2 where pid=:pid")
                             .arg(goods ? QStringLiteral(",verified,hc_pid,kc_posted") : QString(), table),
                         {{QStringLiteral("pid"), pid}});
    if (q.eof())
        return h;
    h.found = true;
    h.pid = pid;
    h.djtype = q.str(0);
    h.djno = q.str(1);
    h.djdate = TextToDate(q.str(2));
    h.psn1 = q.str(3);
    if (goods) {
        h.verified = q.integer(4);
        h.redSource = q.integer(5);
        // a row written by a program that knew no such column: the rule of that time
        h.posted = q.value(6).isNull() ? StockPosted(h.djtype, h.verified) : q.integer(6) == 1;
    }
    return h;
}

bool RedReverseDocument(qint64 source, qint64 newPid, const QString& newNo, const QString& numberingType, QString* why)
{
    return changeDocument(QStringLiteral("djm"), source, QStringLiteral("红冲单据:"), [&](const DocHeader& h) {
        // never twice, and never a copy: checked again here, where two clerks meet
        if (const QString refusal = RedReversedText(h, DocChange::Reverse); !refusal.isEmpty())
            throw DbError(refusal);
        // the copy is dated today: never into a month closed meanwhile
        refuseClosed(QDate::currentDate(), VoidClosedEnding());
        const QString f = QStringLiteral("fpno,fptype,jstype,buyerno,sellerno,bmno,ckno1,ckno2,siteno,psn1,psn2,psn3,psn4");
        const Params p{{QStringLiteral("n"), newPid},
                       {QStringLiteral("s"), source},
                       {QStringLiteral("today"), QDate::currentDate()},
                       {QStringLiteral("k"), newNo}};
        Db::main().exec(QStringLiteral("insert into djm(pid,djdate,djtype,djno,%1,hjje,zkje,ysje,skje,flje,czje,cflje,mm,hc_pid)"
                                 " select :n,:today,djtype,:k,%1,-hjje,-zkje,-ysje,-skje,-flje,-czje,-cflje,mm,pid from djm where pid=:s")
                      .arg(f),
                  p);
        // Each line of the copy names the batch its source line drew from, or, where the source
        // line made a batch of its own (a receipt), that line: the copy's draws then undo the
        // source's exactly, and voiding the copy brings them back.
        Params lp = p;
        lp.insert(QStringLiteral("own"), CreatesBatch(h.djtype) ? 1 : 0);
        Db::main().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,xsprice,zkd,tax,je,taxje,zhje,cbje,_spname,_spmodal,_spdw,pccode,pid2,xh2)"
                                 " select :n,xh,spno,-sl,inprice,xsprice,zkd,tax,-je,-taxje,-zhje,-cbje,_spname,_spmodal,_spdw,pccode,"
                                 "case when :own=1 and sl>0 then pid else pid2 end,case when :own=1 and sl>0 then xh else xh2 end"
                                 " from djd where pid=:s"),
                  lp);
        ConfirmDocNo(numberingType, StrToIntSafe(newNo));
        // The copy takes back exactly what the source put in the stock. A verified receipt's
        // copy, in the stock at once, is stored as verified too.
        if (IsReceiptType(h.djtype) && h.isVerified())
            Db::main().exec(QStringLiteral("update djm set verified=2,v_psn=:psn where pid=:pid"),
                      {{QStringLiteral("psn"), LoginState.OperName}, {QStringLiteral("pid"), newPid}});
        if (h.posted)
            PostStock(newPid, StockDirection::In);
        else
            MarkStockPosted(newPid, false);
        if (SystemParams.CostMethod == CostBatch)
            DrawBatchOut(newPid);
    }, why);
}

bool VoidDocument(qint64 pid, QString* why)
{
    return changeDocument(QStringLiteral("djm"), pid, QStringLiteral("作废单据:"), [&](const DocHeader& h) {
        // a source whose red copy stands would be undone twice
        if (const QString refusal = RedReversedText(h, DocChange::Void); !refusal.isEmpty())
            throw DbError(refusal);
        refuseClosed(h.djdate, VoidClosedEnding());
        // unpost only what was posted: a receipt waiting for verification never reached the stock
        if (h.posted)
            PostStock(pid, StockDirection::Out);
        else
            MarkStockPosted(pid, false);
        if (SystemParams.CostMethod == CostBatch)
            ReleaseBatchOut(pid);
        Db::main().exec(QStringLiteral("insert into djm11 select * from djm where pid=:pid"), pidParam(pid));
        Db::main().exec(QStringLiteral("insert into djd11 select * from djd where pid=:pid"), pidParam(pid));
        Db::main().exec(QStringLiteral("delete from djd where pid=:pid"), pidParam(pid));
        Db::main().exec(QStringLiteral("delete from djm where pid=:pid"), pidParam(pid));
        Db::main().exec(QStringLiteral("delete from skmx where pid=:pid"), pidParam(pid));
    }, why);
}

bool VoidCashDocument(qint64 pid, QString* why)
{
    return changeDocument(QStringLiteral("djmfee"), pid, QStringLiteral("作废单据:"), [&](const DocHeader& h) {
        refuseClosed(h.djdate, VoidClosedEnding());
        Db::main().exec(QStringLiteral("insert into djmfee11 select * from djmfee where pid=:pid"), pidParam(pid));
        Db::main().exec(QStringLiteral("delete from djmfee where pid=:pid"), pidParam(pid));
    }, why);
}

bool SetVerified(qint64 pid, Verification state, QString* why)
{
    return changeDocument(QStringLiteral("djm"), pid, QString(), [&](const DocHeader& h) {
        refuseClosed(h.djdate, QStringLiteral("以前的单据已结帐，不允许审核/弃审"));
        if (state != Verification::Verified)
            if (const QString refusal = RedReversedText(h, DocChange::Unverify); !refusal.isEmpty())
                throw DbError(refusal);
        Db::main().exec(QStringLiteral("update djm set verified=:v,v_psn=:psn where pid=:pid"),
                  {{QStringLiteral("v"), int(state)},
                   {QStringLiteral("psn"), state == Verification::Verified ? LoginState.OperName : QStringLiteral("")},
                   {QStringLiteral("pid"), pid}});
        // the stock follows what happened to this receipt, never today's switch: verifying one
        // that is in the stock already (posted on saving, or verified twice) adds nothing
        const bool after = state == Verification::Verified;
        if (h.posted != after)
            PostStock(pid, after ? StockDirection::In : StockDirection::Out);
        else
            MarkStockPosted(pid, after);
    }, why);
}

} // namespace zova
