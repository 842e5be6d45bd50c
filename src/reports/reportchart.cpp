/*
 * Turns a report's rows into chart data without widgets. ChartBars picks the bar rows, labels
 * them, and can sort them largest first and fold the tail into one rest bar. ChartTotal gives a
 * single figure per run. ChartSeriesOf combines the two, adding month-by-month totals. It takes
 * those totals from the model's month line, or from one extra run that asks for the line, or, when
 * the member cannot fill it, by rerunning the member once per month.
 */
#include "reports/reportchart.h"

#include "base/utils.h"

#include <algorithm>
#include <optional>

namespace zova::reports {

namespace {

// Joins the trimmed texts of the label fields with a blank, skipping empty ones; a row whose label
// fields are all blank is labelled "（空）".
QString labelOf(const ChartDef& chart, const RowSet& rows, int r)
{
    QStringList parts;
    for (const QString& f : chart.labels)
        if (const QString t = rows.value(r, f).toString().trimmed(); !t.isEmpty())
            parts << t;
    return parts.isEmpty() ? QStringLiteral("（空）") : parts.join(u' ');
}

} // namespace

QList<ChartPoint> ChartBars(const ChartDef& chart, const RowSet& rows)
{
    QList<ChartPoint> all;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!chart.bar || chart.bar(rows, r))
            all << ChartPoint{labelOf(chart, rows, r), rows.num(r, chart.amount)};
    if (!chart.byAmount)
        return all;
    // the largest first; rows of one amount keep their order
    std::stable_sort(all.begin(), all.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.value > b.value; });
    // With top 10 and 14 bars, bars 1–10 stay and the amounts of bars 11–14 become one rest bar
    // rounded to 2 decimals; with 10 bars or fewer nothing is folded.
    if (all.size() <= chart.top)
        return all;
    double rest = 0;
    for (qsizetype i = chart.top; i < all.size(); ++i)
        rest += all[i].value;
    all.resize(chart.top);
    all << ChartPoint{kChartRest, RoundAmount(rest, 2)};
    return all;
}

double ChartTotal(const ChartDef& chart, const RowSet& rows)
{
    // Without the member's own total, the amount is summed over the same rows ChartBars would
    // draw, so a month's point agrees with the bars of that month.
    if (chart.total)
        return chart.total(rows);
    double sum = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!chart.bar || chart.bar(rows, r))
            sum += rows.num(r, chart.amount);
    return RoundAmount(sum, 2);
}

ChartSeries ChartSeriesOf(const ReportModel& model)
{
    const ReportDef& def = model.def();
    const ChartDef& chart = def.chart;
    ChartSeries s;
    s.title = def.title();
    const ReportRequest& request = model.request();
    if (def.hasDates())
        s.range = model.printLine1().mid(3); // without "日期："
    for (const ReportColumn& c : model.columns())
        if (c.field.compare(chart.amount, Qt::CaseInsensitive) == 0)
            s.amountTitle = QString(c.title).remove(u' ').replace(u'|', u' ');
    s.bars = ChartBars(chart, model.rows());
    if (!def.hasDates())
        return s;
    // Ordering the two dates lets a reversed range still walk its months forward.
    const QDate from = std::min(request.from, request.to), to = std::max(request.from, request.to);
    // Both dates in one month: months stays empty and no further run is made.
    if (QDate(from.year(), from.month(), 1) == QDate(to.year(), to.month(), 1))
        return s;
    // the month line summed in the member's own pass: in the model's run where it wanted it, else
    // in a run of its own; for a member that cannot, the member over each month of the range
    const MonthLine* line = &model.monthLine();
    std::optional<ReportModel> again;
    // A rerun happens only when the last run neither filled the line nor was asked to; if it was
    // asked and the line is still undone, the member cannot fill it, so this falls through to the
    // per-month runs.
    if (!line->done && !model.wantsMonthLine()) {
        again.emplace(def);
        again->request() = request;
        again->setWantsMonthLine(true);
        again->run();
        line = &again->monthLine();
    }
    if (line->done) {
        // A month with no entry in figures reads as 0, since QMap::value returns a
        // default-constructed double.
        for (QDate d(from.year(), from.month(), 1); d <= to; d = d.addMonths(1)) {
            const QString month = d.toString(QStringLiteral("yyyy-MM"));
            s.months << ChartPoint{month, line->figures.value(month)};
        }
        return s;
    }
    // Each month is clipped to the range: from the 15th of one month to the 10th of the month two
    // later gives three runs, the 15th to that month's end, the whole middle month, then the 1st
    // to the 10th.
    ReportModel month(def);
    month.request() = request;
    for (QDate d(from.year(), from.month(), 1); d <= to; d = d.addMonths(1)) {
        month.request().from = std::max(d, from);
        month.request().to = std::min(d.addMonths(1).addDays(-1), to);
        month.run();
        s.months << ChartPoint{d.toString(QStringLiteral("yyyy-MM")), ChartTotal(chart, month.rows())};
    }
    return s;
}

} // namespace zova::reports
