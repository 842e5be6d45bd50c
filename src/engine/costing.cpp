#include "engine/costing.h"
#include "engine/costmonth.h"

#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "data/schema.h"

#include <cmath>

namespace zova {

namespace {

void say(const StepReporter& report, const QString& step)
{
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
    default:
        return cost::kAverage;
    }
}

} // namespace

bool NoQuantity(double quantity) { return std::abs(quantity) < 0.0005; }

bool NoValue(double value) { return std::abs(value) < 0.005; }

double UnitCost(double value, double quantity)
{
    return RoundAmount(RoundAmount(value, 6) / quantity, 2);
}

void RunCostMonth(Db& db, int method, int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    const cost::Method& m = methodOf(method);
    say(report, QStringLiteral("读取单据"));
    TextCodes codes;  // goods codes as numbers: what is kept per goods item sits in arrays
    cost::MonthCarry carry(db, codes, S, E, m.sumsOpening);
    const cost::Opening opening = carry.opening(Z);
    cost::MonthLines rows = cost::ReadMonthLines(db, codes, S, E, carry.next(), m.columns);
    const cost::Goods goods = cost::ReadGoods(db, codes);

    say(report, QStringLiteral("计算成本"));
    cost::Month month{db, Z, opening, rows.lines, goods, {}, {}};
    m.assign(month);

    say(report, QStringLiteral("写回结果"));
    const bool changed = cost::WriteLines(db, rows.lines, m.writesConsumed);
    cost::WriteGoods(db, codes, goods, month.closing, m.writesLayer ? &month.layer : nullptr);
    carry.store(rows, changed);
}

void CalcCostAverage(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostAverage, Z, S, E, report); }

void CalcCostFifo(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostFifo, Z, S, E, report); }

void CalcCostBatch(int Z, const QDate& S, const QDate& E, const StepReporter& report) { CalcCost(CostBatch, Z, S, E, report); }

void CalcCost(int method, int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    Db& db = Db::main();
    HoldDocuments(db);
    RunCostMonth(db, method, Z, S, E, report);
}

} // namespace zova
