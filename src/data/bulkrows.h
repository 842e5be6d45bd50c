#pragma once

#include "data/db.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace zova {

/// One statement of SQLite prepared on the books' own connection (inside whatever transaction
/// runs there), stepped without a QVariant per value. Only for SQLite books.
class SqliteStatement {
public:
    SqliteStatement(Db& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Binds the values (1-based positions in order), as Db binds them.
    void bind(const QVariantList& values);
    /// Runs it to its next row: true on a row, false when done (ready to bind again).
    bool step();
    bool isNull(int i) const;
    double num(int i) const;
    /// The number, and whether the value is NULL (read once).
    double num(int i, bool* null) const;
    qint64 integer(int i) const;
    QString str(int i) const;
    QByteArrayView utf8(int i) const;

private:
    [[noreturn]] void fail(int rc) const;
    sqlite3* m_h = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

/// The rows of one select read forward, column by column: straight from the engine on SQLite
/// (no QVariant per value), through QSqlQuery on PostgreSQL. NULL reads as 0 or empty text.
/// On PostgreSQL the rows come from the server one by one: no other statement may run on the
/// connection until the reader is done (one in between cuts the read short). KeyedUpdate and
/// BulkInsert send nothing there before finish() or flush(), so they may be filled while reading.
class RowReader {
public:
    RowReader(Db& db, const QString& sql, const Params& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    /// Moves to the next row (the first one at the first call); false after the last.
    bool next();
    bool isNull(int i) const;
    double num(int i) const;
    /// The number, and whether the value is NULL (read once).
    double num(int i, bool* null) const;
    qint64 integer(int i) const;
    QString str(int i) const;
    /// The text of a column as UTF-8 bytes, valid until the reader moves to the next row (for
    /// keys that need no QString of their own).
    QByteArrayView utf8(int i) const;

private:
    std::unique_ptr<SqliteStatement> m_lite;
    std::unique_ptr<QSqlQuery> m_q;
    mutable QList<QByteArray> m_hold;  ///< texts of the row handed out by utf8 (other engines)
};

/// The expression that reads the row's own id in a select of the table under alias where the
/// engine keeps one (SQLite's rowid), else 0: the id KeyedUpdate::add takes with ByRowId.
QString RowIdSelect(const Db& db, const QString& alias);

/// Changes many rows of a table, each found by its key, to new values: on SQLite one prepared
/// "update … set … where key" stepped per row; on PostgreSQL, at finish(), a temporary table filled
/// in chunks and one "update … from". Columns are given as "name TYPE" (the type serves the temporary
/// table). Runs inside the caller's transaction.
class KeyedUpdate {
public:
    /// ByRowId: rows read before in the same transaction are found on SQLite by the id read with
    /// RowIdSelect (one seek, no index of the key to walk), elsewhere by their key.
    enum Find { ByKey, ByRowId };
    KeyedUpdate(Db& db, const QString& table, const QStringList& keys, const QStringList& values, Find find = ByKey);
    ~KeyedUpdate();
    KeyedUpdate(const KeyedUpdate&) = delete;
    KeyedUpdate& operator=(const KeyedUpdate&) = delete;

    /// One row: its key values, then its new values.
    void add(const QVariantList& keysThenValues);
    /// The same with the row's id (ByRowId).
    void add(qint64 rowId, const QVariantList& keysThenValues);
    /// Applies what is still queued; returns the rows given so far.
    qint64 finish();

private:
    Db& m_db;
    QString m_table;
    QStringList m_keys;
    QStringList m_values;
    QStringList m_columns;
    std::unique_ptr<SqliteStatement> m_lite;
    std::unique_ptr<class TempRows> m_temp;
    bool m_byRowId = false;
    qint64 m_count = 0;
    static int s_tempTables;
};

/// Rows written into a table of the books inside the caller's transaction: on SQLite one prepared
/// insert stepped per row as it is added, on PostgreSQL multi-row inserts prepared once, at
/// flush(). Columns are the names of the table's columns in the order of each row.
class BulkInsert {
public:
    BulkInsert(Db& db, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    /// Queues one row, its values in the order of the columns.
    void add(const QVariantList& row);
    /// Writes the queued rows.
    void flush();
    /// Rows queued or written so far.
    qint64 count() const { return m_written + m_pending.size() / m_width; }

private:
    void insertChunk(int rows, int firstValue);
    QString insertText(int rows) const;

    Db& m_db;
    QString m_table;
    QStringList m_columns;
    int m_width;
    QVariantList m_pending;
    std::unique_ptr<QSqlQuery> m_fullChunk;  ///< the insert of a whole chunk, prepared once
    std::unique_ptr<SqliteStatement> m_lite;  ///< SQLite: one row's insert, stepped per row
    qint64 m_written = 0;
};

/// A temporary table of the connection filled with many rows at once, so that one statement
/// (an "update … from" or a join) can apply them all. Made inside the caller's transaction and
/// dropped when the object goes away. Columns are given as "name TYPE"; key names the columns of
/// its primary key (empty: none).
class TempRows {
public:
    TempRows(Db& db, const QString& name, const QStringList& columns, const QStringList& key = {});
    ~TempRows();
    TempRows(const TempRows&) = delete;
    TempRows& operator=(const TempRows&) = delete;

    const QString& name() const { return m_name; }
    /// Queues one row, its values in the order of the columns.
    void add(const QVariantList& row) { m_rows->add(row); }
    /// Writes the queued rows into the table with multi-row inserts.
    void flush() { m_rows->flush(); }
    /// Rows written so far.
    qint64 count() const { return m_rows->count(); }

private:
    Db& m_db;
    QString m_name;
    std::unique_ptr<BulkInsert> m_rows;
};

} // namespace zova
