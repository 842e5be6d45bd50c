#include "engine/costing.h"

#include "base/utils.h"
#include "data/bulkrows.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "data/schema.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zova {

namespace {

/// Goods codes of one calculation: everything kept per goods item sits in plain arrays by their
/// numbers. A NULL code counts as the empty one, as it did when the sums were keyed by text.
using Codes = TextCodes;

/// Values kept per goods code (those given apart from the rest).
template <class T>
class ByCode {
public:
    T& operator[](int code)
    {
        if (code >= int(m_has.size())) {
            m_has.resize(size_t(code) + 1);
            m_v.resize(size_t(code) + 1);
        }
        m_has[size_t(code)] = 1;
        return m_v[size_t(code)];
    }
    bool contains(int code) const { return code >= 0 && code < int(m_has.size()) && m_has[size_t(code)]; }
    const T* find(int code) const { return contains(code) ? &m_v[size_t(code)] : nullptr; }
    T value(int code) const { return contains(code) ? m_v[size_t(code)] : T(); }
    /// One past the largest code given: iterate with contains().
    int end() const { return int(m_has.size()); }

private:
    std::vector<T> m_v;
    std::vector<char> m_has;
};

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
    const DocTypeInfo* info = nullptr;  ///< the type's row in the type table
    CostRole role = CostRole::None;     ///< what the type's lines do to the cost
    int openingType = -1;  ///< index of djtype in CostOpeningTypes(), -1 when the opening does not sum it
    bool inMonth = true;   ///< dated from S to E (false: after E but before the next month's start)
    bool spnoNull = false;
    int code = 0;          ///< of spno in the calculation's Codes
    QString djdate;
    double sl = 0, je = 0, zhje = 0, inprice = 0, zkd = 0;
    double cbje = 0, outsl = 0;    ///< as stored
    bool cbjeNull = true, outslNull = true;
    QString pccode;
    double newCbje = 0, newOutsl = 0;  ///< as calculated
    bool assigned = false;             ///< the method gave the line its values
};

} // namespace
} // namespace zova
// moved in memory as it stands when the list of a month's lines grows
Q_DECLARE_TYPEINFO(zova::Line, Q_RELOCATABLE_TYPE);
namespace zova {
namespace {

bool isIssue(const Line& l) { return l.role == CostRole::Issue; }
bool isReceipt(const Line& l) { return l.role == CostRole::Receipt; }

/// Document types whose lines before a month make its opening (CostOpeningTypes(), in the order
/// of TypeSums).
constexpr int kOpeningTypeCount = 6;

int openingTypeIndex(QByteArrayView djtype)
{
    const QList<const DocTypeInfo*>& types = CostOpeningTypes();
    for (int i = 0; i < kOpeningTypeCount; ++i)
        if (djtype == QByteArrayView(types[i]->djtype))
            return i;
    return -1;
}

int openingTypeIndex(const DocTypeInfo* type) { return int(CostOpeningTypes().indexOf(type)); }

/// The opening types as an SQL list ('101','102' …).
QString openingTypeList()
{
    QStringList codes;
    for (const DocTypeInfo* t : CostOpeningTypes())
        codes << u'\'' + QLatin1String(t->djtype) + u'\'';
    return codes.join(u',');
}

/// The lines of the documents dated from S to E in the order of documents and lines, and those
/// dated after E but before the next month's start N (a date with more than the day in it), which
/// the month does not cost but the opening of the next month sums.
struct MonthRows {
    QList<Line> lines;
    QList<Line> tail;
};

/// What a method reads of a line beyond what every method needs: the date, prices and consumed
/// quantity (FIFO), the batch code (batch).
enum LineColumns { kFifo = 1, kBatch = 2 };

MonthRows monthLines(Codes& codes, const QDate& S, const QDate& E, const QDate& N, int columns)
{
    QList<Line> lines;
    // only the columns the method reads; sorted here rather than by the engine: the sort of the
    // whole rows costs it more
    QString select = QStringLiteral("select m.djtype,d.pid,d.xh,d.spno,d.sl,d.je,d.zhje,d.cbje,case when m.djdate<=:e then 1 else 0 end");
    if (columns & kFifo)
        select += QStringLiteral(",m.djdate,d.inprice,d.zkd,d.outsl");
    else if (columns & kBatch)
        select += QStringLiteral(",d.pccode");
    RowReader q(Db::main(), select + QStringLiteral(" from djm m join djd d on d.pid=m.pid where m.djdate>=:s and m.djdate<:n"),
                {{QStringLiteral("s"), S}, {QStringLiteral("e"), E}, {QStringLiteral("n"), N}});
    while (q.next()) {
        Line& l = lines.emplace_back();
        const DocTypeInfo* type = q.isNull(0) ? nullptr : FindDocType(q.utf8(0));
        if (type && type->tables == DocTables::MasterAndLines) {
            l.type = DocTypeNumber(type);
            l.info = type;
            l.role = type->cost;
            l.openingType = openingTypeIndex(type);
        }
        l.pid = q.integer(1);
        l.xh = q.integer(2);
        l.spnoNull = q.isNull(3);
        l.code = codes.of(q.utf8(3));
        l.sl = q.num(4);
        l.je = q.num(5);
        l.zhje = q.num(6);
        l.cbje = q.num(7, &l.cbjeNull);
        l.inMonth = q.integer(8) != 0;
        if (columns & kFifo) {
            if (isReceipt(l))  // only receipts are ordered by their date
                l.djdate = q.str(9);
            l.inprice = q.num(10);
            l.zkd = q.num(11);
            l.outsl = q.num(12, &l.outslNull);
        } else if (columns & kBatch) {
            l.pccode = q.str(9);
        }
        l.newCbje = l.cbje;
        l.newOutsl = l.outsl;
    }
    const auto byLine = [](const Line& a, const Line& b) { return a.pid != b.pid ? a.pid < b.pid : a.xh < b.xh; };
    if (!std::is_sorted(lines.cbegin(), lines.cend(), byLine))
        std::sort(lines.begin(), lines.end(), byLine);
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
using Prior = ByCode<PriorSums>;

void addSums(Prior* prior, int type, int code, double sl, double zhje, double je, double cbje)
{
    PriorSums& p = (*prior)[code];
    TypeSums& s = p.t[type];
    s.sl += sl;
    s.zhje += zhje;
    s.je += je;
    s.cbje += cbje;
    p.present |= quint8(1u << type);
}

/// The opening sums at S: stored ones when the books hold them for S, else the grouped read of
/// every line before S. *stored tells which.
Prior priorAt(Codes& codes, const QDate& S, bool computeWhenMissing, bool* stored)
{
    Q_ASSERT(CostOpeningTypes().size() == kOpeningTypeCount);
    Prior prior;
    *stored = false;
    for (RowReader q(Db::main(), QStringLiteral("select djtype,spno,sl,zhje,je,cbje from cbqc where sdate=:s"), {{QStringLiteral("s"), S}});
         q.next();) {
        const int t = q.isNull(0) ? -1 : openingTypeIndex(q.utf8(0));
        if (t < 0 || q.isNull(1))
            continue;
        addSums(&prior, t, codes.of(q.utf8(1)), q.num(2), q.num(3), q.num(4), q.num(5));
        *stored = true;
    }
    if (*stored || !computeWhenMissing)
        return prior;
    // every earlier line summed here by type and goods item (the engine's grouping sorts them
    // all first); by the index of dates: "||''" keeps the engine off the index of types
    for (RowReader q(Db::main(), QStringLiteral("select m.djtype,d.spno,d.sl,d.zhje,d.je,d.cbje "
                                          "from djm m join djd d on d.pid=m.pid "
                                          "where m.djtype||'' in (%1) and m.djdate<:s").arg(openingTypeList()),
                     {{QStringLiteral("s"), S}});
         q.next();) {
        const int t = q.isNull(0) ? -1 : openingTypeIndex(q.utf8(0));
        if (t < 0 || q.isNull(1))
            continue;
        addSums(&prior, t, codes.of(q.utf8(1)), q.num(2), q.num(3), q.num(4), q.num(5));
    }
    return prior;
}

/// What the goods rows start from: the opening balances of the warehouses, and the lines before
/// the month (receipts at their receipt value, cost adjustments, issues at their stored cost).
struct Opening {
    ByCode<Pair> bala;   ///< goods with balance rows
    ByCode<Pair> prior;  ///< goods with lines before the month
};

ByCode<Pair> balaSums(Codes& codes)
{
    ByCode<Pair> sums;
    // summed here: the engine's grouping sorts the rows first, which costs more than the sums
    for (RowReader q(Db::main(), QStringLiteral("select spno,qcsl,qcje from bala")); q.next();)
        if (!q.isNull(0)) {
            Pair& p = sums[codes.of(q.utf8(0))];
            p.sl += q.num(1);
            p.je += q.num(2);
        }
    return sums;
}

Opening openingFrom(Codes& codes, int Z, const Prior& prior)
{
    Opening o;
    o.bala = balaSums(codes);
    for (int c = 0; c < prior.end(); ++c) {
        const PriorSums* it = prior.find(c);
        if (!it)
            continue;
        Pair& p = o.prior[c];
        for (int i = 0; i < kOpeningTypeCount; ++i) {
            if (!(it->present & (1u << i)))
                continue;
            const TypeSums& s = it->t[i];
            const CostRole role = CostOpeningTypes()[i]->cost;
            if (role == CostRole::Receipt) {
                p.sl += s.sl;
                p.je += Z == 1 ? s.zhje : s.je;
            } else if (role == CostRole::StockAdjust) {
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
ByCode<Pair> onHandAt(const Opening& o)
{
    ByCode<Pair> cb = o.bala;
    for (int c = 0; c < o.prior.end(); ++c)
        if (const Pair* it = o.prior.find(c)) {
            Pair& p = cb[c];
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
    ByCode<GoodsRow> first;                ///< by code, its first row
    ByCode<QList<StoredGoods>> stored;     ///< by code, every row
    bool uncodedNotZero = false;           ///< a row without a code holds cbsl or cbje other than 0
    bool contains(int code) const { return first.contains(code); }
};
Goods goodsRows(Codes& codes)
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
        const int code = codes.of(q.utf8(0));
        if (!g.first.contains(code))
            g.first[code] = GoodsRow{r.qcsl, r.qcje};
        g.stored[code] << r;
    }
    return g;
}

/// Adds the month's receipts (at their receipt value) to the quantities and values on hand.
void addMonthReceipts(int Z, const QList<Line>& lines, ByCode<Pair>* cb)
{
    for (const Line& l : lines)
        if (isReceipt(l)) {
            Pair& p = (*cb)[l.code];
            p.sl += l.sl;
            p.je += Z == 1 ? l.zhje : l.je;
        }
}

/// Adds the month's stock cost adjustments and takes away its issues at their new cost.
void closeMonth(const QList<Line>& lines, ByCode<Pair>* cb)
{
    for (const Line& l : lines) {
        if (l.role == CostRole::StockAdjust) {
            Pair& p = (*cb)[l.code];
            p.sl += l.sl;
            p.je += l.je;
        } else if (isIssue(l)) {
            Pair& p = (*cb)[l.code];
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
    // on PostgreSQL emptied at once: rows deleted by this transaction stay in the table until it
    // ends, and the trigger of every line written next would step over all of them
    Db::main().truncate(QStringLiteral("cbqc"));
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

void storePrior(const Codes& codes, const QDate& date, const Prior& prior)
{
    BulkInsert rows(Db::main(), QStringLiteral("cbqc"),
                    {QStringLiteral("sdate"), QStringLiteral("djtype"), QStringLiteral("spno"), QStringLiteral("sl"),
                     QStringLiteral("zhje"), QStringLiteral("je"), QStringLiteral("cbje")});
    const QString d = DateText(date);
    for (int c = 0; c < prior.end(); ++c) {
        const PriorSums* it = prior.find(c);
        if (!it)
            continue;
        for (int i = 0; i < kOpeningTypeCount; ++i)
            if (it->present & (1u << i)) {
                const TypeSums& s = it->t[i];
                rows.add({d, QLatin1String(CostOpeningTypes()[i]->djtype), codes.name(c), s.sl, s.zhje, s.je, s.cbje});
            }
    }
    rows.flush();
}

/// The opening of the month (stored or summed) and, once the month is written, the opening of
/// the next one stored for it: the sums at S plus the lines from S up to N as they now stand.
class MonthCarry {
public:
    /// sumWhenMissing: read every earlier line when nothing is stored for S (the batch method
    /// needs no opening and then stores none).
    MonthCarry(Codes& codes, const QDate& S, const QDate& E, bool sumWhenMissing)
        : m_codes(codes), m_S(S), m_N(E.addDays(1))
    {
        HoldDocuments(Db::main());
        m_prior = priorAt(codes, S, sumWhenMissing, &m_stored);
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
            storePrior(m_codes, m_S, m_prior);  // removed with the rest before the lines were written
        }
        if (!m_known)
            return;
        Prior next = m_prior;
        for (const QList<Line>* list : {&rows.lines, &rows.tail})
            for (const Line& l : *list)
                if (l.openingType >= 0 && !l.spnoNull)
                    addSums(&next, l.openingType, l.code, l.sl, l.zhje, l.je, l.assigned ? l.newCbje : l.cbje);
        storePrior(m_codes, m_N, next);
    }

private:
    const Codes& m_codes;
    QDate m_S;
    QDate m_N;
    Prior m_prior;
    bool m_stored = false;
    bool m_known = false;
};

/// Sets cbsl and cbje of every goods row: the given pairs, 0 for the rest. layer, when given,
/// sets qcsl and qcje of the goods it names. Only rows whose values change are written.
void writeGoods(const Codes& codes, const Goods& goods, const ByCode<Pair>& cb, const ByCode<Pair>* layer = nullptr)
{
    if (goods.uncodedNotZero)
        Db::main().exec(QStringLiteral("update goods set cbsl=0,cbje=0 where spno is null"));
    const QStringList key{QStringLiteral("spno text")};
    const QStringList cbColumns{QStringLiteral("cbsl double precision"), QStringLiteral("cbje double precision")};
    KeyedUpdate cbOnly(Db::main(), QStringLiteral("goods"), key, cbColumns);
    KeyedUpdate withLayer(Db::main(), QStringLiteral("goods"), key,
                          cbColumns + QStringList{QStringLiteral("qcsl double precision"), QStringLiteral("qcje double precision")});
    for (int code = 0; code < goods.stored.end(); ++code) {
        const QList<StoredGoods>* rows = goods.stored.find(code);
        if (!rows)
            continue;
        const Pair c = cb.value(code);
        const Pair* q = layer ? layer->find(code) : nullptr;
        bool change = false;
        for (const StoredGoods& r : *rows)
            change = change || differs(r.cbsl, r.cbslNull, c.sl) || differs(r.cbje, r.cbjeNull, c.je)
                || (q && (differs(r.qcsl, r.qcslNull, q->sl) || differs(r.qcje, r.qcjeNull, q->je)));
        if (!change)
            continue;
        if (q)
            withLayer.add({codes.name(code), c.sl, c.je, q->sl, q->je});
        else
            cbOnly.add({codes.name(code), c.sl, c.je});
    }
    cbOnly.finish();
    withLayer.finish();
}

/// Receipt unit price of a purchase line: after discount when Z = 1.
double receiptPrice(int Z, const Line& l) { return Z == 1 ? (1 - l.zkd / 100) * l.inprice : l.inprice; }

} // namespace

bool NoQuantity(double quantity) { return std::abs(quantity) < 0.0005; }

bool NoValue(double value) { return std::abs(value) < 0.005; }

double UnitCost(double value, double quantity)
{
    return RoundAmount(RoundAmount(value, 6) / quantity, 2);
}

void CalcCostAverage(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    Codes codes;
    MonthCarry carry(codes, S, E, true);
    const Opening opening = openingFrom(codes, Z, carry.prior());
    MonthRows rows = monthLines(codes, S, E, carry.next(), 0);
    QList<Line>& lines = rows.lines;
    const Goods goods = goodsRows(codes);

    say(report, QStringLiteral("计算成本"));
    ByCode<Pair> cb = onHandAt(opening);
    addMonthReceipts(Z, lines, &cb);
    // one unit cost per goods item for the whole month: value over quantity, rounded
    ByCode<double> unit;
    for (Line& l : lines) {
        if (l.role != CostRole::Issue && l.role != CostRole::Transfer)
            continue;
        if (!goods.contains(l.code))
            continue;  // a line of goods without a goods row keeps its cost
        if (!unit.contains(l.code)) {
            const Pair p = cb.value(l.code);
            unit[l.code] = std::abs(p.sl) < 0.001 ? 0.0 : UnitCost(p.je, p.sl);
        }
        l.newCbje = l.sl * *unit.find(l.code);
        l.assigned = true;
    }
    closeMonth(lines, &cb);

    say(report, QStringLiteral("写回结果"));
    const bool changed = writeLines(lines, false);
    writeGoods(codes, goods, cb);
    carry.store(rows, changed);
}

void CalcCostFifo(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    Codes codes;
    MonthCarry carry(codes, S, E, true);
    const Opening opening = openingFrom(codes, Z, carry.prior());
    MonthRows rows = monthLines(codes, S, E, carry.next(), kFifo);
    QList<Line>& lines = rows.lines;
    const Goods goods = goodsRows(codes);

    say(report, QStringLiteral("计算成本"));
    const ByCode<Pair> atS = onHandAt(opening);
    // the opening layer: set from the balances, else kept, plus the lines before the month
    ByCode<Pair> layer;
    ByCode<Pair> layerWritten;  // the goods whose layer the calculation sets
    for (int code = 0; code < goods.first.end(); ++code) {
        const GoodsRow* g = goods.first.find(code);
        if (!g)
            continue;
        const Pair* bala = opening.bala.find(code);
        Pair p = bala ? *bala : Pair{g->qcsl, g->qcje};
        const Pair* prior = opening.prior.find(code);
        if (prior) {
            p.sl += prior->sl;
            p.je += prior->je;
        }
        layer[code] = p;
        if (bala || prior)
            layerWritten[code] = p;
    }

    // every line of the month starts unconsumed and without cost
    ByCode<QList<int>> receipts;
    for (int i = 0; i < lines.size(); ++i) {
        lines[i].newCbje = 0;
        lines[i].newOutsl = 0;
        lines[i].assigned = true;
        if (isReceipt(lines[i]))
            receipts[lines[i].code] << i;
    }

    ByCode<int> cursor;
    for (Line& l : lines) {
        if (!isIssue(l) || !(l.sl > 0.001))
            continue;
        const bool hasGoods = goods.contains(l.code);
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
            layerWritten[l.code] = *lay;
            continue;
        }
        if (lay) {
            *lay = Pair{};
            layerWritten[l.code] = *lay;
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

    // customer returns come back at the latest receipt price of the month, else the average at S
    ByCode<int> latest;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& r = lines[i];
        if (!isReceipt(r) || !(r.sl > 0.001))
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
    for (Line& l : lines) {
        if (!isIssue(l) || !(l.sl < -0.001))
            continue;
        double B = 0;
        if (const int* it = latest.find(l.code)) {
            const Line& r = lines[*it];
            B = (1 - r.zkd / 100) * r.inprice;
        } else if (goods.contains(l.code)) {
            const Pair p = atS.value(l.code);
            if (std::abs(p.sl) > 0.001)
                B = UnitCost(p.je, p.sl);
        }
        l.newCbje = RoundAmount(l.sl * B, 2);
    }

    ByCode<Pair> cb = atS;
    addMonthReceipts(Z, lines, &cb);
    closeMonth(lines, &cb);

    say(report, QStringLiteral("写回结果"));
    const bool changed = writeLines(lines, true);
    writeGoods(codes, goods, cb, &layerWritten);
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
bool takesFromBatch(const Line& l) { return TakesFromBatch(l.info, l.sl); }

} // namespace

void CalcCostBatch(int Z, const QDate& S, const QDate& E, const StepReporter& report)
{
    say(report, QStringLiteral("读取单据"));
    Codes codes;
    MonthCarry carry(codes, S, E, false);
    const ByCode<Pair> bala = balaSums(codes);
    const Goods goods = goodsRows(codes);
    MonthRows rows = monthLines(codes, S, E, carry.next(), kBatch);
    QList<Line>& lines = rows.lines;
    QSet<QString> batches;
    for (const Line& l : lines)
        if (takesFromBatch(l)) {
            const QString origin = l.pccode.left(3);
            const DocTypeInfo* made = FindDocType(origin);
            if (origin == QLatin1String("000") || (made && (made->cost == CostRole::Receipt || made->cost == CostRole::Stocktake)))
                batches.insert(l.pccode);
        }
    const QHash<QString, double> price = batchPrices(Z, batches);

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
    writeGoods(codes, goods, bala);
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
