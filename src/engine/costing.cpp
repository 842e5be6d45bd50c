#include "engine/costing.h"

#include "base/utils.h"
#include "data/bulkrows.h"
#include "data/db.h"
#include "data/params.h"
#include "data/schema.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <algorithm>
#include <cmath>

namespace zova {

namespace {

void say(const StepReporter& report, const QString& step)
{
    if (report)
        report(step);
}

/// A quantity and a value.
struct Pair {
    double sl = 0;
    double je = 0;
};

/// One line of a document of the month, as the calculation needs it.
struct Line {
    qint64 pid = 0;
    qint64 xh = 0;
    int type = 0;          ///< djtype as a number (101, 201 …), 0 when it is none
    int openingType = -1;  ///< index of djtype in kOpeningTypes, -1 when the opening does not sum it
    bool inMonth = true;   ///< dated from S to E (false: after E but before the next month's start)
    bool spnoNull = false;
    QString djdate;
    QString spno;
    double sl = 0, je = 0, zhje = 0, inprice = 0, zkd = 0;
    double cbje = 0, outsl = 0;    ///< as stored
    bool cbjeNull = true, outslNull = true;
    QString pccode;
    double newCbje = 0, newOutsl = 0;  ///< as calculated
    bool assigned = false;             ///< the method gave the line its values
};

bool isIssue(int t) { return t == 201 || t == 202 || t == 601; }
bool isReceipt(int t) { return t == 101 || t == 102; }

/// Document types whose lines before a month make its opening, in the order of TypeSums.
const char* const kOpeningTypes[] = {"101", "102", "501", "201", "601", "202"};
constexpr int kOpeningTypeCount = 6;

int openingTypeIndex(const QString& djtype)
{
    for (int i = 0; i < kOpeningTypeCount; ++i)
        if (djtype == QLatin1String(kOpeningTypes[i]))
            return i;
    return -1;
}

/// The lines of the documents dated from S to E in the order of documents and lines, and those
/// dated after E but before the next month's start N (a date with more than the day in it), which
/// the month does not cost but the opening of the next month sums.
struct MonthRows {
    QList<Line> lines;
    QList<Line> tail;
};

/// What a method reads of a line beyond the numbers: the date (FIFO), the batch code (batch).
enum LineText { kDate = 1, kBatch = 2 };

/// djtype as the number the methods know it by, matched exactly; 0 for any other type.
QString typeNumberSql()
{
    QString sql = QStringLiteral("case m.djtype");
    for (const char* t : {"101", "102", "201", "202", "301", "302", "501", "502", "601"})
        sql += QStringLiteral(" when '%1' then %1").arg(QLatin1String(t));
    return sql + QStringLiteral(" else 0 end");
}

MonthRows monthLines(const QDate& S, const QDate& E, const QDate& N, int texts)
{
    QList<Line> lines;
    // sorted here rather than by the engine: the sort of the whole rows costs it more
    RowReader q(Db::main(), QStringLiteral("select %1,m.djdate,d.pid,d.xh,d.spno,d.sl,d.je,d.zhje,d.inprice,d.zkd,"
                                           "d.cbje,d.outsl,d.pccode,case when m.djdate<=:e then 1 else 0 end "
                                           "from djm m join djd d on d.pid=m.pid where m.djdate>=:s and m.djdate<:n")
                                .arg(typeNumberSql()),
                {{QStringLiteral("s"), S}, {QStringLiteral("e"), E}, {QStringLiteral("n"), N}});
    while (q.next()) {
        Line& l = lines.emplace_back();
        l.type = int(q.integer(0));
        l.openingType = l.type ? openingTypeIndex(QString::number(l.type)) : -1;
        if ((texts & kDate) && isReceipt(l.type))  // only receipts are ordered by their date
            l.djdate = q.str(1);
        l.pid = q.integer(2);
        l.xh = q.integer(3);
        l.spnoNull = q.isNull(4);
        l.spno = q.str(4);
        l.sl = q.num(5);
        l.je = q.num(6);
        l.zhje = q.num(7);
        l.inprice = q.num(8);
        l.zkd = q.num(9);
        l.cbjeNull = q.isNull(10);
        l.cbje = q.num(10);
        l.outslNull = q.isNull(11);
        l.outsl = q.num(11);
        if (texts & kBatch)
            l.pccode = q.str(12);
        l.inMonth = q.integer(13) != 0;
        l.newCbje = l.cbje;
        l.newOutsl = l.outsl;
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.pid != b.pid ? a.pid < b.pid : a.xh < b.xh; });
    MonthRows rows;
    if (std::all_of(lines.cbegin(), lines.cend(), [](const Line& l) { return l.inMonth; })) {
        rows.lines = std::move(lines);
        return rows;
    }
    for (Line& l : lines)
        (l.inMonth ? rows.lines : rows.tail) << l;
    return rows;
}

/// Grouped sums of the lines of one document type and goods item, as the opening reads them.
struct TypeSums {
    double sl = 0, zhje = 0, je = 0, cbje = 0;
};
/// The lines before a date of one goods item, by type (present: the type has lines).
struct PriorSums {
    TypeSums t[kOpeningTypeCount];
    quint8 present = 0;
};
using Prior = QHash<QString, PriorSums>;

void addSums(Prior* prior, int type, const QString& spno, double sl, double zhje, double je, double cbje)
{
    PriorSums& p = (*prior)[spno];
    TypeSums& s = p.t[type];
    s.sl += sl;
    s.zhje += zhje;
    s.je += je;
    s.cbje += cbje;
    p.present |= quint8(1u << type);
}

/// The opening sums at S: stored ones when the books hold them for S, else the grouped read of
/// every line before S. *stored tells which.
Prior priorAt(const QDate& S, bool computeWhenMissing, bool* stored)
{
    Prior prior;
    *stored = false;
    for (RowReader q(Db::main(), QStringLiteral("select djtype,spno,sl,zhje,je,cbje from cbqc where sdate=:s"), {{QStringLiteral("s"), S}});
         q.next();) {
        const int t = openingTypeIndex(q.str(0));
        if (t < 0 || q.isNull(1))
            continue;
        addSums(&prior, t, q.str(1), q.num(2), q.num(3), q.num(4), q.num(5));
        *stored = true;
    }
    if (*stored || !computeWhenMissing)
        return prior;
    // by the index of dates: "||''" keeps the engine off the index of types for the filter and
    // the grouping (the groups are those of djtype all the same)
    for (RowReader q(Db::main(), QStringLiteral("select m.djtype||'',d.spno,sum(d.sl),sum(d.zhje),sum(d.je),sum(d.cbje) "
                                          "from djm m join djd d on d.pid=m.pid "
                                          "where m.djtype||'' in ('101','102','501','201','601','202') "
                                          "and m.djdate<:s group by m.djtype||'',d.spno"),
                     {{QStringLiteral("s"), S}});
         q.next();) {
        const int t = openingTypeIndex(q.str(0));
        if (t < 0 || q.isNull(1))
            continue;
        addSums(&prior, t, q.str(1), q.num(2), q.num(3), q.num(4), q.num(5));
    }
    return prior;
}

/// What the goods rows start from: the opening balances of the warehouses, and the lines before
/// the month (receipts at their receipt value, cost adjustments, issues at their stored cost).
struct Opening {
    QHash<QString, Pair> bala;   ///< spno with balance rows
    QHash<QString, Pair> prior;  ///< spno with lines before the month
};

QHash<QString, Pair> balaSums()
{
    QHash<QString, Pair> sums;
    // summed here: the engine's grouping sorts the rows first, which costs more than the sums
    for (RowReader q(Db::main(), QStringLiteral("select spno,qcsl,qcje from bala")); q.next();)
        if (!q.isNull(0)) {
            Pair& p = sums[q.str(0)];
            p.sl += q.num(1);
            p.je += q.num(2);
        }
    return sums;
}

Opening openingFrom(int Z, const Prior& prior)
{
    Opening o;
    o.bala = balaSums();
    for (auto it = prior.cbegin(); it != prior.cend(); ++it) {
        Pair& p = o.prior[it.key()];
        for (int i = 0; i < kOpeningTypeCount; ++i) {
            if (!(it->present & (1u << i)))
                continue;
            const TypeSums& s = it->t[i];
            const int t = QByteArray(kOpeningTypes[i]).toInt();
            if (isReceipt(t)) {
                p.sl += s.sl;
                p.je += Z == 1 ? s.zhje : s.je;
            } else if (t == 501) {
                p.sl += s.sl;
                p.je += s.je;
            } else {
                p.sl -= s.sl;
                p.je -= s.cbje;
            }
        }
    }
    return o;
}

/// Quantity and value on hand at S of every goods item that has balance rows or earlier lines.
QHash<QString, Pair> onHandAt(const Opening& o)
{
    QHash<QString, Pair> cb = o.bala;
    for (auto it = o.prior.cbegin(); it != o.prior.cend(); ++it) {
        Pair& p = cb[it.key()];
        p.sl += it->sl;
        p.je += it->je;
    }
    return cb;
}

/// The goods rows (first row of a code), with their working FIFO layer.
struct GoodsRow {
    double qcsl = 0, qcje = 0;
};
/// What a goods row holds of the columns the calculation writes (NULL apart).
struct StoredGoods {
    double cbsl = 0, cbje = 0, qcsl = 0, qcje = 0;
    bool cbslNull = true, cbjeNull = true, qcslNull = true, qcjeNull = true;
};
struct Goods {
    QHash<QString, GoodsRow> first;                ///< by code, its first row
    QHash<QString, QList<StoredGoods>> stored;     ///< by code, every row
    bool uncodedNotZero = false;                   ///< a row without a code holds cbsl or cbje other than 0
    bool contains(const QString& spno) const { return first.contains(spno); }
};
Goods goodsRows()
{
    Goods g;
    for (RowReader q(Db::main(), QStringLiteral("select spno,qcsl,qcje,cbsl,cbje from goods")); q.next();) {
        StoredGoods r;
        r.qcsl = q.num(1);
        r.qcslNull = q.isNull(1);
        r.qcje = q.num(2);
        r.qcjeNull = q.isNull(2);
        r.cbsl = q.num(3);
        r.cbslNull = q.isNull(3);
        r.cbje = q.num(4);
        r.cbjeNull = q.isNull(4);
        if (q.isNull(0)) {
            g.uncodedNotZero = g.uncodedNotZero || r.cbslNull || r.cbjeNull || r.cbsl != 0 || r.cbje != 0;
            continue;
        }
        const QString spno = q.str(0);
        if (!g.first.contains(spno))
            g.first.insert(spno, GoodsRow{r.qcsl, r.qcje});
        g.stored[spno] << r;
    }
    return g;
}

/// Adds the month's receipts (at their receipt value) to the quantities and values on hand.
void addMonthReceipts(int Z, const QList<Line>& lines, QHash<QString, Pair>* cb)
{
    for (const Line& l : lines)
        if (isReceipt(l.type)) {
            Pair& p = (*cb)[l.spno];
            p.sl += l.sl;
            p.je += Z == 1 ? l.zhje : l.je;
        }
}

/// Adds the month's stock cost adjustments and takes away its issues at their new cost.
void closeMonth(const QList<Line>& lines, QHash<QString, Pair>* cb)
{
    for (const Line& l : lines) {
        if (l.type == 501) {
            Pair& p = (*cb)[l.spno];
            p.sl += l.sl;
            p.je += l.je;
        } else if (isIssue(l.type)) {
            Pair& p = (*cb)[l.spno];
            p.sl -= l.sl;
            p.je -= l.newCbje;
        }
    }
}

bool differs(double stored, bool storedNull, double value) { return storedNull || stored != value; }

/// Writes the new costs (and, with outsl, the consumed quantities) of the lines that changed;
/// before them, the stored openings they make stale (all of them: the triggers then have nothing
/// to look for). Returns whether any line changed.
bool writeLines(const QList<Line>& lines, bool outsl)
{
    QList<const Line*> changed;
    for (const Line& l : lines)
        if (l.assigned && (differs(l.cbje, l.cbjeNull, l.newCbje) || (outsl && differs(l.outsl, l.outslNull, l.newOutsl))))
            changed << &l;
    if (changed.isEmpty())
        return false;
    Db::main().exec(QStringLiteral("delete from cbqc"));
    QStringList values{QStringLiteral("cbje double precision")};
    if (outsl)
        values << QStringLiteral("outsl double precision");
    KeyedUpdate update(Db::main(), QStringLiteral("djd"), {QStringLiteral("pid integer"), QStringLiteral("xh integer")}, values);
    for (const Line* l : changed) {
        QVariantList row{l->pid, l->xh, l->newCbje};
        if (outsl)
            row << l->newOutsl;
        update.add(row);
    }
    update.finish();
    return true;
}

void storePrior(const QDate& date, const Prior& prior)
{
    BulkInsert rows(Db::main(), QStringLiteral("cbqc"),
                    {QStringLiteral("sdate"), QStringLiteral("djtype"), QStringLiteral("spno"), QStringLiteral("sl"),
                     QStringLiteral("zhje"), QStringLiteral("je"), QStringLiteral("cbje")});
    const QString d = DateText(date);
    for (auto it = prior.cbegin(); it != prior.cend(); ++it)
        for (int i = 0; i < kOpeningTypeCount; ++i)
            if (it->present & (1u << i)) {
                const TypeSums& s = it->t[i];
                rows.add({d, QLatin1String(kOpeningTypes[i]), it.key(), s.sl, s.zhje, s.je, s.cbje});
            }
    rows.flush();
}

/// The opening of the month (stored or summed) and, once the month is written, the opening of
/// the next one stored for it: the sums at S plus the lines from S up to N as they now stand.
class MonthCarry {
public:
    /// sumWhenMissing: read every earlier line when nothing is stored for S (the batch method
    /// needs no opening and then stores none).
    MonthCarry(const QDate& S, const QDate& E, bool sumWhenMissing)
        : m_S(S), m_N(E.addDays(1))
    {
        LockCostCarry(Db::main());
        m_prior = priorAt(S, sumWhenMissing, &m_stored);
        m_known = m_stored || sumWhenMissing;
    }
    const QDate& next() const { return m_N; }
    const Prior& prior() const { return m_prior; }

