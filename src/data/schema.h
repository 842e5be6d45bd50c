#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zova {

class Db;

/// How a column is stored on both engines.
enum class ColType {
    Text,       ///< TEXT
    Integer,    ///< INTEGER
    Real,       ///< REAL / DOUBLE PRECISION
    Flag,       ///< yes/no: INTEGER 0 or 1
    Date,       ///< TEXT "yyyy-MM-dd"
    DateTime,   ///< TEXT "yyyy-MM-dd HH:mm:ss"
    Autonumber  ///< integer that the engine numbers
};

struct ColumnDef {
    const char* name;
    ColType type;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};

/// Every table of the books, in a fixed order, columns in their stored order.
const QList<TableDef>& SchemaTables();
const TableDef* FindTable(const QString& name);

/// The statements that create the tables and their indexes on the connection's engine.
QStringList SchemaStatements(const Db& db);

/// One fixed row that every installation ships.
struct FixedRow {
    QString table;
    QStringList columns;
    QVariantList values;
};
QList<FixedRow> FixedRows();

/// Creates every table and index and writes the fixed rows, in one transaction.
void CreateSchema(Db& db);

/// Compares a database with the expected shape; returns one line per difference (empty when equal).
QStringList CheckSchema(Db& db);

/// Brings books made by an earlier version to the current shape: adds the columns appended to
/// tables since then (at their ends, in order, the archives alike) and fills them as that
/// version's documents stand, and the indexes that came with them. One transaction; returns one
/// line per column added (empty when the books were current). Run when books are opened.
QStringList UpgradeSchema(Db& db);

} // namespace zova

namespace zova {

/// The stored opening of the cost calculation: table cbqc holds, for a date D, the grouped sums
/// (djtype, spno: sl, zhje, je, cbje) of the document lines dated before D that a month starting
/// on D begins from. Triggers on djm and djd remove the sums of every date after a document or
/// line that is added, changed or removed, so that what is stored is always what the lines say.
/// The statements that make the table, its index and its triggers on the connection's engine.
QStringList CostCarryStatements(const Db& db);
/// The table and all its triggers are there.
bool CostCarryPresent(Db& db);
/// The table is the stored opening (not one of SchemaTables(); a cache that books may lack).
bool IsCostCarryTable(const QString& table);
/// Inside a transaction that writes what it read of the documents (the cost calculation and its
/// stored opening, balance maintenance): keeps others from adding, changing or removing documents
/// and lines until it ends (they wait), so that what it writes stays true.
void HoldDocuments(Db& db);

} // namespace zova
