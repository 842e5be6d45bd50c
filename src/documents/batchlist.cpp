/*
 * Lists the batches a document line may draw from and checks the row picked. BatchList gathers
 * opening batches from bala, then batch lines of receipts, stocktake gains and transfers in, each
 * with what is left of it, and sorts them oldest first. BatchPickFor turns a line into the list's
 * settings, and CheckBatchChoice applies them to the chosen row.
 */
#include "documents/batchlist.h"

#include "data/db.h"

#include <algorithm>

namespace zova {

QList<BatchRow> BatchList(const QString& ckno, const QString& spno, bool includeUsedUp)
{
    Db& db = Db::main();
    const Params p{{QStringLiteral("ck"), ckno}, {QStringLiteral("sp"), spno}};
    QList<BatchRow> out;
    // What is left of an opening batch is its opening quantity less what went out of it, with NULL
    // counting as 0.
    const QString openingLeft = QStringLiteral("coalesce(qcsl,0)-coalesce(outsl,0)");
    QString sql = QStringLiteral("select pccode,%1 as kysl from bala where ckno=:ck and spno=:sp and pccode<>''").arg(openingLeft);
    if (!includeUsedUp)
        sql += QStringLiteral(" and %1>0.001").arg(openingLeft);
    for (Query q = db.query(sql + QStringLiteral(" order by pccode"), p); !q.eof(); q.next())
        out << BatchRow{QStringLiteral("期初"), q.str(0), QString(), q.num(1), 0, 0};

    const QString lineLeft = QStringLiteral("coalesce(d.sl,0)-coalesce(d.outsl,0)");
    struct Source {
        const char* type;
        const char* types;
        const char* warehouse;
        const char* extra;
    };
    // Transfers in (301) match the warehouse on m.ckno2 and the others on m.ckno1. Only stocktake
    // lines with a positive quantity count as batches.
    const Source sources[] = {
        {"入库", "'101','102'", "m.ckno1", ""},
        {"盘盈", "'302'", "m.ckno1", " and d.sl>0.001"},
        {"调入", "'301'", "m.ckno2", ""},
    };
    for (const Source& s : sources) {
        QString q = QStringLiteral("select d.pccode,m.djdate,d.pid,d.xh,%1 as kysl from djd d,djm m "
                                   "where d.pid=m.pid and m.djtype in (%2) and %3=:ck and d.spno=:sp and d.pccode<>''%4")
                        .arg(lineLeft, QString::fromLatin1(s.types), QString::fromLatin1(s.warehouse), QString::fromLatin1(s.extra));
        if (!includeUsedUp)
            q += QStringLiteral(" and %1>0.001").arg(lineLeft);
        for (Query r = db.query(q + QStringLiteral(" order by d.pid,d.xh"), p); !r.eof(); r.next())
            out << BatchRow{QString::fromUtf8(s.type), r.str(0), r.str(1), r.num(4), r.integer(2), r.integer(3)};
    }
    // oldest first; opening batches (no date) before everything; ties keep their order
    std::stable_sort(out.begin(), out.end(), [](const BatchRow& a, const BatchRow& b) {
        // Dates are "yyyy-MM-dd" text, so comparing them as text orders them by date.
        if (a.djdate.isEmpty() != b.djdate.isEmpty())
            return a.djdate.isEmpty();
        return a.djdate < b.djdate;
    });
    return out;
}

BatchPick BatchPickFor(const QString& djtype, const QString& ckno, const QString& spno, double sl)
{
    // By default the line's own quantity is required, and used-up batches are listed only when sl
    // is negative. For 101 and 102 the sign flips: sl -5 requires 5.
    BatchPick p{ckno, spno, sl, sl < 0, QString()};
    if (djtype == QLatin1String("101") || djtype == QLatin1String("102")) {
        p.required = -sl;
        p.includeUsedUp = false;
        p.djtype = QStringLiteral("101");
    } else if (djtype == QLatin1String("302")) {
        p.includeUsedUp = false;
    }
    return p;
}

QString CheckBatchChoice(const QList<BatchRow>& list, int row, double required, bool includeUsedUp, const QString& djtype)
{
    if (row < 0 || row >= list.size())
        return {};
    if (!includeUsedUp && required - list[row].kysl > 0.001)
        return QStringLiteral("可用量不足");
    // A line that takes stock (required >= 0) must use the first, oldest row unless djtype is
    // "101". For example, row 2 with required 3 is refused.
    if (row != 0 && required >= 0 && djtype != QLatin1String("101"))
        return QStringLiteral("只能选择第一行批次");
    return {};
}

} // namespace zova
