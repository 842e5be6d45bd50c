#include "engine/costmonth.h"

#include "data/bulkrows.h"
#include "data/db.h"

namespace zova::cost {

namespace {

int openingTypeIndex(QByteArrayView djtype)
{
    const QList<const DocTypeInfo*>& types = CostOpeningTypes();
    for (int i = 0; i < kOpeningTypeCount; ++i)
        if (djtype == QByteArrayView(types[i]->djtype))
            return i;
    return -1;
}

/// The opening types as an SQL list ('101','102' …).
QString openingTypeList()
{
    QStringList codes;
    for (const DocTypeInfo* t : CostOpeningTypes())
        codes << u'\'' + QLatin1String(t->djtype) + u'\'';
    return codes.join(u',');
}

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

/// Adds rows of (djtype, spno, sl, zhje, je, cbje) to the sums; false when there was none.
bool addRows(RowReader& q, TextCodes& codes, Prior* prior)
{
    bool any = false;
    while (q.next()) {
        const int t = q.isNull(0) ? -1 : openingTypeIndex(q.utf8(0));
        if (t < 0 || q.isNull(1))
            continue;
        addSums(prior, t, codes.of(q.utf8(1)), q.num(2), q.num(3), q.num(4), q.num(5));
        any = true;
    }
    return any;
}

void storePrior(Db& db, const TextCodes& codes, const QDate& date, const Prior& prior)
{
    BulkInsert rows(db, QStringLiteral("cbqc"),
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

} // namespace

MonthCarry::MonthCarry(Db& db, TextCodes& codes, const QDate& S, bool sumWhenMissing)
    : m_db(db), m_codes(codes), m_lastS(S), m_S(S)
{
    Q_ASSERT(CostOpeningTypes().size() == kOpeningTypeCount);
    // summed here: the engine's grouping sorts the rows first, which costs more than the sums
    for (RowReader q(db, QStringLiteral("select spno,qcsl,qcje from bala")); q.next();)
        if (!q.isNull(0)) {
            Pair& p = m_bala[codes.of(q.utf8(0))];
            p.sl += q.num(1);
            p.je += q.num(2);
        }
    RowReader stored(db, QStringLiteral("select djtype,spno,sl,zhje,je,cbje from cbqc where sdate=:s"), {{QStringLiteral("s"), S}});
    m_known = addRows(stored, codes, &m_prior);
    if (m_known || !sumWhenMissing)
        return;
    // every earlier line summed here by type and goods item (the engine's grouping sorts them
    // all first); by the index of dates: "||''" keeps the engine off the index of types
    RowReader earlier(db,
                      QStringLiteral("select m.djtype,d.spno,d.sl,d.zhje,d.je,d.cbje from djm m join djd d on d.pid=m.pid "
                                     "where m.djtype||'' in (%1) and m.djdate<:s")
                          .arg(openingTypeList()),
                      {{QStringLiteral("s"), S}});
    addRows(earlier, codes, &m_prior);
    m_known = true;
}

Opening MonthCarry::opening(int Z) const
{
    Opening o;
    o.bala = m_bala;
    for (int c = 0; c < m_prior.end(); ++c) {
        const PriorSums* it = m_prior.find(c);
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

void MonthCarry::advance(const MonthLines& rows, const QDate& N)
{
    m_lastS = m_S;
    m_S = N;
    if (!m_known)
        return;
    m_lastPrior = m_prior;
    for (const QList<Line>* list : {&rows.lines, &rows.tail})
        for (const Line& l : *list)
            if (l.openingType >= 0 && !l.spnoNull)
                addSums(&m_prior, l.openingType, l.code, l.sl, l.zhje, l.je, l.assigned ? l.newCbje : l.cbje);
}

void MonthCarry::store(bool changed)
{
    const auto stored = [&](const QDate& d) {
        return m_db.scalar(QStringLiteral("select count(*) from cbqc where sdate=:d"), {{QStringLiteral("d"), d}}).toLongLong() > 0;
    };
    if (!changed) {
        // what is stored is still true; older openings are not kept
        m_db.exec(QStringLiteral("delete from cbqc where sdate<:s"), {{QStringLiteral("s"), m_lastS}});
        if (!m_known)
            return;
        // the last month's own opening: stored for its first day, or carried in memory to it
        if (m_lastS != m_S && !stored(m_lastS))
            storePrior(m_db, m_codes, m_lastS, m_lastPrior);
        if (!stored(m_S))
            storePrior(m_db, m_codes, m_S, m_prior);
        return;
    }
    if (!m_known)
        return;
    // removed with the rest before the lines were written
    storePrior(m_db, m_codes, m_lastS, m_lastPrior);
    storePrior(m_db, m_codes, m_S, m_prior);
}

ByCode<Pair> OnHandAt(const Opening& o)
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

} // namespace zova::cost
