/*
 * Holds query rows in memory, each with its current values, the values last loaded or accepted,
 * and a state, and writes them back to a table. Edits go through setValue, which turns Unchanged
 * rows into Modified ones, and remove moves stored rows into a deleted list. applyTo then issues
 * deletes, updates and inserts keyed by original values, and acceptChanges or cancelChanges ends
 * the cycle against the snapshot taken at load or accept. RowSetModel shows chosen columns, by
 * name, in a Qt view and sends edits through setValue.
 */
#include "data/rowset.h"

#include "data/schema.h"

#include <algorithm>

namespace zova {

RowSet::RowSet(const QStringList& columns) : m_columns(columns) { rebuildIndex(); }

void RowSet::rebuildIndex()
{
    // Names are stored lower-cased, so "Qty" and "qty" find the same column; of two names that
    // differ only in case, the later position wins.
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns[i].toLower(), i);
}

void RowSet::load(Db& db, const QString& sql, const Params& params)
{
    Query q = db.query(sql, params);
    load(q);
}

// Columns come from the query itself, so any earlier column list and any added display columns are
// dropped.
void RowSet::load(Query& q)
{
    m_columns.clear();
    for (int i = 0; i < q.columnCount(); ++i)
        m_columns << q.columnName(i);
    rebuildIndex();
    m_rows.clear();
    m_deleted.clear();
    for (; !q.eof(); q.next()) {
        Row r;
        r.values.reserve(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            r.values << q.value(i);
        // Originals equal the values, which makes every loaded row Unchanged and gives applyTo the
        // key values to find it by later.
        r.original = r.values;
        r.state = State::Unchanged;
        m_rows << r;
    }
    // The snapshot is what cancelChanges returns to.
    m_snapshot = m_rows;
}

int RowSet::columnIndex(const QString& column) const
{
    // The lookup ignores case, and an unknown name throws DbError rather than returning an index,
    // so a misspelt column fails at once.
    auto it = m_index.constFind(column.toLower());
    if (it == m_index.constEnd())
        throw DbError(QStringLiteral("数据集中没有列 %1").arg(column));
    return it.value();
}

QVariant RowSet::value(int row, int column) const { return m_rows[row].values[column]; }
QVariant RowSet::value(int row, const QString& column) const { return value(row, columnIndex(column)); }

QString RowSet::str(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

double RowSet::num(int row, const QString& column) const { return num(row, columnIndex(column)); }

double RowSet::num(int row, int column) const
{
    const QVariant& v = m_rows[row].values[column];
    bool ok = false;
    // NULL and text that does not convert both read as 0.0, so "abc" gives 0 rather than an error.
    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok ? d : 0.0;
}

// Truncates toward zero through the double: 2.9 gives 2 and -2.9 gives -2.
qint64 RowSet::integer(int row, const QString& column) const { return qint64(num(row, column)); }

void RowSet::setValue(int row, int column, const QVariant& v)
{
    Row& r = m_rows[row];
    r.values[column] = v;
    // Only Unchanged rows change state. A New row stays New, and a Modified row stays Modified
    // even when its values are set back to the originals. Setting an Unchanged row's value to what
    // it already holds leaves it Unchanged.
    if (r.state == State::Unchanged && r.values != r.original)
        r.state = State::Modified;
}

void RowSet::setValue(int row, const QString& column, const QVariant& v) { setValue(row, columnIndex(column), v); }

QVariant RowSet::originalValue(int row, const QString& column) const { return m_rows[row].original.value(columnIndex(column)); }

void RowSet::setCalculated(int row, const QString& column, const QVariant& v) { setCalculated(row, columnIndex(column), v); }

void RowSet::setCalculated(int row, int c, const QVariant& v)
{
    Row& r = m_rows[row];
    // Writing the same value into the original keeps values and original equal in that slot, so
    // the row's state is unaffected. New rows have an empty original, which the size check skips.
    r.values[c] = v;
    if (c < r.original.size())
        r.original[c] = v;
}

void RowSet::addColumn(const QString& column)
{
    // An existing name in any case makes this do nothing.
    if (m_index.contains(column.toLower()))
        return;
    m_columns << column;
    rebuildIndex();
    // All three row lists are widened so that rows brought back by cancelChanges or written from
    // the deleted list keep the same width as the columns. Empty originals of new rows stay empty.
    auto widen = [](QList<Row>& rows) {
        for (Row& r : rows) {
            r.values << QVariant();
            if (!r.original.isEmpty())
                r.original << QVariant();
        }
    };
    widen(m_rows);
    widen(m_deleted);
    widen(m_snapshot);
}

void RowSet::restoreRow(int row, const QVariantList& values, State state)
{
    // The original and its state are taken from the caller; the original values are left as they
    // are.
    m_rows[row].values = values;
    m_rows[row].state = state;
}

int RowSet::append()
{
    Row r;
    // A new row starts with a null in every column and an empty original, so keyParams must never
    // be used on it; applyTo only inserts it.
    r.values.resize(m_columns.size());
    r.state = State::New;
    m_rows << std::move(r);
    return int(m_rows.size()) - 1;
}

void RowSet::remove(int row)
{
    // A New row was never stored and simply disappears, while any other row is kept with its
    // originals so that applyTo can delete it by key.
    Row r = m_rows.takeAt(row);
    if (r.state != State::New)
        m_deleted << r;
}

void RowSet::clear()
{
    // Going from the last row down keeps the remaining indexes valid while rows are taken out.
    for (int i = rowCount() - 1; i >= 0; --i)
        remove(i);
}

bool RowSet::isDirty() const
{
    if (!m_deleted.isEmpty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state != State::Unchanged; });
}

namespace {

// Bool counts as a number, so true and false compare with SameValue as 1 and 0.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (isNumber(a) || isNumber(b)) {
        bool okA = true;
        bool okB = true;
        // An empty text or NULL counts as 0, so 0 and "" are equal, and 5 and "5.0" are equal.
        // When either side does not convert, as with 5 against "x", the comparison falls through
        // to text: "5" is not "x".
        const double x = a.isNull() || a.toString().isEmpty() ? 0.0 : a.toDouble(&okA);
        const double y = b.isNull() || b.toString().isEmpty() ? 0.0 : b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return (a.isNull() ? QString() : a.toString()) == (b.isNull() ? QString() : b.toString());
}

// The schema's definition wins over the engine's list when the table is known, and its autonumber
// columns are left out so that inserts let the engine number them. The result follows the table's
// column order and spelling, together with each column's position in the set.
QList<QPair<int, QString>> RowSet::tableColumns(Db& db, const QString& table) const
{
    // only the columns that the table has are written (a set may carry looked-up names)
    QStringList tableCols;
    if (const TableDef* def = FindTable(table)) {
        for (const ColumnDef& c : def->columns)
            if (c.type != ColType::Autonumber)
                tableCols << QString::fromLatin1(c.name);
    } else {
        tableCols = db.columns(table);
    }
    QList<QPair<int, QString>> cols;
    for (const QString& c : tableCols) {
        auto it = m_index.constFind(c.toLower());
        if (it != m_index.constEnd())
            cols << qMakePair(it.value(), c);
    }
    return cols;
}

// Order of work: deletes, then updates, then inserts, all inside one Transaction. The where clause
// names its parameters k_<column> so that they never clash with a set parameter of the same column
// name.
void RowSet::applyTo(Db& db, const QString& table, const QStringList& keyColumns) const
{
    const QList<QPair<int, QString>> cols = tableColumns(db, table);
    QList<int> keys;
    QString where;
    for (const QString& k : keyColumns) {
        keys << columnIndex(k);
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + k + QStringLiteral("=:k_") + k;
    }

    Transaction tx(db);
    auto keyParams = [&](const Row& r) {
        Params p;
        for (int i = 0; i < keys.size(); ++i)
            p.insert(QStringLiteral("k_") + keyColumns[i], r.original[keys[i]]);
        return p;
    };
    const QString del = QStringLiteral("delete from %1 where %2").arg(table, where);
    for (const Row& r : m_deleted)
        db.exec(del, keyParams(r));

    // changed rows first: a changed key then never collides with a new row taking the old key
    for (const Row& r : m_rows) {
        if (r.state != State::Modified)
            continue;
        Params p = keyParams(r);
        QStringList sets;
        for (const auto& [i, name] : cols) {
            // Only columns whose values really differ are set. A Modified row whose values all
            // compare equal (1 against 1.0, say) sends no update at all.
            if (SameValue(r.values[i], r.original[i]))
                continue;
            sets << name + QStringLiteral("=:") + name;
            p.insert(name, r.values[i]);
        }
        if (!sets.isEmpty())
            db.exec(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), where), p);
    }
    QStringList names;
    QStringList marks;
    for (const auto& [i, name] : cols) {
        names << name;
        marks << QLatin1Char(':') + name;
    }
    // The insert lists every table column the set holds, so a new row writes its nulls explicitly
    // instead of leaving column defaults.
    const QString ins = QStringLiteral("insert into %1(%2) values(%3)").arg(table, names.join(u','), marks.join(u','));
    for (const Row& r : m_rows) {
        if (r.state != State::New)
            continue;
        Params p;
        for (const auto& [i, name] : cols)
            p.insert(name, r.values[i]);
        db.exec(ins, p);
    }
    tx.commit();
}