    /// After the month's lines were written (changed: some of them changed).
    void store(const MonthRows& rows, bool changed)
    {
        Db& db = Db::main();
        if (!changed) {
            // what is stored is still true; older openings are not kept
            db.exec(QStringLiteral("delete from cbqc where sdate<:s"), {{QStringLiteral("s"), m_S}});
            if (!m_known || db.scalar(QStringLiteral("select count(*) from cbqc where sdate=:n"), {{QStringLiteral("n"), m_N}}).toLongLong() > 0)
                return;
        } else if (m_known) {
            storePrior(m_S, m_prior);  // removed with the rest before the lines were written
        }
        if (!m_known)
            return;
        Prior next = m_prior;
        for (const QList<Line>* list : {&rows.lines, &rows.tail})
            for (const Line& l : *list)
                if (l.openingType >= 0 && !l.spnoNull)
                    addSums(&next, l.openingType, l.spno, l.sl, l.zhje, l.je, l.assigned ? l.newCbje : l.cbje);
        storePrior(m_N, next);
    }

private:
    QDate m_S;
    QDate m_N;
    Prior m_prior;
    bool m_stored = false;
    bool m_known = false;
};

/// Sets cbsl and cbje of every goods row: the given pairs, 0 for the rest. layer, when given,
/// sets qcsl and qcje of the goods it names. Only rows whose values change are written.
void writeGoods(const Goods& goods, const QHash<QString, Pair>& cb, const QHash<QString, Pair>* layer = nullptr)
{
    if (goods.uncodedNotZero)
        Db::main().exec(QStringLiteral("update goods set cbsl=0,cbje=0 where spno is null"));
    const QStringList key{QStringLiteral("spno text")};
    const QStringList cbColumns{QStringLiteral("cbsl double precision"), QStringLiteral("cbje double precision")};
    KeyedUpdate cbOnly(Db::main(), QStringLiteral("goods"), key, cbColumns);
    KeyedUpdate withLayer(Db::main(), QStringLiteral("goods"), key,
                          cbColumns + QStringList{QStringLiteral("qcsl double precision"), QStringLiteral("qcje double precision")});
    for (auto it = goods.stored.cbegin(); it != goods.stored.cend(); ++it) {
        const Pair c = cb.value(it.key());
        const auto q = layer ? layer->constFind(it.key()) : QHash<QString, Pair>::const_iterator();
        const bool hasLayer = layer && q != layer->cend();
        bool change = false;
        for (const StoredGoods& r : *it)
            change = change || differs(r.cbsl, r.cbslNull, c.sl) || differs(r.cbje, r.cbjeNull, c.je)
                || (hasLayer && (differs(r.qcsl, r.qcslNull, q->sl) || differs(r.qcje, r.qcjeNull, q->je)));
        if (!change)
            continue;
        if (hasLayer)
            withLayer.add({it.key(), c.sl, c.je, q->sl, q->je});
        else
            cbOnly.add({it.key(), c.sl, c.je});
    }
    cbOnly.finish();
    withLayer.finish();
}

/// Receipt unit price of a purchase line: after discount when Z = 1.
double receiptPrice(int Z, const Line& l) { return Z == 1 ? (1 - l.zkd / 100) * l.inprice : l.inprice; }

} // namespace

