#include "engine/costing.h"
#include "engine/costmonth.h"

#include "base/utils.h"

#include <cmath>

namespace zova::cost {

namespace {

/// Receipt unit price of a purchase line: after discount when Z = 1.
double receiptPrice(int Z, const Line& l) { return Z == 1 ? (1 - l.zkd / 100) * l.inprice : l.inprice; }

/// The opening layer of every goods row: set from the balances, else the one kept, plus the lines
/// before the month. The goods that have balances or earlier lines get it written (m.layer).
ByCode<Pair> openingLayer(Month& m)
{
    ByCode<Pair> layer;
    for (int code = 0; code < m.goods.firstLayer.end(); ++code) {
        const Pair* kept = m.goods.firstLayer.find(code);
        if (!kept)
            continue;
        const Pair* bala = m.opening.bala.find(code);
        Pair p = bala ? *bala : *kept;
        const Pair* prior = m.opening.prior.find(code);
        if (prior) {
            p.sl += prior->sl;
            p.je += prior->je;
        }
        layer[code] = p;
        if (bala || prior)
            m.layer[code] = p;
    }
    return layer;
}

/// Issue lines of a positive quantity, in the order of their documents and lines, consume the
/// opening layer, then the month's receipts (their outsl). Every line of the month starts
/// unconsumed and without cost.
void consume(Month& m, ByCode<Pair>& layer)
{
    QList<Line>& lines = m.lines;
    ByCode<QList<int>> receipts;
    for (int i = 0; i < lines.size(); ++i) {
        lines[i].newCbje = 0;
        lines[i].newOutsl = 0;
        lines[i].assigned = true;
        if (IsReceipt(lines[i]))
            receipts[lines[i].code] << i;
    }

    ByCode<int> cursor;
    for (Line& l : lines) {
        if (!IsIssue(l) || !(l.sl > 0.001))
            continue;
        const bool hasGoods = m.goods.contains(l.code);
        Pair* lay = hasGoods ? &layer[l.code] : nullptr;
        // what rounding left of a layer used up is no stock
        const double A = lay && !NoQuantity(lay->sl) ? lay->sl : 0.0;
        const double V = lay && !NoValue(lay->je) ? lay->je : 0.0;
        const double q = l.sl;
        if (A >= q || (A > 0 && NoQuantity(q - A))) {
            const double u = V / A;
            l.newCbje = q * u;
            lay->sl -= q;
            lay->je -= q * u;
            m.layer[l.code] = *lay;
            continue;
        }
        if (lay) {
            *lay = Pair{};
            m.layer[l.code] = *lay;
        }
        double P = V;
        double Q = q - A;
        bool covered = false;
        bool walked = false;
        double lastW = 0;
        // receipts before the cursor are used up: a walk ends on the first one with quantity left
        const QList<int>& own = receipts[l.code];
        int& at = cursor[l.code];
        for (; at < own.size(); ++at) {
            Line& r = lines[own[at]];
            const double R = r.sl - r.newOutsl;
            if (!(std::abs(R) > 0.001))
                continue;
            const double W = receiptPrice(m.Z, r);
            walked = true;
            lastW = W;
            if (R >= Q) {
                P += Q * W;
                r.newOutsl += Q;
                covered = true;
                break;
            }
            r.newOutsl += R;
            P += R * W;
            Q -= R;
            if (NoQuantity(Q)) {
                covered = true;
                break;
            }
        }
        if (covered)
            l.newCbje = P;
        else  // stock went negative: the rest at the last price walked, or the layer's unit value
            l.newCbje = P + Q * (walked ? lastW : (A > 0 ? V / A : 0.0));
    }
}

/// Customer returns (issue lines of a negative quantity) come back at the latest receipt price of
/// the month, else at the average at S.
void costReturns(Month& m, const ByCode<Pair>& atS)
{
    const QList<Line>& lines = m.lines;
    ByCode<int> latest;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& r = lines[i];
        if (!IsReceipt(r) || !(r.sl > 0.001))
            continue;
        const int* it = latest.find(r.code);
        if (!it) {
            latest[r.code] = i;
            continue;
        }
        const Line& o = lines[*it];
        if (r.djdate > o.djdate || (r.djdate == o.djdate && (r.pid > o.pid || (r.pid == o.pid && r.xh > o.xh))))
            latest[r.code] = i;
    }
    for (Line& l : m.lines) {
        if (!IsIssue(l) || !(l.sl < -0.001))
            continue;
        double B = 0;
        if (const int* it = latest.find(l.code)) {
            const Line& r = lines[*it];
            B = (1 - r.zkd / 100) * r.inprice;
        } else if (m.goods.contains(l.code)) {
            const Pair p = atS.value(l.code);
            if (std::abs(p.sl) > 0.001)
                B = UnitCost(p.je, p.sl);
        }
        l.newCbje = RoundAmount(l.sl * B, 2);
    }
}

void assignFifo(Month& m)
{
    ByCode<Pair> layer = openingLayer(m);
    consume(m, layer);
    const ByCode<Pair> atS = OnHandAt(m.opening);
    costReturns(m, atS);
    m.closing = atS;
    AddMonthReceipts(m.Z, m.lines, &m.closing);
    CloseMonth(m.lines, &m.closing);
}

} // namespace

const Method kFifo{.columns = kReceiptColumns, .sumsOpening = true, .writesConsumed = true, .writesLayer = true, .assign = assignFifo};

} // namespace zova::cost
