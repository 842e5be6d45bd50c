/*
 * Reads and writes rows of the books in bulk on either engine. SqliteStatement holds one raw
 * statement prepared on the SQLite handle of the books' connection. RowReader reads a select
 * through it on SQLite, or through a forward-only QSqlQuery otherwise. On SQLite, BulkInsert steps
 * a one-row insert per row; otherwise it queues values and writes them in chunks of kChunkRows
 * rows at flush(). TempRows makes a temporary table and fills it through a BulkInsert. KeyedUpdate
 * either steps a prepared update per row on SQLite, or fills a TempRows and applies it with one
 * "update … from" at finish(). Every failure is thrown as a DbError that carries the engine's
 * message and code.
 */
#include "data/bulkrows.h"
#include "data/dbfiles.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace zova {

SqliteStatement::SqliteStatement(Db& db, const QString& sql) : m_h(SqliteHandle(db))
{
    const QByteArray text = sql.toUtf8();
    // The length is given in bytes, and no tail pointer is asked for, so any text after the first
    // statement is not compiled.
    const int rc = sqlite3_prepare_v2(m_h, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail(int rc) const
{
    // The extended code is preferred, and rc is used only when the handle reports none.
    // DbError::isLockConflict masks the code to its low byte, so an extended busy code such as 517
    // still counts as busy (5).
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_h)), QString::number(sqlite3_extended_errcode(m_h) ? sqlite3_extended_errcode(m_h) : rc));
}