void CalcCostAverage(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    MonthCarry carry(S, E, true);
    const Opening opening = openingFrom(Z, carry.prior());
    MonthRows rows = monthLines(S, E, carry.next(), 0);
    QList<Line>& lines = rows.lines;
    const Goods goods = goodsRows();

    say(report, QStringLiteral("计算成本"));
    QHash<QString, Pair> cb = onHandAt(opening);
    addMonthReceipts(Z, lines, &cb);
    // one unit cost per goods item for the whole month: value over quantity, rounded
    QHash<QString, double> unit;
    for (Line& l : lines) {
        if (!isIssue(l.type) && l.type != 301)
            continue;
        if (!goods.contains(l.spno))
            continue;  // a line of goods without a goods row keeps its cost
        auto u = unit.constFind(l.spno);
        if (u == unit.cend()) {
            const Pair p = cb.value(l.spno);
            u = unit.insert(l.spno, std::abs(p.sl) < 0.001 ? 0.0 : RoundAmount(p.je / p.sl, 2));
        }
        l.newCbje = l.sl * *u;
        l.assigned = true;
    }
    closeMonth(lines, &cb);

    say(report, QStringLiteral("写回结果"));
    const bool changed = writeLines(lines, false);
    writeGoods(goods, cb);
    carry.store(rows, changed);
}

