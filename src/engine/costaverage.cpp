#include "engine/costing.h"
#include "engine/costmonth.h"

#include <cmath>

namespace zova::cost {

namespace {

/// One unit cost per goods item for the whole month: the value on hand at S plus the month's
/// receipts over the quantity, rounded. Every issue and transfer line of goods with a goods row
/// costs its quantity at it; the goods rows close with the month's adjustments and issues.
void assignAverage(Month& m)
{
    ByCode<Pair> cb = OnHandAt(m.opening);
    AddMonthReceipts(m.Z, m.lines, &cb);
    ByCode<double> unit;
    for (Line& l : m.lines) {
        if (!LeavesAtCost(l.type))
            continue;
        if (!m.goods.contains(l.code))
            continue;  // a line of goods without a goods row keeps its cost
        if (!unit.contains(l.code)) {
            const Pair p = cb.value(l.code);
            unit[l.code] = std::abs(p.sl) < 0.001 ? 0.0 : UnitCost(p.je, p.sl);
        }
        l.newCbje = l.sl * *unit.find(l.code);
        l.assigned = true;
    }
    CloseMonth(m.lines, &cb);
    m.closing = std::move(cb);
}

} // namespace

const Method kAverage{.columns = 0, .sumsOpening = true, .writesConsumed = false, .writesLayer = false, .assign = assignAverage};

} // namespace zova::cost