QString RowSet::keyText(const QVariantList& values, const QList<int>& keys) const
{
    QStringList parts;
    for (int k : keys) {
        const QVariant& v = values[k];
        // Numbers are written with 17 significant digits, so 5 as an integer and 5.0 as a double
        // both give "5" and match. Parts are joined with the 0x1f control character, so ("a","bc")
        // and ("ab","c") give different texts.
        parts << (isNumber(v) ? QString::number(v.toDouble(), 'g', 17) : v.toString());
    }
    return parts.join(QChar(0x1f));
}

bool RowSet::sameAsStored(const QVariantList& original, const Query& stored, const QList<QPair<int, QString>>& cols) const
{
    for (const auto& [i, name] : cols)
        if (!SameValue(original[i], stored.value(name)))
            return false;
    return true;
}

bool RowSet::storedRowsMatch(Db& db, const QString& table, const QStringList& keyColumns, const QString& where,
                             const Params& params) const
{
    // Builds a map from key text to the original values of every row that came from the table,
    // deleted ones included. Then every stored row that matches where must be found in that map
    // and be equal column by column.
    const QList<QPair<int, QString>> cols = tableColumns(db, table);
    QList<int> keys;
    for (const QString& k : keyColumns)
        keys << columnIndex(k);
    // the rows as they were read, by their keys
    QHash<QString, const QVariantList*> read;
    for (const Row& r : m_rows)
        if (r.state != State::New)
            read.insert(keyText(r.original, keys), &r.original);
    for (const Row& r : m_deleted)
        read.insert(keyText(r.original, keys), &r.original);

    int seen = 0;
    for (Query q = db.query(QStringLiteral("select * from %1 where %2").arg(table, where), params); !q.eof(); q.next()) {
        QVariantList storedKey;
        // A list as wide as the set with only the key slots filled, so keyText reads the same
        // positions it reads from an original.
        for (int i = 0; i < m_columns.size(); ++i)
            storedKey << QVariant();
        for (int i = 0; i < keys.size(); ++i)
            storedKey[keys[i]] = q.value(keyColumns[i]);
        const QVariantList* original = read.value(keyText(storedKey, keys));
        // a row someone else added, or one that is no longer what was read
        if (!original || !sameAsStored(*original, q, cols))
            return false;
        ++seen;
    }
    // Each stored row found raises seen by one, so a row that was read but is no longer stored
    // leaves seen below the number read, and the result is false.
    return seen == read.size();
}

