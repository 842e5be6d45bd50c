#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zova {

/// The cell texts of one worksheet. Rows and columns count from 0: cell(0, 0) is the
/// spreadsheet's A1, cell(1, 3) its D2. Rows keep no trailing empty cells and the table
/// keeps no trailing empty rows; cell() gives empty text outside what is stored.
class SheetTable {
public:
    /// Most cell places (stored rows plus their cells) a table holds; a larger sheet is refused.
    static constexpr qsizetype kMaxCells = 4'000'000;

    int rowCount() const { return int(m_rows.size()); }
    /// Length of the longest row.
    int columnCount() const { return m_columns; }
    QString cell(int row, int column) const;
    /// The cells of one row (empty list outside the table).
    QStringList row(int row) const;
    const QList<QStringList>& rows() const { return m_rows; }

    /// Sets one cell; empty text only clears. False when the table would pass kMaxCells.
    bool setCell(int row, int column, const QString& text);
    void clear();

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
    qsizetype m_places = 0;
};

/// Reads the first worksheet of an .xls (BIFF5/8) or .xlsx file; the kind is told by the file's
/// content, not its name. Numbers read as their shortest decimal text after rounding to the 15
/// significant digits a spreadsheet shows (12 → "12", 2.5 → "2.5", never an exponent);
/// booleans as "1" or "0"; dates as "yyyy-MM-dd", date-times as "yyyy-MM-dd HH:mm:ss", times
/// as "HH:mm:ss"; formulas as their last computed value; error cells as their text ("#DIV/0!").
/// An .xls file whose text cells run past about 4000 characters is refused, and so are sheets
/// of more than SheetTable::kMaxCells cells and files or parts of more than 256 MB.
/// On failure returns false, leaves *table empty and sets *error to a message for the operator.
bool ReadSheetFile(const QString& path, SheetTable* table, QString* error);

/// Shortest decimal text of a cell number, rounded to 15 significant digits, without exponent.
QString SheetNumberText(double value);

} // namespace zova
