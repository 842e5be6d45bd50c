#pragma once

#include "data/db.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>

namespace zova {

/// Two values of a column hold the same: numbers by value (NULL reads as 0), everything else by
/// its text (NULL reads as empty). A value read back from the books compares equal to what was
/// written, whatever type the engine returns it as.
bool SameValue(const QVariant& a, const QVariant& b);

/// Rows held in memory (the lines of a document, a computed report), each new, changed,
/// unchanged or deleted; written to a table in one batch inside the caller's transaction.
class RowSet {
public:
    enum class State { Unchanged, New, Modified };

    RowSet() = default;
    explicit RowSet(const QStringList& columns);

    /// Replaces the contents with the rows of a select; every row starts unchanged.
    void load(Db& db, const QString& sql, const Params& params = {});
    void load(Query& q);

    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;
    int rowCount() const { return int(m_rows.size()); }

    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;
    QString str(int row, const QString& column) const;
    double num(int row, const QString& column) const;
    /// The same by the column's position.
    double num(int row, int column) const;
    qint64 integer(int row, const QString& column) const;

    void setValue(int row, const QString& column, const QVariant& v);
    void setValue(int row, int column, const QVariant& v);

    /// The value of a row as last loaded or accepted (null for a new row).
    QVariant originalValue(int row, const QString& column) const;
    /// Sets a value that is worked out from the others (a display column): it never makes the
    /// row changed.
    void setCalculated(int row, const QString& column, const QVariant& v);
    void setCalculated(int row, int column, const QVariant& v);
    /// Adds a column of nulls to every row (columns worked out for display); nothing when it exists.
    void addColumn(const QString& column);

    /// The whole row, to put it back with restoreRow() when an edit is called off.
    QVariantList rowValues(int row) const { return m_rows[row].values; }
    void restoreRow(int row, const QVariantList& values, State state);

    /// Appends an empty new row and returns its index.
    int append();
    /// Room for rows before they are appended.
    void reserve(int rows) { m_rows.reserve(rows); }
    /// Removes a row; a row that came from the table is remembered for deletion.
    void remove(int row);
    void clear();

    State state(int row) const { return m_rows[row].state; }
    bool isDirty() const;
    int deletedCount() const { return int(m_deleted.size()); }

    /// Writes deletions, changes and new rows to the table, identifying stored rows by their
    /// original key values. A changed row writes only the columns whose values changed, so that
    /// what others wrote meanwhile into its other columns stays. Joins the running transaction
    /// (or makes its own); states stay as they are until acceptChanges(), so a rolled-back save
    /// can be retried.
    void applyTo(Db& db, const QString& table, const QStringList& keyColumns) const;
    /// Whether the rows read from the table (deleted ones included) are still there exactly as
    /// they were read, and no other row of it matches where: compares every column of the table
    /// that the set holds. Run it inside the writing transaction after locking the rows.
    bool storedRowsMatch(Db& db, const QString& table, const QStringList& keyColumns, const QString& where,
                         const Params& params) const;
    /// Whether one row read from the table is still there exactly as it was read (a new row: true).
    bool storedRowMatches(Db& db, const QString& table, const QStringList& keyColumns, int row) const;
    /// After a successful commit: every row is unchanged and its values are the new originals.
    void acceptChanges();
    /// Back to the rows as last loaded or accepted.
    void cancelChanges();

    /// Sorts the rows by one column (numbers as numbers, texts as texts).
    void sort(const QString& column, bool ascending = true);

private:
    struct Row {
        QVariantList values;
        QVariantList original;
        State state = State::New;
    };
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<Row> m_rows;
    QList<Row> m_deleted;
    QList<Row> m_snapshot;
    void rebuildIndex();
    /// The table's columns that the set holds: (index in the set, column name).
    QList<QPair<int, QString>> tableColumns(Db& db, const QString& table) const;
    QString keyText(const QVariantList& values, const QList<int>& keys) const;
    bool sameAsStored(const QVariantList& original, const Query& stored, const QList<QPair<int, QString>>& cols) const;
};

/// Shows a RowSet in a grid. Titles and editable columns are given by the window.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(RowSet* rows, QObject* parent = nullptr);

    /// The columns shown, in order, with their titles.
    void setDisplayColumns(const QStringList& columns, const QStringList& titles);
    void setEditable(const QStringList& columns) { m_editable = columns; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    QString displayColumn(int section) const { return m_display.value(section); }
    RowSet* rowSet() const { return m_rows; }

    /// Tells attached views that the RowSet changed underneath.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    RowSet* m_rows;
    QStringList m_display;
    QStringList m_titles;
    QStringList m_editable;
    bool m_readOnly = true;
};

} // namespace zova
