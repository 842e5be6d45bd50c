#pragma once

#include "data/db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlQuery;

namespace zova {

/// Rows written into a table of the books with multi-row inserts prepared once, inside the
/// caller's transaction. Columns are the names of the table's columns in the order of each row.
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
