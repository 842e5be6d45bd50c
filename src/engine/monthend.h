#pragma once

#include "engine/costing.h"
#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zova {

class Db;

/// One row of cbcalc: a calculated month, open or closed.
struct CostMonthRow {
    qint64 pid = 0;
    int xyear = 0;
    int xmonth = 0;
    QString sdate;
    QString edate;
    QString cbflag;   ///< "已计算"
    QString endflag;  ///< "已结账" when closed, empty when open
};

/// Text of cbflag and of endflag of a closed month.
inline const QString kCalculatedFlag = QStringLiteral("已计算");
inline const QString kClosedFlag = QStringLiteral("已结账");

/// The rows of cbcalc in their stored order.
QList<CostMonthRow> CostMonths();

/// What a transaction holds the calculated months (cbcalc) for.
enum class CostMonthsHold {
    Check,  ///< it writes by the closed period it reads (a document's save, void or reversal)
    Change  ///< it changes the months (cost calculation, deletion, month close, reopening)
};
/// Inside a transaction: holds the calculated months until it ends. Change waits for every other
/// holder and keeps every other out; Check waits only for a Change and lets other Checks in. A
/// document saved under Check thus either commits before a month close or reads the month closed,
/// and of two calculations at once the second reads the month the first added. Take it before the
/// transaction writes any document row (so that two holders never wait for each other), and read
/// the period (LastClosedDate, NextCostPeriod) after it. PostgreSQL: a lock of cbcalc (Db::holdTables);
/// on SQLite the transaction's write lock already holds everything.
void HoldCostMonths(Db& db, CostMonthsHold how);

/// A month from S to E, both whole days.
struct CostPeriod {
    QDate S;
    QDate E;
};
/// The last day of the most recently calculated month; an invalid date while nothing was calculated.
QDate LastCostedDate();

/// The month the next calculation covers: the month of the earliest document (today when there
/// is none) while nothing was calculated, otherwise the month after the last calculated one.
CostPeriod NextCostPeriod();

/// "计算" of the cost calculation window: asks "要计算S至E的成本吗？", runs the method of parameter
/// 21 with the discount flag of parameter 20 in one transaction together with the new cbcalc row
/// and its log line, and says "成本计算成功！" or "计算成本失败(…)". *period receives the month.
/// The month is read again under the hold of the months: when another program costed it since
/// the question, nothing is costed and the refusal says so
/// ("2026-11-01至2026-11-30的成本已由其他用户计算，没有再次计算"). The work after the question
/// runs through run (the window's: a thread of its own); a reporter that throws OperationCancelled
/// rolls it back, says "S至E的成本计算已取消，没有改动" and gives Declined.
ActionOutcome CalcNextMonthAsked(const StepReporter& report = {}, CostPeriod* period = nullptr, const WorkRunner& run = {});

/// The same for every month from the next one up to the month of until, in one run and one
/// transaction (`zova-cli cost calc --until`): one question for them all ("要计算S至E的成本吗？",
/// from the first month's first day to the last month's last day), a cbcalc row and a log line
/// per month. *periods receives the months costed. Done without a question when the next month
/// begins after until.
ActionOutcome CalcMonthsAsked(const QDate& until, const StepReporter& report = {}, QList<CostPeriod>* periods = nullptr,
                              const WorkRunner& run = {});

/// "删除": the last calculated month, unless it is closed ("本月份已结账，不能删除！"), after
/// "确认要删除最近一次计算吗？". Refused without a message when nothing was calculated, and with
/// "2026年11月已被其他用户改动，没有删除" when another program changed the last month since the question.
ActionOutcome DeleteLastCostMonthAsked();

/// The two modes of the month-end window.
enum class MonthEndMode { Close = 1, Reopen = 2 };
/// Mode of the navigator text: "月末反结账" reopens, anything else closes.
MonthEndMode MonthEndModeOf(const QString& info);
/// Caption of the window and text of its action button in a mode.
QString MonthEndCaption(MonthEndMode mode);
QString MonthEndButton(MonthEndMode mode);
/// Index in CostMonths() of the row the action works on: the first open row (closing) or the last
/// closed row (reopening); -1 when there is none.
int MonthEndRow(const QList<CostMonthRow>& rows, MonthEndMode mode);
/// The action button: chooses the row, asks "确认操作吗？", sets or clears its endflag and writes
/// "月末结账：Y年M月" / "月末反结账：Y年M月". A month whose last day is after today is not closed
/// ("2026年12月尚未结束（12月31日），不能结账", before the question); it may be closed on its last day. Under the hold of the
/// months the row is chosen again: when it is no longer the one asked about (another program removed, closed or reopened a
/// month meanwhile) nothing changes, no log line is written and the refusal names the month
/// ("2026年11月已被其他用户改动，没有结账").
ActionOutcome MonthEndAsked(MonthEndMode mode, const QDate& today = QDate::currentDate());

} // namespace zova
