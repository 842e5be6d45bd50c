/*
 * Turns a TableOut, the values of a grid with its column titles and formats, into CSV text or into
 * a worksheet. Both paths use ExportTitle for the header row and FormatCellText for how a cell is
 * shown, so the CSV text and the sheet's column widths follow the grid. The sheet keeps numbers as
 * numbers, rounded to the decimals of their format. Rows come first, then footers; QList::value
 * gives null for a cell missing from a short row.
 */
#include "base/tableexport.h"

#include "base/utils.h"

#include <algorithm>

namespace zova {

namespace {

int decimalsOf(const QString& format)
{
    // The decimals are the characters after the first dot: "0.00" gives 2, and "0" gives 0.
    const int dot = int(format.indexOf(u'.'));
    return dot < 0 ? 0 : int(format.size()) - dot - 1;
}

QString csvField(const QString& text)
{
    // Quoting is needed only for a comma, a quote or a line break; inner quotes are doubled, so
    // a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

SheetCell sheetCell(const QVariant& v, const QString& format)
{
    if (v.isNull())
        return {};
    if (IsNumberValue(v)) {
        const double d = v.toDouble();
        // Without a format a number is rounded to 6 decimals, the same rounding that
        // FormatNumberText uses.
        return SheetCell::fromNumber(format.isEmpty() ? RoundAmount(d, 6) : RoundAmount(d, decimalsOf(format)), format);
    }
    return SheetCell::fromText(v.toString());
}

/// How many character widths a text takes in a cell: two for each CJK or full-width character.
int displayWidth(const QString& text)
{
    int w = 0;
    for (QChar ch : text)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

bool IsNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString FormatNumberText(double v, const QString& format)
{
    if (format.isEmpty())
        return FloatToText(RoundAmount(v, 6));
    return QString::number(RoundAmount(v, decimalsOf(format)), 'f', decimalsOf(format));
}

QString FormatCellText(const QVariant& v, const QString& format)
{
    if (v.isNull())
        return {};
    if (IsNumberValue(v))
        return FormatNumberText(v.toDouble(), format);
    if (!format.isEmpty()) {
        bool ok = false;
        // A text cell under a number format is shown formatted when it parses as a number, so
        // "3.5" in a "0.00" column shows as 3.50.
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return FormatNumberText(d, format);
    }
    return v.toString();
}

QString ExportTitle(const QString& title)
{
    auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    QString out;
    out.reserve(title.size());
    for (int i = 0; i < title.size(); ++i) {
        if (title.at(i) != u' ') {
            out += title.at(i);
            continue;
        }
        int next = i;
        while (next < title.size() && title.at(next) == u' ')
            ++next;
        // a run of spaces between two Chinese characters only spreads them
        if (!out.isEmpty() && next < title.size() && wide(out.back()) && wide(title.at(next))) {
            // The whole run is skipped by moving i to its last space. Any other run is copied
            // space by space, so "A  B" stays as it is.
            i = next - 1;
            continue;
        }
        out += title.at(i);
    }
    return out;
}

QByteArray TableToCsv(const TableOut& t)
{
    QString out;
    auto line = [&](const QStringList& cells) {
        QStringList quoted;
        for (const QString& c : cells)
            quoted << csvField(c);
        out += quoted.join(u',') + u'\n';
    };
    QStringList titles;
    for (const TableColumnOut& c : t.columns)
        titles << ExportTitle(c.title);
    line(titles);
    for (const QList<QVariantList>* part : {&t.rows, &t.footers}) {
        for (const QVariantList& row : *part) {
            QStringList cells;
            for (int c = 0; c < t.columns.size(); ++c)
                cells << FormatCellText(row.value(c), t.columns[c].format);
            line(cells);
        }
    }
    return out.toUtf8();
}

SheetContent TableToSheet(const TableOut& t)
{
    SheetContent s;
    s.sheetName = t.sheetName;
    s.boldFirstRow = true;
    QList<SheetCell> titles;
    // each column as wide as its title and its widest cell as shown, so that no figure turns
    // into "###" in a spreadsheet program
    QList<int> widest;
    for (const TableColumnOut& c : t.columns) {
        titles << SheetCell::fromText(ExportTitle(c.title));
        widest << displayWidth(ExportTitle(c.title)) + 1; // the title is bold
    }
    s.rows << titles;
    for (const QList<QVariantList>* part : {&t.rows, &t.footers}) {
        for (const QVariantList& row : *part) {
            QList<SheetCell> cells;
            for (int c = 0; c < t.columns.size(); ++c) {
                const QVariant& v = row.value(c);
                cells << sheetCell(v, t.columns[c].format);
                if (!v.isNull())
                    widest[c] = std::max(widest[c], displayWidth(FormatCellText(v, t.columns[c].format)));
            }
            s.rows << cells;
        }
    }
    for (int w : widest)
        s.columnWidths << std::clamp(w + 2, 8, 80);
    return s;
}

bool WriteTableFile(const QString& path, const TableOut& table, SheetFileType type, QString* error)
{
    return WriteSheetFile(path, TableToSheet(table), type, error);
}

} // namespace zova
