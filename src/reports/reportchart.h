#pragma once

#include "reports/reportmodel.h"

#include <QList>
#include <QString>

namespace zova::reports {

/// One bar or one point of a chart: its label and value.
struct ChartPoint {
    QString label;
    double value = 0;
};

/// What the "图表" view of a summary draws, worked out without widgets: the top rows of the
/// member's amount as bars (then "其他", the rest summed), and for a range over more than one
/// month the month-by-month totals of that amount ("2025-03").
struct ChartSeries {
    QString title;       ///< the member's print title
    QString range;       ///< "2025-01-01 至 2025-12-31"
    QString amountTitle; ///< the title of the amount column ("销售金额")
    QList<ChartPoint> bars;
    QList<ChartPoint> months; ///< empty within one month
};

/// The label of the rest of the rows after the top bars.
inline const QString kChartRest = QStringLiteral("其他");

/// The bars of a member's chart over the rows of a run.
QList<ChartPoint> ChartBars(const ChartDef& chart, const RowSet& rows);
/// The figure of a run on the chart's line (ChartDef::total, or the sum of the bars' amount).
double ChartTotal(const ChartDef& chart, const RowSet& rows);

/// The chart of the model's last run: its bars, and when the range spans more than one month the
/// months' totals: summed in the model's run where it wanted the month line
/// (ReportModel::setWantsMonthLine), else in a run of the member of its own, and for a member that
/// cannot sum them in its pass, the member run again for each month. The member must have a chart and the
/// model must be open. Database errors are thrown (DbError).
ChartSeries ChartSeriesOf(const ReportModel& model);

} // namespace zova::reports