void CalcCostFifo(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    MonthCarry carry(S, E, true);
    const Opening opening = openingFrom(Z, carry.prior());
    MonthRows rows = monthLines(S, E, carry.next(), kDate);
    QList<Line>& lines = rows.lines;
    const Goods goods = goodsRows();

    say(report, QStringLiteral("计算成本"));
    const QHash<QString, Pair> atS = onHandAt(opening);
    // the opening layer: set from the balances, else kept, plus the lines before the month
    QHash<QString, Pair> layer;
    for (auto it = goods.first.cbegin(); it != goods.first.cend(); ++it) {
        const QString& spno = it.key();
        Pair p = opening.bala.contains(spno) ? opening.bala.value(spno) : Pair{it->qcsl, it->qcje};
        const auto prior = opening.prior.constFind(spno);
        if (prior != opening.prior.cend()) {
            p.sl += prior->sl;
            p.je += prior->je;
        }
        layer.insert(spno, p);
    }
    QHash<QString, Pair> layerWritten;  // the goods whose layer the calculation sets
    for (auto it = layer.cbegin(); it != layer.cend(); ++it)
        if (opening.bala.contains(it.key()) || opening.prior.contains(it.key()))
            layerWritten.insert(it.key(), *it);

    // every line of the month starts unconsumed and without cost
    QHash<QString, QList<int>> receipts;
    for (int i = 0; i < lines.size(); ++i) {
        lines[i].newCbje = 0;
        lines[i].newOutsl = 0;
        lines[i].assigned = true;
        if (isReceipt(lines[i].type))
            receipts[lines[i].spno] << i;
    }

    QHash<QString, int> cursor;
    for (Line& l : lines) {
        if (!isIssue(l.type) || !(l.sl > 0.001))
            continue;
        const bool hasGoods = goods.contains(l.spno);
        Pair* lay = hasGoods ? &layer[l.spno] : nullptr;
        const double A = lay ? lay->sl : 0.0;
        const double V = lay ? lay->je : 0.0;
        const double q = l.sl;
        if (A >= q) {
            const double u = V / A;
            l.newCbje = q * u;
            lay->sl -= q;
            lay->je -= q * u;
            layerWritten.insert(l.spno, *lay);
            continue;
        }
        if (lay) {
            *lay = Pair{};
            layerWritten.insert(l.spno, *lay);
        }
        double P = V;
        double Q = q - A;
        bool covered = false;
        bool walked = false;
        double lastW = 0;
        // receipts before the cursor are used up: a walk ends on the first one with quantity left
        const QList<int>& own = receipts[l.spno];
        int& at = cursor[l.spno];
        for (; at < own.size(); ++at) {
            Line& r = lines[own[at]];
            const double R = r.sl - r.newOutsl;
            if (!(std::abs(R) > 0.001))
                continue;
            const double W = receiptPrice(Z, r);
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
        }
        if (covered)
            l.newCbje = P;
        else  // stock went negative: the rest at the last price walked, or the layer's unit value
            l.newCbje = P + Q * (walked ? lastW : (A > 0 ? V / A : 0.0));
    }

    // customer returns come back at the latest receipt price of the month, else the average at S
    QHash<QString, int> latest;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& r = lines[i];
        if (!isReceipt(r.type) || !(r.sl > 0.001))
            continue;
        const auto it = latest.constFind(r.spno);
        if (it == latest.cend()) {
            latest.insert(r.spno, i);
            continue;
        }
        const Line& o = lines[*it];
        if (r.djdate > o.djdate || (r.djdate == o.djdate && (r.pid > o.pid || (r.pid == o.pid && r.xh > o.xh))))
            latest.insert(r.spno, i);
    }
    for (Line& l : lines) {
        if (!isIssue(l.type) || !(l.sl < -0.001))
            continue;
        double B = 0;
        const auto it = latest.constFind(l.spno);
        if (it != latest.cend()) {
            const Line& r = lines[*it];
            B = (1 - r.zkd / 100) * r.inprice;
        } else if (goods.contains(l.spno)) {
            const Pair p = atS.value(l.spno);
            if (std::abs(p.sl) > 0.001)
                B = RoundAmount(p.je / p.sl, 2);
        }
        l.newCbje = RoundAmount(l.sl * B, 2);
    }

    QHash<QString, Pair> cb = atS;
    addMonthReceipts(Z, lines, &cb);
    closeMonth(lines, &cb);

    say(report, QStringLiteral("写回结果"));
    const bool changed = writeLines(lines, true);
    writeGoods(goods, cb, &layerWritten);
    carry.store(rows, changed);
}

