#pragma once

#include "print/reportrender.h"

#include <QMap>
#include <QStringList>

namespace zova::print {

/// A visible grid column as it is printed.
struct GridPrintColumn {
    QString title;      ///< "上|下" for a two-level title; neighbours with the same upper part share it
    double width = 80;  ///< the column's width on the screen, in pixels
    int align = 0x0001; ///< Qt::Alignment of the cells
    int footerAlign = 0; ///< Qt::Alignment of the footer ("合计：" is right-aligned); 0: as the cells
};

/// What a grid hands over for printing: its title, the text before the grid, its visible columns,
/// the cell texts as shown and the footer texts.
struct GridPrintSource {
    QString title;                                   ///< centred in a large bold face on every page
    QStringList textBefore{QStringLiteral("%[v1]"), QStringLiteral("%[v2]")}; ///< lines above the grid
    QMap<QString, QString> values;                   ///< "v1", "v2": what "%[v1]", "%[v2]" stand for
    QList<GridPrintColumn> columns;
    QList<QStringList> rows;                         ///< one text per column
    QList<QStringList> footers;                      ///< footer rows, one text per column
    bool fitToWidth = true;                          ///< scale to the page width; else natural width, in strips
    double margin = 10;                              ///< mm on every side
    bool landscape = false;
    QSizeF paper{210, 297};                          ///< mm, upright

    /// Sets the value of "%[name]".
    void setValue(const QString& name, const QString& value) { values[name] = value; }
};

/// Lays a grid out on pages: title, the lines before the grid (a line whose "%[…]" has no value is
/// left out), the column titles on every page, the rows, the footers after the last row, and
/// "第 N 页 共 M 页" at the bottom. Columns wider than the page at natural width go on further pages.
RenderedReport RenderGrid(const GridPrintSource& g);

} // namespace zova::print
