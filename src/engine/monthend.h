#pragma once

#include "engine/costing.h"
#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zova {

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

/// A month from S to E, both whole days.
struct CostPeriod {
    QDate S;
    QDate E;
};
/// The month the next calculation covers: the month of the earliest document (today when there
/// is none) while nothing was calculated, otherwise the month after the last calculated one.
CostPeriod NextCostPeriod();

/// "计算" of the cost calculation window: asks "要计算S至E的成本吗？", runs the method of parameter
/// 21 with the discount flag of parameter 20 in one transaction together with the new cbcalc row
/// and its log line, and says "成本计算成功！" or "计算成本失败(…)". *period receives the month.
ActionOutcome CalcNextMonthAsked(const StepReporter& report = {}, CostPeriod* period = nullptr);

/// "删除": the last calculated month, unless it is closed ("本月份已结账，不能删除！"), after
/// "确认要删除最近一次计算吗？". Refused without a message when nothing was calculated.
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
/// "月末结账：Y年M月" / "月末反结账：Y年M月".
ActionOutcome MonthEndAsked(MonthEndMode mode);

} // namespace zova