void SqliteStatement::bind(const QVariantList& values)
{
    // A reset is needed before new values can be bound to a statement that was stepped. Clearing
    // the bindings makes a shorter list leave the later parameters NULL, instead of the previous
    // row's values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < values.size(); ++i) {
        // BindableValue turns dates into text and bools into 0/1, so values are stored as Db
        // stores them.
        const QVariant v = BindableValue(values[i]);
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                break;
            default: {
                const QString text = v.toString();
                // The length is in bytes: "abc" gives 6. SQLITE_TRANSIENT makes SQLite copy the
                // text, because the local string dies at the end of this block.
                rc = sqlite3_bind_text16(m_stmt, i + 1, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // The statement is reset on an error and on SQLITE_DONE alike, so it is always ready to be
    // bound again after its last row.
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        fail(rc);
    }
    sqlite3_reset(m_stmt);
    return false;
}

bool SqliteStatement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
double SqliteStatement::num(int i) const
{
    bool null;
    return num(i, &null);
}
double SqliteStatement::num(int i, bool* null) const
{
    // text that is a number counts as one, as the accessors of Query read it
    switch (sqlite3_column_type(m_stmt, i)) {
    // A NULL column reports itself through the flag and reads as 0.
    case SQLITE_NULL:
        *null = true;
        return 0;
    case SQLITE_TEXT:
        *null = false;
        return str(i).toDouble();
    default:
        *null = false;
        return sqlite3_column_double(m_stmt, i);
    }
}
qint64 SqliteStatement::integer(int i) const
{
    // Text is parsed by Qt, so a value that is not a whole number, such as "12.7", reads as 0.
    if (sqlite3_column_type(m_stmt, i) == SQLITE_TEXT)
        return str(i).toLongLong();
    return sqlite3_column_int64(m_stmt, i);
}
QString SqliteStatement::str(int i) const
{
    // the books keep UTF-8: converted here, which is cheaper than asking the engine for UTF-16
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    // A NULL column gives a null pointer here and reads as empty text. sqlite3_column_text is
    // called before sqlite3_column_bytes, so the byte count is that of the converted text.
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
}

QByteArrayView SqliteStatement::utf8(int i) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    // The view points into SQLite's own buffer, which is valid only until the statement is stepped
    // or reset.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}

RowReader::RowReader(Db& db, const QString& sql, const Params& params)
{
    QStringList names;
    // Named parameters become positional "?" marks, and names receives their order, so values
    // lines up with the marks.
    const QString text = TranslateNamedParams(sql, &names);
    const QVariantList values = NamedValues(names, params);
    if (db.engine() == DbEngine::Sqlite) {
        // On SQLite the statement is only bound here; the first next() steps to the first row.
        m_lite = std::make_unique<SqliteStatement>(db, text);
        m_lite->bind(values);
        return;
    }
    m_q = std::make_unique<QSqlQuery>(db.handle());
    // A forward-only query lets the driver hand the rows over as they come, without keeping the
    // ones already read.
    m_q->setForwardOnly(true);
    if (!m_q->prepare(text))
        throw DbError(m_q->lastError().databaseText(), m_q->lastError().nativeErrorCode());
    for (const QVariant& v : values)
        m_q->addBindValue(v);
    if (!m_q->exec())
        throw DbError(m_q->lastError().databaseText(), m_q->lastError().nativeErrorCode());
}

RowReader::~RowReader() = default;

bool RowReader::next() { return m_lite ? m_lite->step() : m_q->next(); }
bool RowReader::isNull(int i) const { return m_lite ? m_lite->isNull(i) : m_q->isNull(i); }
double RowReader::num(int i) const
{
    bool null;
    return num(i, &null);
}
double RowReader::num(int i, bool* null) const
{
    if (m_lite)
        return m_lite->num(i, null);
    const QVariant v = m_q->value(i);
    *null = v.isNull();
    return *null ? 0.0 : v.toDouble();
}
qint64 RowReader::integer(int i) const
{
    if (m_lite)
        return m_lite->integer(i);
    const QVariant v = m_q->value(i);
    return v.isNull() ? 0 : v.toLongLong();
}
QString RowReader::str(int i) const
{
    if (m_lite)
        return m_lite->str(i);
    const QVariant v = m_q->value(i);
    return v.isNull() ? QString() : v.toString();
}

QByteArrayView RowReader::utf8(int i) const
{
    if (m_lite)
        return m_lite->utf8(i);
    // Each column keeps its own bytes alive until utf8 is called again for that column, so the
    // returned view outlives the temporary conversion.
    if (m_hold.size() <= i)
        m_hold.resize(i + 1);
    m_hold[i] = m_q->value(i).toString().toUtf8();
    return m_hold[i];
}

// The counter is shared by every KeyedUpdate, so each temporary table gets a fresh number in its
// name.
int KeyedUpdate::s_tempTables = 0;

QString RowIdSelect(const Db& db, const QString& alias)
{
    // For example, alias "d" gives "d.rowid" on SQLite and the constant "0" on other engines.
    return db.engine() == DbEngine::Sqlite ? alias + QStringLiteral(".rowid") : QStringLiteral("0");
}

KeyedUpdate::KeyedUpdate(Db& db, const QString& table, const QStringList& keys, const QStringList& values, Find find)
    : m_db(db), m_table(table), m_byRowId(find == ByRowId && db.engine() == DbEngine::Sqlite)
{
    // Only the name before the first space is kept. The full "name TYPE" text stays in m_columns
    // for the temporary table.
    for (const QString& c : keys)
        m_keys << c.section(u' ', 0, 0);
    for (const QString& c : values)
        m_values << c.section(u' ', 0, 0);
    m_columns = keys + values;
    QStringList sets, where;
    for (const QString& v : m_values)
        sets << v + QStringLiteral("=?");
    for (const QString& k : m_keys)
        where << k + QStringLiteral("=?");
    // The key columns are then not searched at all: the single mark is filled with the row id by
    // add(rowId, …).
    if (m_byRowId)
        where = QStringList{QStringLiteral("rowid=?")};
    // The set marks come before the where marks, so keys ["code TEXT"] and values ["qty REAL"]
    // give "update t set qty=? where code=?".
    if (db.engine() == DbEngine::Sqlite)
        m_lite = std::make_unique<SqliteStatement>(
            db, QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), where.join(QStringLiteral(" and "))));
    else  // a name of its own: several may be open at once
        m_temp = std::make_unique<TempRows>(db, QStringLiteral("zt_%1_keyed%2").arg(table).arg(++s_tempTables), m_columns, m_keys);
}

