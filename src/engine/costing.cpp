/*
 * Drives the monthly cost calculation. It picks the method, then walks the range month by month:
 * it reads each month's lines, lets the method assign costs, writes back lines that changed and
 * carries the opening balances forward. The goods rows are written once, at the end, from the last
 * month's closing and the accumulated layers.
 */
#include "engine/costing.h"
#include "engine/costmonth.h"

#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "data/schema.h"

#include <algorithm>
#include <cmath>

namespace zova {

namespace {

void say(const StepReporter& report, const QString& step)
{
    // An empty reporter silences the step texts.
    if (report)
        report(step);
}

const cost::Method& methodOf(int method)
{
    switch (method) {
    case CostFifo:
        return cost::kFifo;
    case CostBatch:
        return cost::kBatch;
    // Any method number other than CostFifo and CostBatch falls back to the average method.
    default:
        return cost::kAverage;
    }
}

} // namespace

// Quantities below half a thousandth, and values below half a cent, count as zero.
bool NoQuantity(double quantity) { return std::abs(quantity) < 0.0005; }

bool NoValue(double value) { return std::abs(value) < 0.005; }

double UnitCost(double value, double quantity)
{
    // The value is rounded to 6 decimals before the division and the unit to 2, so 10 over 3 gives
    // 3.33; the shown callers check the quantity before calling.
    return RoundAmount(RoundAmount(value, 6) / quantity, 2);
}

void RunCostMonths(Db& db, int method, int Z, const QDate& first, const QDate& last, const StepReporter& report)
{
    if (last < first)
        return;
    const cost::Method& m = methodOf(method);
    say(report, QStringLiteral("读取单据"));
    TextCodes codes;  // goods codes as numbers: what is kept per goods item sits in arrays
    cost::MonthCarry carry(db, codes, first, m.sumsOpening);
    const cost::Goods stored = cost::ReadGoods(db, codes);
    cost::Goods goods = stored;  // as the months before have left them
    cost::ByCode<cost::Pair> closing;
    cost::ByCode<cost::Pair> layer;
    bool changed = false;
    for (QDate S = first; S <= last;) {
        // Months are counted from first, not by the calendar: starting on the 15th, each month
        // ends the day before the 15th of the next, and the last one is cut short at last.
        const QDate E = std::min(S.addMonths(1).addDays(-1), last);
        if (S != first)
            say(report, QStringLiteral("读取单据"));
        const cost::Opening opening = carry.opening(Z);
        cost::MonthLines rows = cost::ReadMonthLines(db, codes, S, E, E.addDays(1), m.columns);

        say(report, QStringLiteral("计算成本"));
        cost::Month month{db, Z, opening, rows.lines, goods, {}, {}};
        m.assign(month);

        say(report, QStringLiteral("写回结果"));
        // LineChanged is told whether the method writes consumed quantities; only a month with a
        // changed line writes its lines.
        if (std::any_of(rows.lines.cbegin(), rows.lines.cend(), [&](const cost::Line& l) { return cost::LineChanged(l, m.writesConsumed); })) {
            if (!changed)  // what is stored goes stale: emptied at once, so that no trigger looks for it
                db.truncate(QStringLiteral("cbqc"));
            changed = true;
            cost::WriteLines(db, rows.lines, m.writesConsumed);
        }
        closing = std::move(month.closing);
        // Layers set this month update both the final layer and goods.firstLayer, so the next
        // month's method starts from them.
        for (int code = 0; code < month.layer.end(); ++code)
            if (const cost::Pair* p = month.layer.find(code)) {
                layer[code] = *p;
                goods.firstLayer[code] = *p;
            }
        S = E.addDays(1);
        // The carry moves on to the next start with this month's rows, so the next opening
        // includes them.
        carry.advance(rows, S);
    }
    // stored, the rows as first read, is what WriteGoods compares against; only the last month's
    // closing is written, and the layer only for methods that write it.
    cost::WriteGoods(db, codes, stored, closing, m.writesLayer ? &layer : nullptr);
    // changed tells the carry whether any line was rewritten.
    carry.store(changed);
}

void CalcCostAverage(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostAverage, Z, S, E, report); }

void CalcCostFifo(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostFifo, Z, S, E, report); }

void CalcCostBatch(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostBatch, Z, S, E, report); }

void CalcCost(int method, int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    Db& db = Db::main();
    // Documents are held before any month is read.
    HoldDocuments(db);
    RunCostMonths(db, method, Z, S, E, report);
}

} // namespace zova