bool RowSet::storedRowMatches(Db& db, const QString& table, const QStringList& keyColumns, int row) const
{
    const Row& r = m_rows[row];
    // A row never stored has nothing to compare against.
    if (r.state == State::New)
        return true;
    QString where;
    Params p;
    for (const QString& k : keyColumns) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + k + QStringLiteral("=:k_") + k;
        p.insert(QStringLiteral("k_") + k, r.original[columnIndex(k)]);
    }
    Query q = db.query(QStringLiteral("select * from %1 where %2").arg(table, where), p);
    // A key that no longer finds a row counts as a mismatch.
    return !q.eof() && sameAsStored(r.original, q, tableColumns(db, table));
}

void RowSet::acceptChanges()
{
    m_deleted.clear();
    for (Row& r : m_rows) {
        // The current values become the originals, so the next applyTo keys rows by what this save
        // wrote.
        r.original = r.values;
        r.state = State::Unchanged;
    }
    m_snapshot = m_rows;
}

void RowSet::cancelChanges()
{
    // Removed stored rows come back, appended rows are dropped and edits are undone, all from the
    // copy taken at load or accept.
    m_rows = m_snapshot;
    m_deleted.clear();
}

void RowSet::sort(const QString& column, bool ascending)
{
    const int c = columnIndex(column);
    // stable_sort keeps rows that compare equal in their order. An unordered comparison (NULL
    // against a value, or types QVariant cannot order) is neither Less nor Greater, so such rows
    // count as equal.
    std::stable_sort(m_rows.begin(), m_rows.end(), [c, ascending](const Row& a, const Row& b) {
        const QVariant& x = a.values[c];
        const QVariant& y = b.values[c];
        const QPartialOrdering o = QVariant::compare(x, y);
        return ascending ? o == QPartialOrdering::Less : o == QPartialOrdering::Greater;
    });
}

// The model keeps the pointer without owning it. At first it shows every column of the set, with
// its name as the title.
RowSetModel::RowSetModel(RowSet* rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows)
{
    m_display = rows->columns();
    m_titles = m_display;
}

void RowSetModel::setDisplayColumns(const QStringList& columns, const QStringList& titles)
{
    beginResetModel();
    m_display = columns;
    m_titles = titles;
    endResetModel();
}

void RowSetModel::reset()
{
    beginResetModel();
    endResetModel();
}

int RowSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows->rowCount(); }
int RowSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_display.size()); }

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Columns are looked up by name on each call, so a column added later with addColumn does not
    // shift what a section shows.
    return m_rows->value(index.row(), m_display[index.column()]);
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Going through setValue makes a grid edit mark the row Modified, just like a change made in
    // code.
    m_rows->setValue(index.row(), m_display[index.column()], value);
    emit dataChanged(index, index);
    return true;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section without a title shows an empty header, because QStringList::value returns an empty
    // string out of range.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // m_readOnly starts true, so nothing is editable until setReadOnly(false). After that an empty
    // editable list opens every shown column, and a non-empty list opens only the columns it
    // names.
    if (!m_readOnly && index.isValid() && (m_editable.isEmpty() || m_editable.contains(m_display[index.column()])))
        f |= Qt::ItemIsEditable;
    return f;
}

void RowSetModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    // Rows are reordered in place, so views are reset rather than told of moved rows.
    m_rows->sort(m_display[column], order == Qt::AscendingOrder);
    endResetModel();
}

} // namespace zova
