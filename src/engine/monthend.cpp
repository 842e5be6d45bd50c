/*
 * Keeps the table of calculated months, cbcalc: it reads its rows, derives the next month to cost,
 * costs one or more months, deletes the last calculated month, and closes or reopens a month. Each
 * changing action asks its question outside any transaction. It then opens a transaction, takes
 * HoldCostMonths with Change and reads the months again. When they no longer match what was asked
 * about, it changes nothing and shows the refusal only after the transaction is over. A DbError is
 * shown through the current Prompt and gives Failed.
 */
#include "engine/monthend.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"

namespace zova {

namespace {

QString fail(const DbError& e) { return e.message(); }

// For xyear 2026 and xmonth 11 this gives "2026年11月", the month name every refusal and log line
// uses.
QString yearMonth(const CostMonthRow& row) { return QStringLiteral("%1年%2月").arg(row.xyear).arg(row.xmonth); }

/// The month of the question is no longer the one the action would take.
QString changedText(const CostMonthRow& row, const QString& action)
{
    return yearMonth(row) + QStringLiteral("已被其他用户改动，没有") + action;
}

/// Why a month cannot be closed yet on the day today: its last day is still to come.
QString notEndedText(const CostMonthRow& row, const QDate& today)
{
    // An edate that cannot be read, or one on or before today, gives an empty text and so does not
    // block closing, so a month can be closed on its last day. For example, edate 2026-12-31 and
    // today 2026-12-20 give "2026年12月尚未结束（12月31日），不能结账".
    const QDate end = TextToDate(row.edate);
    if (!end.isValid() || end <= today)
        return {};
    return yearMonth(row) + QStringLiteral("尚未结束（%1月%2日），不能结账").arg(end.month()).arg(end.day());
}

} // namespace

void HoldCostMonths(Db& db, CostMonthsHold how)
{
    // Check becomes a shared hold of cbcalc, so checks run side by side; Change becomes an
    // exclusive hold, which waits for every other holder.
    db.holdTables(QStringLiteral("cbcalc"), how == CostMonthsHold::Check ? Db::TableHold::Shared : Db::TableHold::Exclusive);
}

QList<CostMonthRow> CostMonths()
{
    QList<CostMonthRow> rows;
    // Rows come in pid order, so the last row counts as the most recent calculation for deleting
    // and for MonthEndRow.
    for (Query q = Db::main().query(QStringLiteral("select pid,xyear,xmonth,sdate,edate,cbflag,endflag from cbcalc order by pid")); !q.eof(); q.next())
        rows << CostMonthRow{q.integer(0), int(q.integer(1)), int(q.integer(2)), q.str(3), q.str(4), q.str(5), q.str(6)};
    return rows;
}

QDate LastCostedDate()
{
    // The highest pid is the latest month; with no rows the result is an invalid date.
    Query last = Db::main().query(QStringLiteral("select edate from cbcalc order by pid desc limit 1"));
    return last.eof() ? QDate() : TextToDate(last.str(0));
}

CostPeriod NextCostPeriod()
{
    QDate d;
    const QDate end = LastCostedDate();
    // After a calculated month the next one starts the day after its edate: 2026-10-31 gives
    // 2026-11-01. With nothing calculated it starts from the earliest document date, and min()
    // over no documents reads as an invalid date.
    if (end.isValid())
        d = end.addDays(1);
    else
        d = TextToDate(Db::main().query(QStringLiteral("select min(djdate) from djm")).str(0));
    if (!d.isValid())
        d = QDate::currentDate();
    // The period always starts on the first of d's month, even when d falls mid-month, and ends
    // the day before the next first: 2026-11-01 to 2026-11-30.
    const QDate S(d.year(), d.month(), 1);
    return {S, S.addMonths(1).addDays(-1)};
}

namespace {

/// The months from the next one up to the month of until (at least the next one when until is
/// invalid), costed in one run.
ActionOutcome calcMonths(const QDate& until, const StepReporter& report, QList<CostPeriod>* periods, const WorkRunner& run)
{
    Prompt& prompt = Prompt::current();
    QList<CostPeriod> months;
    try {
        months << NextCostPeriod();
    } catch (const DbError& e) {
        prompt.error(QStringLiteral("计算成本失败(") + fail(e) + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    }
    if (until.isValid()) {
        // When the next month begins after until, nothing is asked and *periods is left untouched.
        if (months.first().S > until)
            return ActionOutcome::Done;
        // A month is added while its first day is on or before until. With next month 2026-11-01
        // and until 2027-01-15, this adds 2026-12-01 and 2027-01-01, then stops at 2027-02-01,
        // giving three months.
        while (months.last().S.addMonths(1) <= until) {
            const QDate S = months.last().S.addMonths(1);
            months << CostPeriod{S, S.addMonths(1).addDays(-1)};
        }
    }
    // This is filled before the question, so the caller learns the months even when the user
    // declines or the work fails.
    if (periods)
        *periods = months;
    const QString s = DateText(months.first().S);
    const QString e = DateText(months.last().E);
    if (!prompt.question(QStringLiteral("要计算") + s + QStringLiteral("至") + e + QStringLiteral("的成本吗？")))
        return ActionOutcome::Declined;
    bool costedMeanwhile = false;
    try {
        RunWork(run, [&] {
            // The transaction and the hold are opened inside the work that run carries out, not in
            // the asking code.
            Transaction tx(Db::main());
            HoldCostMonths(Db::main(), CostMonthsHold::Change);
            // another program may have costed the month since it was read for the question
            costedMeanwhile = NextCostPeriod().S != months.first().S;
            if (costedMeanwhile)
                return;
            // read now, not from the values loaded at start: the parameter window may have changed them
            const int Z = StrToIntSafe(GetParam(ParamId::CostAtDiscount));
            const QString method = GetParam(ParamId::CostMethod);
            // The method text "1" selects FIFO, "2" selects batch, and any other value selects the
            // average method; Z is passed along as the discount setting.
            CalcCost(method == QLatin1String("1") ? CostFifo : method == QLatin1String("2") ? CostBatch : CostAverage, Z,
                     months.first().S, months.last().E, report);
            for (const CostPeriod& p : months) {
                // Each month gets a row marked as calculated with an empty endflag, which means
                // open, so MonthEndRow can pick it for closing.
                Db::main().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(:y,:m,:s,:e,:f,'')"),
                                {{QStringLiteral("y"), p.S.year()}, {QStringLiteral("m"), p.S.month()}, {QStringLiteral("s"), p.S},
                                 {QStringLiteral("e"), p.E}, {QStringLiteral("f"), kCalculatedFlag}});
                WriteLog(QStringLiteral("计算成本:") + DateText(p.S) + QStringLiteral("至") + DateText(p.E));
            }
            // The commit is reached only after every row and log line is written; anything thrown
            // before it skips the commit.
            tx.commit();
        });
    } catch (const OperationCancelled&) {
        prompt.information(s + QStringLiteral("至") + e + QStringLiteral("的成本计算已取消，没有改动"), QStringLiteral("提示"));
        return ActionOutcome::Declined;
    } catch (const DbError& ex) {
        prompt.error(QStringLiteral("计算成本失败(") + fail(ex) + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    } catch (const ConvertError& ex) {
        prompt.error(QStringLiteral("计算成本失败(") + ex.message() + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    }
    // The note that another user costed the month is shown only after the transaction has ended.
    if (costedMeanwhile) {
        prompt.information(s + QStringLiteral("至") + e + QStringLiteral("的成本已由其他用户计算，没有再次计算"), QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    prompt.information(QStringLiteral("成本计算成功！"), QStringLiteral("提示"));
    return ActionOutcome::Done;
}

} // namespace

ActionOutcome CalcNextMonthAsked(const StepReporter& report, CostPeriod* period, const WorkRunner& run)
{
    QList<CostPeriod> months;
    const ActionOutcome outcome = calcMonths(QDate(), report, &months, run);
    // The first month is passed out even when the outcome is Declined or Failed.
    if (period && !months.isEmpty())
        *period = months.first();
    return outcome;
}

ActionOutcome CalcMonthsAsked(const QDate& until, const StepReporter& report, QList<CostPeriod>* periods, const WorkRunner& run)
{
    return calcMonths(until, report, periods, run);
}

ActionOutcome DeleteLastCostMonthAsked()
{
    Prompt& prompt = Prompt::current();
    const QList<CostMonthRow> rows = CostMonths();
    // Nothing calculated: refused without any message.
    if (rows.isEmpty())
        return ActionOutcome::Refused;
    const CostMonthRow last = rows.last();
    const QString closed = QStringLiteral("本月份已结账，不能删除！");
    // Checked before the question to spare asking, and again under the hold below.
    if (last.endflag == kClosedFlag) {
        prompt.information(closed, QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    if (!prompt.question(QStringLiteral("确认要删除最近一次计算吗？")))
        return ActionOutcome::Declined;
    QString refusal;
    try {
        Transaction tx(Db::main());
        HoldCostMonths(Db::main(), CostMonthsHold::Change);
        // another program may have costed a later month or closed this one since the question
        const QList<CostMonthRow> now = CostMonths();
        // If the last row is gone or is now a different pid, the month changed under us; if it has
        // been closed meanwhile, the closed text is given. Only an empty refusal deletes anything.
        refusal = now.isEmpty() || now.last().pid != last.pid ? changedText(last, QStringLiteral("删除"))
                  : now.last().endflag == kClosedFlag       ? closed
                                                            : QString();
        if (refusal.isEmpty()) {
            Db::main().exec(QStringLiteral("delete from cbcalc where pid=:pid"), {{QStringLiteral("pid"), last.pid}});
            tx.commit();
        }
    } catch (const DbError& e) {
        prompt.error(e.message());
        return ActionOutcome::Failed;
    }
    if (!refusal.isEmpty()) {
        prompt.information(refusal, QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    return ActionOutcome::Done;
}

MonthEndMode MonthEndModeOf(const QString& info)
{
    // Only this exact text reopens; any other text, including an empty one, closes.
    return info == QStringLiteral("月末反结账") ? MonthEndMode::Reopen : MonthEndMode::Close;
}

QString MonthEndCaption(MonthEndMode mode)
{
    return mode == MonthEndMode::Close ? QStringLiteral("月末结账") : QStringLiteral("月末反结账");
}

QString MonthEndButton(MonthEndMode mode)
{
    return mode == MonthEndMode::Close ? QStringLiteral("结账") : QStringLiteral("反结账");
}

int MonthEndRow(const QList<CostMonthRow>& rows, MonthEndMode mode)
{
    // For rows closed, closed, open, closing picks index 2 and reopening picks index 1; each
    // action works only at the edge between closed and open months.
    if (mode == MonthEndMode::Close) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].endflag.isEmpty())
                return i;
        return -1;
    }
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (!rows[i].endflag.isEmpty())
            return i;
    return -1;
}

ActionOutcome MonthEndAsked(MonthEndMode mode, const QDate& today)
{
    Prompt& prompt = Prompt::current();
    const QList<CostMonthRow> rows = CostMonths();
    const int i = MonthEndRow(rows, mode);
    if (i < 0) {
        prompt.information(mode == MonthEndMode::Close ? QStringLiteral("未发现可结账月份，请先进行成本计算！")
                                                       : QStringLiteral("未发现可操作月份！"),
                           QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    const CostMonthRow row = rows[i];
    // Only closing checks the month's last day; reopening has no date check.
    if (mode == MonthEndMode::Close) {
        if (const QString early = notEndedText(row, today); !early.isEmpty()) {
            prompt.information(early, QStringLiteral("提示"));
            return ActionOutcome::Refused;
        }
    }
    if (!prompt.question(QStringLiteral("确认操作吗？")))
        return ActionOutcome::Declined;
    QString refusal;
    try {
        Db& db = Db::main();
        Transaction tx(db);
        HoldCostMonths(db, CostMonthsHold::Change);
        // the row is chosen again under the hold: another program may have removed, closed or
        // reopened a month since the question; then nothing changes and no line is logged
        const QList<CostMonthRow> now = CostMonths();
        const int j = MonthEndRow(now, mode);
        // The change counts only when the row chosen again is the same pid and the conditional
        // update changes exactly one row. The update matches the endflag read under the hold, with
        // NULL taken as empty, and reopening writes an empty endflag.
        const bool same = j >= 0 && now[j].pid == row.pid
            && db.exec(QStringLiteral("update cbcalc set endflag=:f where pid=:pid and coalesce(endflag,'')=:was"),
                       {{QStringLiteral("f"), mode == MonthEndMode::Close ? kClosedFlag : QStringLiteral("")},
                        {QStringLiteral("pid"), row.pid},
                        {QStringLiteral("was"), now[j].endflag}})
                == 1;
        if (!same) {
            refusal = changedText(row, MonthEndButton(mode));
        } else {
            WriteLog((mode == MonthEndMode::Close ? QStringLiteral("月末结账：") : QStringLiteral("月末反结账：")) + yearMonth(row));
            tx.commit();
        }
    } catch (const DbError& e) {
        prompt.error(e.message());
        return ActionOutcome::Failed;
    }
    // shown once the transaction is over, so that nobody waits for the hold meanwhile
    if (!refusal.isEmpty()) {
        prompt.information(refusal, QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    return ActionOutcome::Done;
}

} // namespace zova
