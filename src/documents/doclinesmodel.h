#pragma once

#include "documents/goodsdocument.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

namespace zova {

/// A number typed into a grid cell: empty counts as 0; anything else that is no number is refused
/// with "“text”不是有效的数字" (false).
bool TypedNumber(const QVariant& typed, double* value);

/// A column of the line grid.
struct DocColumnDef {
    enum class Kind {
        Goods,    ///< the goods code: typed, looked up on Enter, or chosen in the tree picker
        Number,   ///< typed number (blue)
        Shown,    ///< shown, never edited
        Flag,     ///< yes/no
        Picked    ///< shown; Enter on an empty cell or its button opens the column's picker
    };
    QString title;
    QString column;
    Kind kind = Kind::Shown;
    QString format; ///< "0.00" for amounts
    bool sum = false;
};

/// The goods columns every goods document's grid begins with: code (typed or picked), name,
/// model, unit.
QList<DocColumnDef> GoodsColumns();

/// The lines of a goods document as the line grid sees them: one row per line, the columns the
/// window declared. Typed values go to the document (GoodsDocument::setLineValue), which checks
/// and recalculates them; numbers are typed as text and refused with a clear word when they are none.
class DocLinesModel : public QAbstractTableModel {
public:
    DocLinesModel(GoodsDocument* doc, QObject* parent);

    void setColumns(const QList<DocColumnDef>& c);
    const QList<DocColumnDef>& columns() const { return m_columns; }
    const DocColumnDef& def(int column) const { return m_columns[column]; }
    /// The grid column of a line column; -1 when the grid does not show it.
    int columnOf(const QString& field) const;
    void reset();
    /// Shows the document's lines again: rebuilt when lines came or went, else only repainted
    /// (an open cell editor stays open).
    void sync();
    /// The window shows totals and the goods box again after a cell was changed.
    std::function<void()> afterEdit;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_doc->lines().rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GoodsDocument* m_doc;
    QList<DocColumnDef> m_columns;
    int m_shown = 0;
};

} // namespace zova