KeyedUpdate::~KeyedUpdate() = default;

void KeyedUpdate::add(const QVariantList& keysThenValues)
{
    ++m_count;
    if (m_temp) {
        // The temporary table's columns are the keys followed by the values, which is the order
        // the row already has.
        m_temp->add(keysThenValues);
        return;
    }
    Q_ASSERT(!m_byRowId);
    const int k = int(m_keys.size());
    // The row is rotated so the values come first, to match the marks: [code, qty, amt] with one
    // key is bound as [qty, amt, code].
    m_lite->bind(keysThenValues.mid(k) + keysThenValues.mid(0, k));
    m_lite->step();
}

void KeyedUpdate::add(qint64 rowId, const QVariantList& keysThenValues)
{
    if (!m_byRowId) {
        add(keysThenValues);
        return;
    }
    ++m_count;
    // The keys are dropped and the row id is appended as the last value, for the "rowid=?" mark.
    m_lite->bind(keysThenValues.mid(int(m_keys.size())) << rowId);
    m_lite->step();
}

qint64 KeyedUpdate::finish()
{
    // On SQLite every row was already written by add(), so only the count is left to return.
    if (!m_temp || m_temp->count() == 0)
        return m_count;
    m_temp->flush();
    QStringList sets, where;
    for (const QString& v : m_values)
        sets << QStringLiteral("%1=t.%1").arg(v);
    // The table is joined with the temporary rows "t" on every key column, so each row takes the
    // new values of its key.
    for (const QString& k : m_keys)
        where << QStringLiteral("%1.%2=t.%2").arg(m_table, k);
    m_db.exec(QStringLiteral("update %1 set %2 from %3 t where %4")
                  .arg(m_table, sets.join(u','), m_temp->name(), where.join(QStringLiteral(" and "))));
    m_temp = std::make_unique<TempRows>(m_db, m_temp->name(), m_columns, m_keys);
    return m_count;
}

namespace {
// rows of one insert: well under the bound-value limits of both engines
constexpr int kChunkRows = 16;
}

TempRows::TempRows(Db& db, const QString& name, const QStringList& columns, const QStringList& key)
    : m_db(db), m_name(name)
{
    // Any leftover table of the same name is dropped first, so the create cannot fail on it.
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
    // The inserter and its prepared statements are released before their table is dropped.
    m_rows.reset();
    try {
        // No drop is tried once the connection is closed.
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
    // Other engines prepare nothing here; their inserts are prepared at flush().
    if (db.engine() == DbEngine::Sqlite)
        m_lite = std::make_unique<SqliteStatement>(db, insertText(1));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(const QVariantList& row)
{
    if (m_lite) {
        // Values past the column count are ignored; missing ones stay NULL because bind clears the
        // earlier bindings.
        m_lite->bind(row.mid(0, m_width));
        m_lite->step();
        ++m_written;
        return;
    }
    // kept until flush(): on PostgreSQL nothing runs on the connection while the rows are added,
    // so they may come from a RowReader still reading
    for (int i = 0; i < m_width; ++i)
        m_pending << BindableValue(row.value(i));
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
    // For example, two columns a,b and three rows give "insert into t(a,b) values
    // (?,?),(?,?),(?,?)".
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
    // Only full chunks reuse the kept statement. The last, shorter chunk of a flush prepares a
    // statement of its own size each time.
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
        // For example, 40 queued rows are written as chunks of 16, 16 and 8 rows. On SQLite
        // nothing is queued, so the loop does not run.
        const int n = std::min(kChunkRows, rows - done);
        insertChunk(n, done * m_width);
        done += n;
    }
    m_written += rows;
    m_pending.clear();
}

} // namespace zova