namespace {

/// Unit prices of the batches named by codes, as the batch method reads them.
QHash<QString, double> batchPrices(int Z, const QSet<QString>& codes)
{
    QHash<QString, double> price;
    if (codes.isEmpty())
        return price;
    TempRows t(Db::main(), QStringLiteral("zt_cost_batches"), {QStringLiteral("pccode text")}, {QStringLiteral("pccode")});
    for (const QString& c : codes)
        t.add({c});
    t.flush();
    for (Query q = Db::main().query(QStringLiteral("select b.pccode,b.qcsl,b.qcje from bala b join zt_cost_batches t on b.pccode=t.pccode "
                                             "where substr(b.pccode,1,3)='000'"));
         !q.eof(); q.next()) {
        if (price.contains(q.str(0)))
            continue;
        const double sl = q.num(1);
        price.insert(q.str(0), sl != 0 ? q.num(2) / sl : 0.0);
    }
    // the first line of the batch's document type (purchase lines with a positive quantity)
    for (Query q = Db::main().query(QStringLiteral("select d.pccode,m.djtype,d.sl,d.zhje,d.je,d.inprice from djd d "
                                             "join djm m on d.pid=m.pid join zt_cost_batches t on d.pccode=t.pccode "
                                             "where m.djtype=substr(d.pccode,1,3) and m.djtype in ('101','102','302') "
                                             "order by d.pid,d.xh"));
         !q.eof(); q.next()) {
        const QString code = q.str(0);
        if (price.contains(code))
            continue;
        if (q.str(1) == QLatin1String("302")) {
            price.insert(code, q.num(5));
            continue;
        }
        const double sl = q.num(2);
        if (!(sl > 0))
            continue;
        price.insert(code, (Z == 1 ? q.num(3) : q.num(4)) / sl);
    }
    return price;
}

/// The line takes stock out of a batch.
bool takesFromBatch(const Line& l)
{
    return isIssue(l.type) || l.type == 301 || ((isReceipt(l.type) || l.type == 302) && l.sl < 0);
}

} // namespace

