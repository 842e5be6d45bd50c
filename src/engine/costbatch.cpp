#include "engine/costmonth.h"

#include "data/bulkrows.h"
#include "data/db.h"

#include <QHash>
#include <QSet>

namespace zova::cost {

namespace {

/// The batches a line's code names by their origin: an opening batch ("000…") or a batch made by
/// a document line of a receipt or stocktake type ("101…", "102…", "302…").
bool pricedBatch(const QString& pccode)
{
    const QString origin = pccode.left(3);
    if (origin == QLatin1String("000"))
        return true;
    const DocTypeInfo* made = FindDocType(origin);
    return made && (made->cost == CostRole::Receipt || made->cost == CostRole::Stocktake);
}

/// Unit prices of the batches named by codes: the opening batch's value over its quantity, the
/// first line of the batch's own document that makes it (a receipt line of a positive quantity:
/// its receipt value over its quantity; a stocktake line: its unit price).
QHash<QString, double> batchPrices(Db& db, int Z, const QSet<QString>& codes)
{
    QHash<QString, double> price;
    if (codes.isEmpty())
        return price;
    TempRows t(db, QStringLiteral("zt_cost_batches"), {QStringLiteral("pccode text")}, {QStringLiteral("pccode")});
    for (const QString& c : codes)
        t.add({c});
    t.flush();
    for (Query q = db.query(QStringLiteral("select b.pccode,b.qcsl,b.qcje from bala b join zt_cost_batches t on b.pccode=t.pccode "
                                           "where substr(b.pccode,1,3)='000'"));
         !q.eof(); q.next()) {
        if (price.contains(q.str(0)))
            continue;
        const double sl = q.num(1);
        price.insert(q.str(0), sl != 0 ? q.num(2) / sl : 0.0);
    }
    for (Query q = db.query(QStringLiteral("select d.pccode,m.djtype,d.sl,d.zhje,d.je,d.inprice from djd d "
                                           "join djm m on d.pid=m.pid join zt_cost_batches t on d.pccode=t.pccode "
                                           "where m.djtype=substr(d.pccode,1,3) order by d.pid,d.xh"));
         !q.eof(); q.next()) {
        const QString code = q.str(0);
        if (price.contains(code))
            continue;
        const DocTypeInfo* type = FindDocType(q.str(1));
        if (type && type->cost == CostRole::Stocktake) {
            price.insert(code, q.num(5));
            continue;
        }
        const double sl = q.num(2);
        if (!type || type->cost != CostRole::Receipt || !(sl > 0))
            continue;
        price.insert(code, (Z == 1 ? q.num(3) : q.num(4)) / sl);
    }
    return price;
}

/// Every line that takes stock out of a batch costs its quantity at the batch's unit price; a
/// purchase line (101) of 0 or more costs its own value. The goods rows hold the opening balances.
void assignBatch(Month& m)
{
    QSet<QString> batches;
    for (const Line& l : m.lines)
        if (TakesFromBatch(l.type, l.sl) && pricedBatch(l.pccode))
            batches.insert(l.pccode);
    const QHash<QString, double> price = batchPrices(m.db, m.Z, batches);
    for (Line& l : m.lines) {
        if (TakesFromBatch(l.type, l.sl))
            l.newCbje = l.sl * price.value(l.pccode, 0.0);
        else if (DocTypeNumber(l.type) == 101 && l.sl >= 0)  // purchases, not the other receipts
            l.newCbje = m.Z == 1 ? l.zhje : l.je;
        else
            continue;
        l.assigned = true;
    }
    m.closing = m.opening.bala;
}

} // namespace

const Method kBatch{.columns = kBatchColumn, .sumsOpening = false, .writesConsumed = false, .writesLayer = false, .assign = assignBatch};

} // namespace zova::cost
