/*
 * Reference costing done line by line in SQL, with one routine each for moving average,
 * first-in-first-out and batch costing over the period S..E. Each routine clears the running
 * totals goods.cbsl/cbje and seeds them from the opening balances in bala. The average and FIFO
 * routines also add all documents dated before S. Each routine then writes a cost into djd.cbje
 * for the period's outgoing lines. rowsOf reads a whole result before any update runs, and
 * addGroups applies grouped quantities and amounts with the sign each document type carries. Z
 * picks the receipt value: zhje when 1 and je otherwise, while FIFO uses inprice, discounted when
 * Z is 1.
 */
#include "costreference.h"
#include "common/testdb.h"

#include "base/utils.h"
#include "data/db.h"
#include "engine/costing.h"

#include <QList>
#include <QVariantList>
#include <cmath>

namespace zova::test {

namespace {

/// All rows of a select, read before anything is changed.
QList<QVariantList> rowsOf(const QString& sql, const Params& p = {})
{
    // Each row is a list of column values in select order, and an empty result yields an empty
    // list.
    QList<QVariantList> rows;
    for (Query q = db().query(sql, p); !q.eof(); q.next()) {
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

// Nulls, such as sums over no rows or unset amounts, count as zero.
double n(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Binds the period bounds as :sdt and :edt for the queries below.
Params range(const QDate& S, const QDate& E) { return {{QStringLiteral("sdt"), S}, {QStringLiteral("edt"), E}}; }

// Sums opening quantity and value per product over its bala rows. With layerToo it also seeds
// qcsl/qcje, which FIFO uses as the unconsumed opening layer. Products without a bala row keep
// what the caller set.
void setFromBala(bool layerToo)
{
    for (const QVariantList& r : rowsOf(QStringLiteral("select spno, sum(qcsl) as sl, sum(qcje) as je from bala group by spno"))) {
        if (layerToo)
            db().exec(QStringLiteral("update goods set cbsl=:sl, cbje=:je, qcsl=:sl2, qcje=:je2 where spno=:spno"),
                      {{"sl", n(r[1])}, {"je", n(r[2])}, {"sl2", n(r[1])}, {"je2", n(r[2])}, {"spno", r[0]}});
        else
            db().exec(QStringLiteral("update goods set cbsl=:sl, cbje=:je where spno=:spno"), {{"sl", n(r[1])}, {"je", n(r[2])}, {"spno", r[0]}});
    }
}

/// Adds grouped rows (djtype, spno, sl, zhje, je, cbje) to the goods rows as the methods sign them.
void addGroups(int Z, const QList<QVariantList>& rows, bool layerToo)
{
    for (const QVariantList& r : rows) {
        const QString t = r[0].toString();
        double sl = 0, je = 0;
        // Purchases of type 101 and 102 add stock at their bought value, zhje when Z is 1 and je
        // otherwise.
        if (t == QLatin1String("101") || t == QLatin1String("102")) {
            sl = n(r[2]);
            je = Z == 1 ? n(r[3]) : n(r[4]);
        } else if (t == QLatin1String("501")) {
            sl = n(r[2]);
            je = n(r[4]);
        } else {
            sl = -n(r[2]);
            je = -n(r[5]);
        }
        // coalesce keeps an unset layer from turning the sum into null.
        if (layerToo)
            db().exec(QStringLiteral("update goods set cbsl=cbsl+:sl,cbje=cbje+:je,qcsl=coalesce(qcsl,0)+:sl2,qcje=coalesce(qcje,0)+:je2 where spno=:spno"),
                      {{"sl", sl}, {"je", je}, {"sl2", sl}, {"je2", je}, {"spno", r[1]}});
        else
            db().exec(QStringLiteral("update goods set cbsl=cbsl+:sl,cbje=cbje+:je where spno=:spno"), {{"sl", sl}, {"je", je}, {"spno", r[1]}});
    }
}

// Everything dated before S, in and out, so the running totals reach their state at the start of
// the period.
QList<QVariantList> linesBefore(const QDate& S)
{
    return rowsOf(QStringLiteral("select m.djtype,d.spno,sum(d.sl) as sl, sum(d.zhje) as zhje,sum(d.je) as je,sum(d.cbje) as cbje "
                                 "from djd d, djm m where djtype in ('101','102','501','201','601','202') and d.pid=m.pid and djdate<:sdt "
                                 "group by m.djtype,d.spno"),
                  {{"sdt", S}});
}

// Only the period's purchases; the trailing 0 fills the cbje slot, which addGroups never reads for
// these types.
QList<QVariantList> monthReceipts(const QDate& S, const QDate& E)
{
    return rowsOf(QStringLiteral("select m.djtype,d.spno,sum(d.sl) as sl, sum(d.zhje) as zhje,sum(d.je) as je,0 from djd d, djm m "
                                 "where d.pid=m.pid and djdate between :sdt and :edt and (m.djtype='101' or m.djtype='102') "
                                 "group by m.djtype,d.spno"),
                  range(S, E));
}

// The period's outgoing and 501 lines; the 0 fills the zhje slot, which is unused for them. Their
// cbje is read after the routine has written it.
QList<QVariantList> monthClosing(const QDate& S, const QDate& E)
{
    return rowsOf(QStringLiteral("select m.djtype,d.spno,sum(d.sl) as sl, 0, sum(d.je) as je,sum(d.cbje) as cbje from djd d, djm m "
                                 "where djtype in ('501','201','601','202') and d.pid=m.pid and djdate between :sdt and :edt "
                                 "group by m.djtype,d.spno"),
                  range(S, E));
}

} // namespace

void ReferenceCostAverage(int Z, const QDate& S, const QDate& E)
{
    // Opening, prior documents and this period's purchases are all in the totals before any
    // outgoing line is costed. The totals then stay fixed during the loop, so every line of one
    // product gets the same unit cost.
    db().exec(QStringLiteral("update goods set cbsl=0,cbje=0"));
    setFromBala(false);
    addGroups(Z, linesBefore(S), false);
    addGroups(Z, monthReceipts(S, E), false);
    for (const QVariantList& r : rowsOf(QStringLiteral("select d.pid,d.xh,d.spno,d.sl,g.cbsl,g.cbje from (djd d inner join djm m on d.pid=m.pid) "
                                                       "inner join goods g on d.spno=g.spno where (m.djtype='201' or m.djtype='202' or "
                                                       "m.djtype='601' or m.djtype='301') and m.djdate between :sdt and :edt"),
                                        range(S, E))) {
        const double cbsl = n(r[4]);
        // A near-zero stock quantity gives a zero cost instead of a unit cost derived from it.
        const double cost = std::abs(cbsl) < 0.001 ? 0.0 : n(r[3]) * UnitCost(n(r[5]), cbsl);
        db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh and spno=:spno"),
                  {{"cbje", cost}, {"pid", r[0]}, {"xh", r[1]}, {"spno", r[2]}});
    }
    // Runs after the loop, so the cbje just written is what leaves the totals.
    addGroups(Z, monthClosing(S, E), false);
}

void ReferenceCostFifo(int Z, const QDate& S, const QDate& E)
{
    // qcsl/qcje act as the stock layer held at S and are consumed first; the period's purchases
    // form later layers, tracked by their outsl.
    db().exec(QStringLiteral("update goods set cbsl=0,cbje=0"));
    setFromBala(true);
    addGroups(Z, linesBefore(S), true);
    // Clears consumption and cost on every line of the period's documents, so a rerun starts from
    // untouched purchases.
    db().exec(QStringLiteral("update djd set outsl=0,cbje=0 where pid in (select distinct pid from djm where djdate between :sdt and :edt)"),
              range(S, E));
    // Positive outgoing lines are costed in pid, xh order, which fixes which line draws on a layer
    // first.
    for (const QVariantList& line : rowsOf(QStringLiteral("select d.pid,d.xh,d.spno,d.sl from djm m,djd d where m.pid=d.pid and (m.djtype='201' or "
                                                          "m.djtype='202' or m.djtype='601') and djdate between :sdt and :edt and d.sl>0.001 "
                                                          "order by d.pid,d.xh"),
                                           range(S, E))) {
        const QVariant spno = line[2];
        const double q = n(line[3]);
        Query g = db().query(QStringLiteral("select qcsl,qcje from goods where spno=:spno"), {{"spno", spno}});
        // below half a thousandth and half a cent: what rounding left over, no stock
        const double A = g.eof() || std::abs(g.num(0)) < 0.0005 ? 0 : g.num(0);
        const double V = g.eof() || std::abs(g.num(1)) < 0.005 ? 0 : g.num(1);
        // The layer covers the line within a tolerance of half a thousandth. For example, A 10, V
        // 50 and q 4 give a cost of 20 and leave the layer at 6 and 30.
        if (A >= q || (A > 0 && std::abs(q - A) < 0.0005)) {
            const double unit = V / A;
            db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh"), {{"cbje", q * unit}, {"pid", line[0]}, {"xh", line[1]}});
            db().exec(QStringLiteral("update goods set qcsl=qcsl-:sl, qcje=qcje-:je where spno=:spno"), {{"sl", q}, {"je", q * unit}, {"spno", spno}});
            continue;
        }
        // The line takes the whole layer, worth V, and the shortfall Q is sought in the period's
        // purchases.
        db().exec(QStringLiteral("update goods set qcsl=0,qcje=0 where spno=:spno"), {{"spno", spno}});
        double P = V;
        double Q = q - A;
        bool covered = false, walked = false;
        double lastW = 0;
        for (const QVariantList& r : rowsOf(QStringLiteral("select d.pid,d.xh,d.sl,d.outsl,d.inprice,d.zkd,d.zhje,d.je from djm m,djd d where m.pid=d.pid "
                                                           "and (m.djtype='101' or m.djtype='102') and d.spno=:spno and djdate between :sdt and :edt "
                                                           "and abs(d.sl-d.outsl)>0.001 order by d.pid,d.xh"),
                                            {{"spno", spno}, {"sdt", S}, {"edt", E}})) {
            // R is the still unconsumed quantity of this purchase line, and W is its unit price,
            // with the zkd percentage taken off when Z is 1.
            const double R = n(r[2]) - n(r[3]);
            const double W = Z == 1 ? (1 - n(r[5]) / 100) * n(r[4]) : n(r[4]);
            walked = true;
            lastW = W;
            // Example: A 2, V 10 and q 5 give P 10 and Q 3. A purchase with R 1 and W 6 makes P 16
            // and Q 2. The next one, with R 4 and W 7, covers the rest, so P 30 becomes the cost
            // and 2 is added to that purchase's outsl.
            if (R >= Q) {
                P += Q * W;
                db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh"), {{"cbje", P}, {"pid", line[0]}, {"xh", line[1]}});
                db().exec(QStringLiteral("update djd set outsl=outsl+:sl where pid=:pid and xh=:xh"), {{"sl", Q}, {"pid", r[0]}, {"xh", r[1]}});
                covered = true;
                break;
            }
            db().exec(QStringLiteral("update djd set outsl=outsl+:sl where pid=:pid and xh=:xh"), {{"sl", R}, {"pid", r[0]}, {"xh", r[1]}});
            P += R * W;
            Q -= R;
            if (std::abs(Q) < 0.0005) {
                db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh"), {{"cbje", P}, {"pid", line[0]}, {"xh", line[1]}});
                covered = true;
                break;
            }
        }
        // Once purchases run out, the rest is priced at the last purchase walked, else at the
        // layer's unit value, else at zero.
        if (!covered)
            db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh"),
                      {{"cbje", P + Q * (walked ? lastW : (A > 0 ? V / A : 0.0))}, {"pid", line[0]}, {"xh", line[1]}});
    }
    // Negative outgoing lines bring stock back and are priced at the latest period purchase of the
    // product, with its discount always applied whatever Z is.
    for (const QVariantList& line : rowsOf(QStringLiteral("select d.pid,d.xh,d.spno,d.sl from djm m,djd d where m.pid=d.pid and (m.djtype='201' or "
                                                          "m.djtype='202' or m.djtype='601') and djdate between :sdt and :edt and d.sl<-0.001 "
                                                          "order by d.pid,d.xh"),
                                           range(S, E))) {
        double B = 0;
        Query last = db().query(QStringLiteral("select d.inprice,d.zkd from djm m,djd d where m.pid=d.pid and (m.djtype='101' or m.djtype='102')\t"
                                               "and d.sl>0.001 and djdate between :sdt and :edt and d.spno=:spno "
                                               "order by m.djdate desc,m.pid desc,d.xh desc limit 1"),
                                {{"sdt", S}, {"edt", E}, {"spno", line[2]}});
        if (!last.eof()) {
            B = (1 - last.num(1) / 100) * last.num(0);
        } else {
            // Without a purchase in the period, the totals' unit cost is used; at this point they
            // hold only the opening and prior documents.
            Query g = db().query(QStringLiteral("select cbsl,cbje from goods where spno=:spno"), {{"spno", line[2]}});
            if (!g.eof() && std::abs(g.num(0)) > 0.001)
                B = UnitCost(g.num(1), g.num(0));
        }
        // The quantity is negative, so the cost is negative too, rounded to two places.
        db().exec(QStringLiteral("update djd set cbje=:cbje where pid=:pid and xh=:xh"),
                  {{"cbje", RoundAmount(n(line[3]) * B, 2)}, {"pid", line[0]}, {"xh", line[1]}});
    }
    // Only now do the period's purchases and outgoing costs enter cbsl/cbje; layerToo false leaves
    // the FIFO layer as the loop consumed it.
    addGroups(Z, monthReceipts(S, E), false);
    addGroups(Z, monthClosing(S, E), false);
}

void ReferenceCostBatch(int Z, const QDate& S, const QDate& E)
{
    // Each outgoing line is priced from the batch named by its pccode, and the totals keep only
    // the bala openings.
    db().exec(QStringLiteral("update goods set cbsl=0,cbje=0"));
    setFromBala(false);
    for (const QVariantList& r : rowsOf(QStringLiteral("select d.pid,d.xh,m.djtype,d.sl,d.pccode from djm m,djd d where m.pid=d.pid "
                                                       "and djdate between :sdt and :edt order by d.pid,d.xh"),
                                        range(S, E))) {
        const QString t = r[2].toString();
        const double sl = n(r[3]);
        const QString pccode = r[4].toString();
        const Params key{{"pid", r[0]}, {"xh", r[1]}};
        // Lines of type 201, 202, 601 and 301 always take stock out; types 101, 102 and 302 do so
        // only when their quantity is negative.
        const bool out = t == QLatin1String("201") || t == QLatin1String("202") || t == QLatin1String("601") || t == QLatin1String("301")
                         || ((t == QLatin1String("101") || t == QLatin1String("102") || t == QLatin1String("302")) && sl < 0);
        if (out) {
            double price = 0;
            // The first three characters of pccode tell where the batch came from.
            const QString origin = pccode.left(3);
            // A batch from the opening is priced at value over quantity of its bala row; a zero
            // quantity leaves the price at 0.
            if (origin == QLatin1String("000")) {
                Query b = db().query(QStringLiteral("select qcsl,qcje from bala where pccode=:pccode"), {{"pccode", pccode}});
                if (!b.eof() && b.num(0) != 0)
                    price = b.num(1) / b.num(0);
            } else if (origin == QLatin1String("101") || origin == QLatin1String("102")) {
                Query b = db().query(QStringLiteral("select sl,zhje,je from djd d,djm m where d.pid=m.pid and pccode=:pccode and m.djtype=:djtype "
                                                    "and d.sl>0 order by d.pid,d.xh"),
                                     {{"pccode", pccode}, {"djtype", origin}});
                if (!b.eof() && b.num(0) != 0)
                    price = (Z == 1 ? b.num(1) : b.num(2)) / b.num(0);
            } else if (origin == QLatin1String("302")) {
                Query b = db().query(QStringLiteral("select inprice from djd d,djm m where d.pid=m.pid and pccode=:pccode and m.djtype=:djtype "
                                                    "order by d.pid,d.xh"),
                                     {{"pccode", pccode}, {"djtype", origin}});
                if (!b.eof())
                    price = b.num(0);
            }
            Params p = key;
            p.insert(QStringLiteral("price"), price);
            // Any other origin leaves the price at 0, so the line's cost becomes zero; a null sl
            // also gives zero.
            db().exec(QStringLiteral("update djd set cbje=coalesce(sl,0)*:price where pid=:pid and xh=:xh"), p);
        } else if (t == QLatin1String("101") && sl >= 0) {
            db().exec(Z == 1 ? QStringLiteral("update djd set cbje=coalesce(zhje,0) where pid=:pid and xh=:xh")
                             : QStringLiteral("update djd set cbje=coalesce(je,0) where pid=:pid and xh=:xh"),
                      key);
        }
    }
}

} // namespace zova::test
