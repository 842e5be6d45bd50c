/*
 * Reads the goods rows' stored costing values, writes them back, and folds a month's lines into
 * running quantity-and-value pairs per goods code. ReadGoods keeps every stored row per code plus
 * a first layer. WriteGoods later compares those rows with the computed closing and layer and
 * updates only the codes that differ. CloseMonth must run after a method has set newCbje, because
 * issue lines take that cost out.
 */
#include "engine/costmonth.h"

#include "data/bulkrows.h"
#include "data/db.h"

namespace zova::cost {

Goods ReadGoods(Db& db, TextCodes& codes)
{
    Goods g;
    for (RowReader q(db, QStringLiteral("select spno,qcsl,qcje,cbsl,cbje from goods")); q.next();) {
        StoredGoods r;
        r.qcsl = q.num(1, &r.qcslNull);
        r.qcje = q.num(2, &r.qcjeNull);
        r.cbsl = q.num(3, &r.cbslNull);
        r.cbje = q.num(4, &r.cbjeNull);
        if (q.isNull(0)) {
            // Rows with no spno get no code; all that is kept is whether any of them holds a null
            // or nonzero cbsl or cbje, so that WriteGoods can zero them.
            g.uncodedNotZero = g.uncodedNotZero || r.cbslNull || r.cbjeNull || r.cbsl != 0 || r.cbje != 0;
            continue;
        }
        const int code = codes.of(q.utf8(0));
        // When several rows share an spno, the first row read gives the layer, while every row is
        // kept in stored.
        if (!g.firstLayer.contains(code))
            g.firstLayer[code] = Pair{r.qcsl, r.qcje};
        g.stored[code] << r;
    }
    return g;
}

void WriteGoods(Db& db, const TextCodes& codes, const Goods& goods, const ByCode<Pair>& cb, const ByCode<Pair>* layer)
{
    if (goods.uncodedNotZero)
        db.exec(QStringLiteral("update goods set cbsl=0,cbje=0 where spno is null"));
    const QStringList key{QStringLiteral("spno text")};
    const QStringList cbColumns{QStringLiteral("cbsl double precision"), QStringLiteral("cbje double precision")};
    KeyedUpdate cbOnly(db, QStringLiteral("goods"), key, cbColumns);
    KeyedUpdate withLayer(db, QStringLiteral("goods"), key,
                          cbColumns + QStringList{QStringLiteral("qcsl double precision"), QStringLiteral("qcje double precision")});
    for (int code = 0; code < goods.stored.end(); ++code) {
        const QList<StoredGoods>* rows = goods.stored.find(code);
        if (!rows)
            continue;
        const Pair c = cb.value(code);
        const Pair* q = layer ? layer->find(code) : nullptr;
        bool change = false;
        // One differing row among those that share the spno is enough to queue the code for
        // writing.
        for (const StoredGoods& r : *rows)
            change = change || Differs(r.cbsl, r.cbslNull, c.sl) || Differs(r.cbje, r.cbjeNull, c.je)
                || (q && (Differs(r.qcsl, r.qcslNull, q->sl) || Differs(r.qcje, r.qcjeNull, q->je)));
        if (!change)
            continue;
        // Codes present in layer also write qcsl and qcje; the others write only cbsl and cbje.
        if (q)
            withLayer.add({codes.name(code), c.sl, c.je, q->sl, q->je});
        else
            cbOnly.add({codes.name(code), c.sl, c.je});
    }
    cbOnly.finish();
    withLayer.finish();
}

void AddMonthReceipts(int Z, const QList<Line>& lines, ByCode<Pair>* cb)
{
    for (const Line& l : lines)
        if (IsReceipt(l)) {
            Pair& p = (*cb)[l.code];
            p.sl += l.sl;
            // With Z == 1 receipts are valued at zhje, otherwise at je.
            p.je += Z == 1 ? l.zhje : l.je;
        }
}

void CloseMonth(const QList<Line>& lines, ByCode<Pair>* cb)
{
    for (const Line& l : lines) {
        if (l.role == CostRole::StockAdjust) {
            Pair& p = (*cb)[l.code];
            p.sl += l.sl;
            p.je += l.je;
        } else if (IsIssue(l)) {
            Pair& p = (*cb)[l.code];
            // The value removed is newCbje as the method left it, so this must follow the method's
            // assign step.
            p.sl -= l.sl;
            p.je -= l.newCbje;
        }
    }
}

} // namespace zova::cost