void CalcCostBatch(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    MonthCarry carry(S, E, false);
    const QHash<QString, Pair> bala = balaSums();
    const Goods goods = goodsRows();
    MonthRows rows = monthLines(S, E, carry.next(), kBatch);
    QList<Line>& lines = rows.lines;
    QSet<QString> codes;
    for (const Line& l : lines)
        if (takesFromBatch(l)) {
            const QString origin = l.pccode.left(3);
            if (origin == QLatin1String("000") || isReceipt(origin.toInt()) || origin == QLatin1String("302"))
                codes.insert(l.pccode);
        }
    const QHash<QString, double> price = batchPrices(Z, codes);

    say(report, QStringLiteral("计算成本"));
    for (Line& l : lines) {
        if (takesFromBatch(l))
            l.newCbje = l.sl * price.value(l.pccode, 0.0);
        else if (l.type == 101 && l.sl >= 0)
            l.newCbje = Z == 1 ? l.zhje : l.je;
        else
            continue;
        l.assigned = true;
    }

    say(report, QStringLiteral("写回结果"));
    const bool changed = writeLines(lines, false);
    writeGoods(goods, bala);
    carry.store(rows, changed);
}

void CalcCost(int method, int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    switch (method) {
    case CostFifo:
        CalcCostFifo(Z, S, E, report);
        break;
    case CostBatch:
        CalcCostBatch(Z, S, E, report);
        break;
    default:
        CalcCostAverage(Z, S, E, report);
        break;
    }
}

} // namespace zova
