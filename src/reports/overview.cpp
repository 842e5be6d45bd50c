/*
 * Reads the business overview by running the registered report members themselves and taking their
 * footer sums or rows, so each figure matches its report. MemberRun copies a member's model found
 * by name, sets its range, clears all condition values and runs it while being constructed, so
 * every figure costs one full run. ReadOverview registers the reports and builds each item, with
 * permission decided by the allowed callback. It then reads the figures, the negative customer and
 * supplier balances, optionally the stock, and one run per day of the month. A refused item keeps
 * value 0 and no points.
 */
#include "reports/overview.h"

#include "base/navigator.h"
#include "base/rights.h"
#include "base/utils.h"
#include "engine/balances.h"
#include "engine/monthend.h"
#include "reports/allreports.h"

#include <algorithm>

namespace zova::reports {

namespace {

/// A member run over a range with no condition in force.
class MemberRun {
public:
    // FindReport's result is dereferenced, so the member must be registered first; both readers
    // call RegisterAllReports before any run.
    MemberRun(const QString& member, const QDate& from, const QDate& to) : m_model(*FindReport(member))
    {
        m_model.request().from = from;
        m_model.request().to = to;
        m_model.request().values.clear();
        m_model.run();
    }
    ReportModel& model() { return m_model; }
    /// The footer sum of a column (as the grid shows it under the column).
    double footer(const QString& field) const
    {
        // The column is found by field name, ignoring case; a field without a column yields 0.
        for (int c = 0; c < m_model.columns().size(); ++c)
            if (m_model.columns()[c].field.compare(field, Qt::CaseInsensitive) == 0)
                return m_model.footerValue(c).toDouble();
        return 0;
    }

private:
    ReportModel m_model;
};

OverviewItem item(const char* caption, const char* member, const QDate& from, const QDate& to, const char* field,
                  const std::function<bool(const QString&)>& allowed)
{
    OverviewItem i{.caption = QString::fromUtf8(caption), .member = QString::fromLatin1(member), .from = from, .to = to,
                   .field = QString::fromLatin1(field)};
    // Without a callback every member counts as allowed.
    i.allowed = !allowed || allowed(i.member);
    return i;
}

/// A figure: the member's footer sum of its field.
void readFigure(OverviewItem& i)
{
    // A refused item is not run and keeps value 0.
    if (i.allowed)
        i.value = RoundAmount(MemberRun(i.member, i.from, i.to).footer(i.field), 2);
}

} // namespace

QList<const OverviewItem*> BusinessOverview::items() const
{
    return {&salesToday, &salesMonth, &marginToday, &marginMonth, &receivables, &payables, &debtors, &stock, &daily};
}

void ReadOverviewStock(OverviewItem& stock, const QDate& today)
{
    RegisterAllReports();
    // Points and value are reset before the permission check, so a refused stock item shows
    // nothing from an earlier read.
    stock.points.clear();
    stock.value = 0;
    if (!stock.allowed)
        return;
    MemberRun run(stock.member, today, today);
    const QList<ReportColumn>& cols = run.model().columns();
    // Each column whose field begins "je" becomes a point: the first level of its title (before
    // '|') and its rounded footer.
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.startsWith(QLatin1String("je")))
            stock.points << ChartPoint{cols[c].title.section(u'|', 0, 0), RoundAmount(run.model().footerValue(c).toDouble(), 2)};
    stock.value = RoundAmount(run.footer(stock.field), 2);
}

BusinessOverview ReadOverview(const QDate& today, const std::function<bool(const QString&)>& allowed, bool withStock)
{
    RegisterAllReports();
    BusinessOverview o;
    o.today = today;
    // The month items run from the first of today's month up to today.
    const QDate first(today.year(), today.month(), 1);
    o.salesToday = item("今日销售", "TfrmXsPsn", today, today, "je", allowed);
    o.salesMonth = item("本月销售", "TfrmXsPsn", first, today, "je", allowed);
    o.marginToday = item("今日毛利", "TfrmCbMlb", today, today, "mlje", allowed);
    o.marginMonth = item("本月毛利", "TfrmCbMlb", first, today, "mlje", allowed);
    o.receivables = item("应收款合计", "TfrmBuyerYe", first, today, "qmje", allowed);
    o.payables = item("应付款合计", "TfrmSellerYe", first, today, "qmje", allowed);
    for (OverviewItem* i : {&o.salesToday, &o.salesMonth, &o.marginToday, &o.marginMonth})
        readFigure(*i);

    // the balances of customers and suppliers are what they paid in advance less what they took:
    // below 0 they owe (we owe them); the customers' balances give the ten who owe most too
    o.debtors = item("欠款最多的客户", "TfrmBuyerYe", first, today, "qmje", allowed);
    for (OverviewItem* i : {&o.receivables, &o.payables}) {
        if (!i->allowed)
            continue;
        MemberRun run(i->member, first, today);
        const RowSet& rows = run.model().rows();
        QList<ChartPoint> owing;
        double total = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Only balances below 0 count, each negated: rows of -30, 20 and -5 give a value of 35
            // and points of 30 and 5.
            if (const double v = rows.num(r, i->field); v < 0) {
                owing << ChartPoint{rows.value(r, QStringLiteral("xname")).toString(), -v};
                total -= v;
            }
        }
        i->value = RoundAmount(total, 2);
        // Only the receivables feed the debtors list. The stable sort is by amount, largest first,
        // keeping read order among ties, and mid keeps at most ten.
        if (i == &o.receivables && o.debtors.allowed) {
            std::stable_sort(owing.begin(), owing.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.value > b.value; });
            o.debtors.points = owing.mid(0, 10);
        }
    }

    // the stock value of each warehouse: the footer of its amount column
    o.stock = item("各仓库存金额", "TfrmBrandKcfb", {}, {}, "hjje", allowed);
    if (withStock)
        ReadOverviewStock(o.stock, today);

    // the sales of each day of the month so far
    o.daily = item("本月每日销售", "TfrmXsPsn", first, today, "je", allowed);
    if (o.daily.allowed) {
        // One run per day: on the 15th this makes 15 runs.
        for (QDate d = first; d <= today; d = d.addDays(1))
            o.daily.points << ChartPoint{QString::number(d.day()), RoundAmount(MemberRun(o.daily.member, d, d).footer(o.daily.field), 2)};
    }
    o.lastCosted = LastCostedDate();
    const QDate closed = LastClosedDate();
    // A closing date in year 1900 or earlier is treated as nothing closed, giving an invalid date.
    o.lastClosed = closed.year() > 1900 ? closed : QDate();
    return o;
}

bool MayOpenReport(const QString& member)
{
    const int entry = NavigatorEntryOf(member);
    // The member must map to a positive navigator entry and its right must be granted.
    return entry > 0 && bool(RequireRight(entry));
}

} // namespace zova::reports
