#include "data/bulkrows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zova {

namespace {
// rows of one insert: well under the bound-value limits of both engines
constexpr int kChunkRows = 16;
}

TempRows::TempRows(Db& db, const QString& name, const QStringList& columns, const QStringList& key)
    : m_db(db), m_name(name)
{
    m_db.exec(QStringLiteral("drop table if exists %1").arg(m_name));
    QString ddl = QStringLiteral("create temporary table %1 (%2").arg(m_name, columns.join(u','));
    if (!key.isEmpty())
        ddl += QStringLiteral(", primary key(%1)").arg(key.join(u','));
    m_db.exec(ddl + u')');
    QStringList names;
    for (const QString& c : columns)
        names << c.section(u' ', 0, 0);
    m_rows = std::make_unique<BulkInsert>(m_db, m_name, names);
}

TempRows::~TempRows()
{
    m_rows.reset();
    try {
        if (m_db.isOpen())
            m_db.exec(QStringLiteral("drop table if exists %1").arg(m_name));
    } catch (const DbError&) {
        // a failed transaction on PostgreSQL refuses every statement until its rollback, which
        // takes the table with it
    }
}

BulkInsert::BulkInsert(Db& db, const QString& table, const QStringList& columns)
    : m_db(db), m_table(table), m_columns(columns), m_width(int(columns.size()))
{
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(const QVariantList& row)
{
    for (int i = 0; i < m_width; ++i)
        m_pending << BindableValue(row.value(i));
    if (m_pending.size() >= kChunkRows * m_width * 4)
        flush();
}

QString BulkInsert::insertText(int rows) const
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < m_width; ++c)
        one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("insert into %1(%2) values %3").arg(m_table, m_columns.join(u','), all.join(u','));
}

static QString sqlErrorText(const QSqlQuery& q)
{
    return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}

void BulkInsert::insertChunk(int rows, int firstValue)
{
    // a short statement prepared once and run again and again beats one long statement: binding
    // many values to one statement costs more than linearly
    QSqlQuery local(m_db.handle());
    QSqlQuery* q = &local;
    if (rows == kChunkRows) {
        if (!m_fullChunk) {
            m_fullChunk = std::make_unique<QSqlQuery>(m_db.handle());
            if (!m_fullChunk->prepare(insertText(rows)))
                throw DbError(sqlErrorText(*m_fullChunk));
        }
        q = m_fullChunk.get();
    } else if (!local.prepare(insertText(rows))) {
        throw DbError(sqlErrorText(local));
    }
    for (int i = 0; i < rows * m_width; ++i)
        q->bindValue(i, m_pending.at(firstValue + i));
    if (!q->exec())
        throw DbError(sqlErrorText(*q));
}

void BulkInsert::flush()
{
    const int rows = int(m_pending.size()) / m_width;
    int done = 0;
    while (done < rows) {
        const int n = std::min(kChunkRows, rows - done);
        insertChunk(n, done * m_width);
        done += n;
    }
    m_written += rows;
    m_pending.clear();
}

} // namespace zova
