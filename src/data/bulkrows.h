#pragma once

#include "data/db.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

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

/// Texts read from rows (codes of goods, warehouses …) numbered from 0 in the order first met,
/// so that what is kept per text can sit in plain arrays. Looked up by the row's UTF-8 bytes in
/// an open table of its own (a text met before allocates nothing). NULL gets a number of its own
/// when asked for apart, else it counts as the empty text.
class TextCodes {
public:
    /// The number of a text, given one when new.
    int of(QByteArrayView utf8, bool null = false)
    {
        if (null) {
            if (m_null < 0)
                m_null = add(QByteArrayView(), 0, true);
            return m_null;
        }
        if (m_slots.empty())
            m_slots.assign(64, 0);
        const quint32 h = hash(utf8);
        quint32& slot = m_slots[slotOf(utf8, h)];
        if (slot)
            return int(slot - 1);
        const int code = add(utf8, h, false);
        slot = quint32(code) + 1;
        if (++m_used * 2 > m_slots.size())
            rehash();
        return code;
    }
    /// The number of a text met before, -1 for one never met.
    int find(QByteArrayView utf8, bool null = false) const
    {
        if (null)
            return m_null;
        return m_slots.empty() ? -1 : int(m_slots[slotOf(utf8, hash(utf8))]) - 1;
    }
    const QString& name(int code) const { return m_names[code]; }
    bool isNull(int code) const { return code == m_null; }
    int size() const { return int(m_names.size()); }

private:
    static quint32 hash(QByteArrayView s)
    {
        quint32 h = 2166136261u;  // FNV-1a: codes are short
        for (char c : s)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }
    /// The slot holding the text (its number + 1), or the empty slot where it would go.
    size_t slotOf(QByteArrayView utf8, quint32 h) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (!slot)
                return i;
            const size_t code = slot - 1;
            if (m_hash[code] == h && QByteArrayView(m_bytes.data() + m_start[code], m_start[code + 1] - m_start[code]) == utf8)
                return i;
        }
    }
    int add(QByteArrayView utf8, quint32 h, bool null)
    {
        const int code = int(m_names.size());
        m_names << (null ? QString() : QString::fromUtf8(utf8));
        m_hash.push_back(h);
        if (m_start.empty())
            m_start.push_back(0);
        m_bytes.append(utf8.data(), size_t(utf8.size()));
        m_start.push_back(m_bytes.size());
        return code;
    }
    void rehash()
    {
        std::vector<quint32> grown(m_slots.size() * 2, 0);
        const size_t mask = grown.size() - 1;
        for (quint32 slot : m_slots)
            if (slot) {
                size_t i = m_hash[slot - 1] & mask;
                while (grown[i])
                    i = (i + 1) & mask;
                grown[i] = slot;
            }
        m_slots.swap(grown);
    }

    std::vector<quint32> m_slots;  ///< number + 1 of the text in each slot, 0 when empty
    std::vector<quint32> m_hash;   ///< by number
    std::string m_bytes;           ///< every text one after the other
    std::vector<size_t> m_start;   ///< by number: where its text starts in m_bytes (and one past the last)
    QList<QString> m_names;
    size_t m_used = 0;             ///< slots taken
    int m_null = -1;
};

/// Changes many rows of a table, each found by its key, to new values: on SQLite one prepared
/// "update … set … where key" stepped per row; on PostgreSQL, at finish(), a temporary table filled
/// in chunks and one "update … from". Columns are given as "name TYPE" (the type serves the temporary
/// table). Runs inside the caller's transaction.
class KeyedUpdate {
public:
    KeyedUpdate(Db& db, const QString& table, const QStringList& keys, const QStringList& values);
    ~KeyedUpdate();
    KeyedUpdate(const KeyedUpdate&) = delete;
    KeyedUpdate& operator=(const KeyedUpdate&) = delete;

    /// One row: its key values, then its new values.
    void add(const QVariantList& keysThenValues);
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
