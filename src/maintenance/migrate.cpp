/*
 * Condenses each schema table into a row count and per-column sums, lines up two such lists table
 * by table, and copies whole books into an empty database. Copy refuses a source whose schema
 * differs or a target that already has tables. It then creates the schema, copies each table in
 * batched multi-row inserts, carries over the autonumber positions and commits.
 */
#include "maintenance/migrate.h"

#include "data/dbfiles.h"
#include "data/schema.h"

#include <cmath>

namespace zova::Migration {

namespace {

// Any type other than text, date and datetime is summed as a number; those three are measured by
// their total length instead.
bool numeric(ColType t) { return t != ColType::Text && t != ColType::Date && t != ColType::DateTime; }

/// Rows per insert statement: one round trip carries many rows.
constexpr int kRowsPerInsert = 200;

} // namespace

QList<TableFigures> Figures(Db& db)
{
    QList<TableFigures> out;
    for (const TableDef& t : SchemaTables()) {
        QStringList exprs{QStringLiteral("count(*)")};
        for (const ColumnDef& c : t.columns) {
            const QString col = QString::fromLatin1(c.name);
            exprs << (numeric(c.type) ? QStringLiteral("sum(coalesce(%1,0))").arg(col)
                                      : QStringLiteral("sum(length(coalesce(%1,'')))").arg(col));
        }
        // One statement per table: columns a (number) and b (text) give select
        // count(*),sum(coalesce(a,0)),sum(length(coalesce(b,''))) from t, and coalesce keeps an
        // all-null column at 0.
        Query q = db.query(QStringLiteral("select %1 from %2").arg(exprs.join(u','), t.name));
        TableFigures f;
        f.table = t.name;
        f.rows = q.integer(0);
        // Result column i holds the figure of schema column i-1, so sums[c] lines up with
        // t.columns[c].
        for (int i = 1; i < q.columnCount(); ++i)
            f.sums << q.num(i);
        out << f;
    }
    return out;
}

QStringList Compare(const QList<TableFigures>& from, const QList<TableFigures>& to, bool* equal)
{
    *equal = from.size() == to.size();
    QStringList lines;
    // Tables are paired by position, not by name; when the sizes differ the result is unequal and
    // the surplus tables get no line.
    for (int i = 0; i < from.size() && i < to.size(); ++i) {
        const TableFigures& a = from[i];
        const TableFigures& b = to[i];
        const TableDef* def = FindTable(a.table);
        QStringList differing;
        for (int c = 0; c < a.sums.size() && c < b.sums.size(); ++c) {
            // Relative tolerance with a floor of 1e-9: sums of 1e6 and 1e6+0.0005 differ by 5e-4,
            // which is under 1e-9*1e6 = 1e-3, so they count as equal.
            const double tolerance = 1e-9 * qMax(1.0, qMax(std::fabs(a.sums[c]), std::fabs(b.sums[c])));
            if (std::fabs(a.sums[c] - b.sums[c]) > tolerance)
                differing << QString::fromLatin1(def->columns[c].name);
        }
        const bool same = a.rows == b.rows && differing.isEmpty() && a.sums.size() == b.sums.size();
        *equal = *equal && same;
        QString line = QStringLiteral("表 %1: 行数 %2 / %3").arg(a.table).arg(a.rows).arg(b.rows);
        line += same ? QStringLiteral("，合计一致") : QStringLiteral("，不一致 ") + differing.join(u',');
        lines << line;
    }
    return lines;
}

QString Copy(Db& from, Db& to, const std::function<void(const QString&, qint64)>& progress)
{
    try {
        const QStringList diffs = CheckSchema(from);
        // Only the first schema difference is quoted.
        if (!diffs.isEmpty())
            return QStringLiteral("源数据库结构不符(") + diffs.first() + u')';
        if (!to.tables().isEmpty())
            return QStringLiteral("目标数据库中已有数据表，不会覆盖：") + to.config().database;

        // one read of the source: the copy is of one moment even while others keep working
        Transaction readTx(from);
        // The target's schema, rows and autonumber positions are committed together, and only
        // after every table has been copied.
        Transaction tx(to);
        for (const QString& s : SchemaStatements(to))
            to.exec(s);
        for (const TableDef& t : SchemaTables()) {
            QStringList cols;
            for (const ColumnDef& c : t.columns)
                cols << QString::fromLatin1(c.name);
            const QString head = QStringLiteral("insert into %1(%2) values ").arg(t.name, cols.join(u','));
            QStringList tuples;
            Params params;
            qint64 copied = 0;
            // Sends the gathered tuples as one insert. An empty batch sends nothing: with 400
            // rows, the flushes at 200 and 400 leave nothing for the final call.
            const auto flush = [&] {
                if (tuples.isEmpty())
                    return;
                to.exec(head + tuples.join(u','), params);
                tuples.clear();
                params.clear();
            };
            for (Query q = from.query(QStringLiteral("select %1 from %2").arg(cols.join(u','), t.name)); !q.eof(); q.next()) {
                QStringList marks;
                for (int c = 0; c < cols.size(); ++c) {
                    // Names are unique within one batch: the third row's second column is :v2_1.
                    // They restart after each flush because tuples is emptied.
                    const QString name = QStringLiteral("v%1_%2").arg(tuples.size()).arg(c);
                    marks << u':' + name;
                    params.insert(name, q.value(c));
                }
                tuples << u'(' + marks.join(u',') + u')';
                ++copied;
                if (tuples.size() == kRowsPerInsert)
                    flush();
            }
            flush();
            // Done after the rows, so the target's next autonumber continues where the source's
            // would.
            for (const ColumnDef& c : t.columns)
                if (c.type == ColType::Autonumber)
                    SetAutonumberPosition(to, t.name, QString::fromLatin1(c.name),
                                          AutonumberPosition(from, t.name, QString::fromLatin1(c.name)));
            if (progress)
                progress(t.name, copied);
        }
        // The target commits before the read transaction on the source ends.
        tx.commit();
        readTx.commit();
    } catch (const DbError& e) {
        // Only DbError becomes a failure text; other exceptions propagate.
        return QStringLiteral("迁移失败(") + e.message() + u')';
    }
    return {};
}

} // namespace zova::Migration
