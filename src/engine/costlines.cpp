/*
 * Reads the lines of the documents dated from S up to the day before N, each with its document
 * type's cost role, its goods code and the columns the method asks for. The lines are put in
 * document and line order, and those dated after E are split off into the tail. LineChanged and
 * WriteLines then write back only the lines a method assigned whose new cost or consumed quantity
 * differs from what is stored. The update finds the rows by their row id.
 */
#include "engine/costmonth.h"

#include "data/bulkrows.h"
#include "data/db.h"

#include <algorithm>

namespace zova::cost {

namespace {

/// The row of a document type read as bytes, looked up once per run of lines of one type (the
/// lines of a document come together).
class TypeOf {
public:
    const DocTypeInfo* operator()(QByteArrayView djtype)
    {
        // The last type asked for is cached, so a run of lines of one type costs one lookup; a
        // missing type, or one not of master-and-lines tables, is cached as nullptr too.
        if (m_known && djtype == QByteArrayView(m_bytes))
            return m_type;
        m_bytes = djtype.toByteArray();
        m_known = true;
        const DocTypeInfo* t = FindDocType(djtype);
        m_type = t && t->tables == DocTables::MasterAndLines ? t : nullptr;
        return m_type;
    }

private:
    QByteArray m_bytes;
    const DocTypeInfo* m_type = nullptr;
    bool m_known = false;
};

} // namespace

MonthLines ReadMonthLines(Db& db, TextCodes& codes, const QDate& S, const QDate& E, const QDate& N, int columns)
{
    QList<Line> lines;
    // only the columns the method reads; sorted here rather than by the engine: the sort of the
    // whole rows costs it more
    QString select = QStringLiteral("select m.djtype,d.pid,d.xh,d.spno,d.sl,d.je,d.zhje,d.cbje,case when m.djdate<=:e then 1 else 0 end,")
                     + RowIdSelect(db, QStringLiteral("d"));
    if (columns & kReceiptColumns)
        select += QStringLiteral(",m.djdate,d.inprice,d.zkd,d.outsl");
    else if (columns & kBatchColumn)
        select += QStringLiteral(",d.pccode");
    TypeOf typeOf;
    RowReader q(db, select + QStringLiteral(" from djm m join djd d on d.pid=m.pid where m.djdate>=:s and m.djdate<:n"),
                {{QStringLiteral("s"), S}, {QStringLiteral("e"), E}, {QStringLiteral("n"), N}});
    while (q.next()) {
        Line& l = lines.emplace_back();
        // A null or unknown type leaves the role None and openingType -1, so neither the method
        // nor the opening carry counts the line.
        if (!q.isNull(0) && (l.type = typeOf(q.utf8(0)))) {
            l.role = l.type->cost;
            l.openingType = int(CostOpeningTypes().indexOf(l.type));
        }
        l.pid = q.integer(1);
        l.xh = q.integer(2);
        l.spnoNull = q.isNull(3);
        l.code = codes.of(q.utf8(3));
        l.sl = q.num(4);
        l.je = q.num(5);
        l.zhje = q.num(6);
        l.cbje = q.num(7, &l.cbjeNull);
        // The flag is 1 for dates up to E; later lines, before N, go to the tail below.
        l.inMonth = q.integer(8) != 0;
        l.id = q.integer(9);
        if (columns & kReceiptColumns) {
            if (IsReceipt(l))  // only receipts are ordered by their date
                l.djdate = q.str(10);
            l.inprice = q.num(11);
            l.zkd = q.num(12);
            l.outsl = q.num(13, &l.outslNull);
        } else if (columns & kBatchColumn) {
            l.pccode = q.str(10);
        }
        // New values start at the stored ones, so a method that sets only the cost keeps outsl as
        // it was.
        l.newCbje = l.cbje;
        l.newOutsl = l.outsl;
    }
    const auto byLine = [](const Line& a, const Line& b) { return a.pid != b.pid ? a.pid < b.pid : a.xh < b.xh; };
    // The sort is skipped when the engine already returned the rows in pid, xh order.
    if (!std::is_sorted(lines.cbegin(), lines.cend(), byLine))
        std::sort(lines.begin(), lines.end(), byLine);
    MonthLines rows;
    // When no line falls after E, the list moves whole without copying and the tail stays empty.
    if (std::all_of(lines.cbegin(), lines.cend(), [](const Line& l) { return l.inMonth; })) {
        rows.lines = std::move(lines);
        return rows;
    }
    for (Line& l : lines)
        (l.inMonth ? rows.lines : rows.tail) << l;
    return rows;
}

bool LineChanged(const Line& l, bool outsl)
{
    // Unassigned lines are never written; a stored NULL always differs, so a NULL cbje costed 0 is
    // written.
    return l.assigned && (Differs(l.cbje, l.cbjeNull, l.newCbje) || (outsl && Differs(l.outsl, l.outslNull, l.newOutsl)));
}

void WriteLines(Db& db, const QList<Line>& lines, bool outsl)
{
    QStringList values{QStringLiteral("cbje double precision")};
    if (outsl)
        values << QStringLiteral("outsl double precision");
    KeyedUpdate update(db, QStringLiteral("djd"), {QStringLiteral("pid integer"), QStringLiteral("xh integer")}, values,
                       KeyedUpdate::ByRowId);
    for (const Line& l : lines) {
        if (!LineChanged(l, outsl))
            continue;
        QVariantList row{l.pid, l.xh, l.newCbje};
        if (outsl)
            row << l.newOutsl;
        update.add(l.id, row);
    }
    // Sends the rows added above; nothing before this call is guaranteed written.
    update.finish();
}

} // namespace zova::cost
