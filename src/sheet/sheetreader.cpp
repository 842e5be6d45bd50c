/*
 * Holds a worksheet's cell texts and picks which reader parses a workbook file. SheetTable grows
 * its rows only as far as setCell needs, and counts every stored row and cell against kMaxCells.
 * ReadSheetFile clears the table, chooses the .xls or .xlsx reader from the file's first eight
 * bytes, and clears the table again when reading fails.
 */
#include "sheet/sheetreader.h"

#include "sheet/readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace zova {

QString SheetTable::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QStringList& r = m_rows[row];
    return column < r.size() ? r[column] : QString();
}

QStringList SheetTable::row(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : QStringList();
}

// m_places counts stored rows plus stored cells. On an empty table, setCell(2, 3, "x") adds 3 rows
// and 4 cells, 7 places. The limit is checked before anything changes, so a refusal leaves the
// table as it was. Empty text never grows the table.
bool SheetTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || column < 0)
        return false;
    if (text.isEmpty()) {
        if (row < m_rows.size() && column < m_rows[row].size())
            m_rows[row][column].clear();
        return true;
    }
    const qsizetype newRows = qMax<qsizetype>(0, row + 1 - m_rows.size());
    const qsizetype rowLength = row < m_rows.size() ? m_rows[row].size() : 0;
    const qsizetype newCells = qMax<qsizetype>(0, column + 1 - rowLength);
    if (m_places + newRows + newCells > kMaxCells)
        return false;
    m_places += newRows + newCells;
    if (newRows)
        m_rows.resize(row + 1);
    QStringList& r = m_rows[row];
    if (newCells)
        r.resize(column + 1);
    r[column] = text;
    m_columns = qMax(m_columns, int(r.size()));
    return true;
}

void SheetTable::clear()
{
    *this = SheetTable();
}

QString SheetNumberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Negative zero compares equal to 0.0, so it also gives "0" rather than "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    // what the spreadsheet shows: 15 significant digits, then the shortest text of that
    const double shown = QString::number(value, 'e', 14).toDouble();
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

bool ReadSheetFile(const QString& path, SheetTable* table, QString* error)
{
    table->clear();
    QString reason;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("文件不存在");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("无法打开文件，请检查读取权限或是否被其他程序占用");
    } else {
        // The file is closed after the check because the readers take the path and open the file
        // themselves. The compound-file signature chooses ReadXls, and the zip local-file header
        // "PK\x03\x04" chooses ReadXlsx.
        const QByteArray head = file.read(8);
        file.close();
        bool ok = false;
        if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            ok = sheetread::ReadXls(path, table, &reason);
        else if (head.startsWith("PK\x03\x04"))
            ok = sheetread::ReadXlsx(path, table, &reason);
        else
            reason = sheetread::NotAWorkbook();
        if (ok)
            return true;
    }
    // A reader may have filled part of the table before it failed.
    table->clear();
    if (error)
        *error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace zova
