/*
 * Builds a GridPrintSource from a DataGrid's model and view. The visible columns, in model order,
 * supply their header title and on-screen width. Each model row supplies its displayed text for
 * those columns, and a shown footer adds one footer row. The cols list keeps rows and footers
 * aligned with the printed columns.
 */
#include "print/gridsource.h"

#include "ui/datagrid.h"

namespace zova::print {

GridPrintSource PrintSourceOf(const DataGrid* g, const QString& title)
{
    GridPrintSource s;
    s.title = title;
    const QAbstractItemModel* m = g->model();
    QList<int> cols;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        cols << c;
        GridPrintColumn col;
        col.title = m->headerData(c, Qt::Horizontal).toString();
        col.width = g->columnWidth(c);
        // numbers stand right, as on the screen; the footer's "合计：" too
        const GridColumn gc = g->column(c);
        // Formatted columns print right-aligned, as on the screen.
        if (!gc.format.isEmpty())
            col.align = Qt::AlignRight | Qt::AlignVCenter;
        if (gc.footerCaption)
            col.footerAlign = Qt::AlignRight | Qt::AlignVCenter;
        s.columns << col;
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        // Only visible columns are read, so each row holds one text per printed column in the same
        // order.
        for (int c : cols)
            row << g->displayText(m->index(r, c));
        s.rows << row;
    }
    if (g->footerVisible()) {
        QStringList footer;
        for (int c : cols)
            footer << g->footerText(c);
        s.footers << footer;
    }
    return s;
}

} // namespace zova::print
