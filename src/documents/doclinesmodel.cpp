/*
 * Presents a goods document's lines as a Qt table model. Each row is one document line, and each
 * column is a DocColumnDef that names a line field and its kind. data and flags let the kind
 * decide text, check boxes, colour, alignment and editability. setData converts what was typed,
 * writes it through the document's setLineValue, then calls sync and the afterEdit hook. m_shown
 * holds the row count at the last reset, so sync rebuilds the view only when lines were added or
 * dropped, and otherwise just repaints it.
 */
#include "documents/doclinesmodel.h"

#include "base/prompt.h"
#include "base/utils.h"

#include <QColor>

namespace zova {

bool TypedNumber(const QVariant& typed, double* value)
{
    const QString text = typed.toString().trimmed();
    bool ok = text.isEmpty();
    *value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
    if (!ok)
        Prompt::current().error(QStringLiteral("“%1”不是有效的数字").arg(text), QStringLiteral("错误"));
    return ok;
}

// Only the code column is of kind Goods, so it is the only one of these that the user can edit;
// the three underscore fields are only shown.
QList<DocColumnDef> GoodsColumns()
{
    using C = DocColumnDef::Kind;
    return {{QStringLiteral("商品编码"), QStringLiteral("spno"), C::Goods},
            {QStringLiteral("商品名称"), QStringLiteral("_spname"), C::Shown},
            {QStringLiteral("商品型号"), QStringLiteral("_spmodal"), C::Shown},
            {QStringLiteral("计量单位"), QStringLiteral("_spdw"), C::Shown}};
}

DocLinesModel::DocLinesModel(GoodsDocument* doc, QObject* parent) : QAbstractTableModel(parent), m_doc(doc) {}

void DocLinesModel::setColumns(const QList<DocColumnDef>& c)
{
    beginResetModel();
    m_columns = c;
    // The row count is taken between begin and end of the reset, so m_shown matches what the views
    // rebuild with.
    m_shown = rowCount();
    endResetModel();
}

int DocLinesModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].column == field)
            return i;
    return -1;
}

void DocLinesModel::reset()
{
    beginResetModel();
    m_shown = rowCount();
    endResetModel();
}

void DocLinesModel::sync()
{
    // A different row count means lines came or went since the last reset; a reset is needed,
    // because dataChanged cannot cover rows the view does not know.
    if (m_shown != rowCount()) {
        reset();
        return;
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    // Repaints the row headers so the ▶ marker follows the current line; with zero rows the range
    // is 0..0.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

QVariant DocLinesModel::data(const QModelIndex& index, int role) const
{
    // A view can still ask for rows the document has already dropped, before sync resets it; those
    // get an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DocColumnDef& c = m_columns[index.column()];
    const QVariant v = m_doc->lines().value(index.row(), c.column);
    switch (role) {
    case Qt::EditRole:
        // numbers are typed as text: a plain box, and a clear word when it is no number
        if (c.kind == DocColumnDef::Kind::Number)
            return v.isNull() ? QString() : FloatToText(m_doc->lines().num(index.row(), c.column));
        // Kinds other than Number edit the same value they display.
        [[fallthrough]];
    case Qt::DisplayRole:
        if (c.kind == DocColumnDef::Kind::Flag)
            return {};
        return v;
    case Qt::CheckStateRole:
        if (c.kind != DocColumnDef::Kind::Flag)
            return {};
        // Any nonzero stored value counts as checked.
        return m_doc->lines().num(index.row(), c.column) != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // input columns are blue
        if (c.kind == DocColumnDef::Kind::Goods || c.kind == DocColumnDef::Kind::Number)
            return QColor(0, 0, 200);
        return {};
    case Qt::TextAlignmentRole:
        // Only columns with a format (amounts) are right-aligned.
        if (!c.format.isEmpty())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags DocLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Outside editing every cell is read-only, whatever its kind.
    if (!index.isValid() || !m_doc->editing())
        return f;
    switch (m_columns[index.column()].kind) {
    case DocColumnDef::Kind::Goods:
    case DocColumnDef::Kind::Number:
        return f | Qt::ItemIsEditable;
    case DocColumnDef::Kind::Flag:
        return f | Qt::ItemIsUserCheckable;
    default:
        return f;
    }
}

bool DocLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_doc->editing())
        return false;
    const DocColumnDef& c = m_columns[index.column()];
    QVariant v = value;
    if (role == Qt::CheckStateRole && c.kind == DocColumnDef::Kind::Flag) {
        // A check box click arrives as the int value of Qt::Checked, which is stored as 1 or 0.
        v = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (c.kind == DocColumnDef::Kind::Number) {
        double d = 0;
        // A refused number leaves the cell unchanged; TypedNumber has already shown the message.
        if (!TypedNumber(value, &d))
            return false;
        v = d;
    } else if (c.kind == DocColumnDef::Kind::Goods) {
        v = value.toString().trimmed();
    }
    // an editor handing back what the cell holds changes nothing
    const QVariant now = m_doc->lines().value(index.row(), c.column);
    // Goods codes are compared as text; other values are compared as numbers, but only against a
    // non-empty cell. For example, a cell holding 5 with "5.0" typed is left alone, while typing 0
    // into an empty cell still writes 0.
    if (c.kind == DocColumnDef::Kind::Goods ? now.toString() == v.toString()
                                             : !now.isNull() && now.toDouble() == v.toDouble())
        return true;
    // sync and afterEdit run whether or not the document accepted the value, so the grid shows
    // what the document actually kept.
    const bool done = m_doc->setLineValue(index.row(), c.column, v);
    sync();
    if (afterEdit)
        afterEdit();
    return done;
}

QVariant DocLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == m_doc->currentLine() ? QStringLiteral("▶") : QString();
    return {};
}

} // namespace zova
