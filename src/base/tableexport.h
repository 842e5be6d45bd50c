#pragma once

#include "sheet/sheetwriter.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zova {

/// A column of a table handed to a file: its title and the display format of its numbers.
struct TableColumnOut {
    QString title;   ///< "上|下" titles are written as they stand
    QString format;  ///< "0.00", "0.000", "0"; empty shows numbers as they are
};

/// A grid's visible columns, every row and the footer rows, as values (numbers stay numbers).
struct TableOut {
    QString sheetName;
    QList<TableColumnOut> columns;
    QList<QVariantList> rows;      ///< one value per column
    QList<QVariantList> footers;   ///< "合计：", a sum or null per column
};

/// A title as a file carries it: the spaces that only align Chinese characters in the grid are
/// left out ("数        量|期初" → "数量|期初"); any other space stays.
QString ExportTitle(const QString& title);

/// A number as a column with that display format shows it: fixed decimals for "0.00", else the
/// shortest text of the value rounded to 6 decimals.
QString FormatNumberText(double value, const QString& format);
/// A value as shown in a column: numbers (and number texts under a format) formatted, other
/// values as their text, null as empty.
QString FormatCellText(const QVariant& value, const QString& format);
/// The value is a number (not a text that looks like one).
bool IsNumberValue(const QVariant& value);

/// UTF-8 CSV: a header row of the titles, the rows, the footers, cells as shown, quoted when needed.
QByteArray TableToCsv(const TableOut& table);
/// One worksheet: the bold title row, the rows, the footers; numbers as numbers with the column
/// format (rounded to its decimals, as the grid shows them), texts as texts; each column as wide
/// as its title and its widest cell as shown (8 to 80 characters).
SheetContent TableToSheet(const TableOut& table);
/// Writes the table as .xls or .xlsx; nothing half-written stays behind on failure.
bool WriteTableFile(const QString& path, const TableOut& table, SheetFileType type, QString* error);

} // namespace zova
