/*
 * Builds a single-sheet BIFF8 workbook in memory. It first walks the content and collects unique
 * shared strings, custom number formats and cell formats in order of first use. Only then does it
 * write the globals stream, because the format and XF records must list everything the cells refer
 * to. Then the sheet stream is written. The sheet's offset is patched into the globals once their
 * size is known.
 */
#include "sheet/biffwriter.h"

#include "sheet/sheetwriter.h"

#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace zova {

namespace {

// Largest record body allowed; Biff::record asserts it, and writeSst splits the string table to
// stay within it.
constexpr int kMaxRecord = 8224;
constexpr quint16 kDefaultCellXf = 15;
constexpr quint16 kFirstCustomFormat = 164;

/// The record stream being built.
class Biff {
public:
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    // The length is stored in 16 bits, which the kMaxRecord limit keeps in range.
    void record(quint16 type, const QByteArray& body)
    {
        Q_ASSERT(body.size() <= kMaxRecord);
        put16(type);
        put16(quint16(body.size()));
        m_data += body;
    }
    // Overwrites four bytes already written, used to fill in the sheet offset after the globals
    // are complete.
    void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, m_data.data() + at); }

private:
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
    }
    QByteArray m_data;
};

/// Little-endian fields of one record body.
class Body {
public:
    Body& u8(quint8 v) { m_b.append(char(v)); return *this; }
    Body& u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_b.append(b, 2); return *this; }
    Body& u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_b.append(b, 4); return *this; }
    Body& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        m_b.append(b, 8);
        return *this;
    }
    Body& utf16(const QString& s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    Body& zeros(int n) { m_b.append(n, '\0'); return *this; }
    operator const QByteArray&() const { return m_b; }

private:
    QByteArray m_b;
};

QByteArray font(bool bold)
{
    const QString name = QStringLiteral("宋体");
    return Body()
        .u16(220)               // 11 points, in twips
        .u16(0)
        .u16(0x7FFF)            // automatic colour
        .u16(bold ? 700 : 400)
        .u16(0).u8(0).u8(0)
        .u8(134)                // GB2312 character set
        .u8(0)
        .u8(quint8(name.size())).u8(1).utf16(name);
}

// usedAttributes is passed through as given: the 14 style XFs after Normal pass 0xF4, and cell XFs
// combine 0x08 for bold and 0x04 for a number format.
QByteArray xf(quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    return Body()
        .u16(font)
        .u16(format)
        .u16(style ? 0xFFF5 : 0x0001)   // locked; a style has no parent, a cell the Normal style
        .u8(0x20)                       // bottom aligned
        .u8(0).u8(0)
        .u8(usedAttributes)
        .u32(0).u32(0)
        .u16(0x20C0);                   // window text on window background
}

/// Writes the shared string table, starting CONTINUE records where one is full. A string's
/// header never splits; its characters split between whole characters, and the CONTINUE that
/// takes the rest begins with the string's option byte.
void writeSst(Biff& out, const QStringList& strings, quint32 total)
{
    // Strings per index entry are at least 8: 1000 strings give (1000+127)/128 = 8, and 2000 give
    // 16.
    const quint16 perBucket = quint16(qMax<qsizetype>(8, (strings.size() + 127) / 128));
    Body ext;
    ext.u16(perBucket);

    QByteArray cur = Body().u32(total).u32(quint32(strings.size()));
    quint16 type = 0x00FC;
    auto flush = [&]() {
        out.record(type, cur);
        cur.clear();
        type = 0x003C;
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        // A string starts only if its 3-byte header and at least one 2-byte character still fit,
        // so a header never splits.
        if (cur.size() + 3 + 2 > kMaxRecord)
            flush();
        if (i % perBucket == 0)
            ext.u32(quint32(out.size() + 4 + cur.size())).u16(quint16(4 + cur.size())).u16(0);
        cur += Body().u16(quint16(s.size())).u8(1);
        qsizetype done = 0;
        while (done < s.size()) {
            // Only whole characters fit: at 8221 bytes, one character fits and the rest goes to
            // the next record.
            qsizetype room = (kMaxRecord - cur.size()) / 2;
            if (room == 0) {
                flush();
                cur += char(1);
                // After the option byte, a fresh record holds (8224-1)/2 = 4111 characters.
                room = (kMaxRecord - 1) / 2;
            }
            const qsizetype take = qMin(room, s.size() - done);
            cur += Body().utf16(s.mid(done, take));
            done += take;
        }
    }
    flush();
    out.record(0x00FF, ext);
}

} // namespace

// Replaces "[]:*?/\" and control characters with '_', cuts to 31 characters, then strips
// apostrophes from both ends. "'Q1:sales'" becomes "Q1_sales". A blank result becomes "Sheet1";
// surrounding spaces are kept otherwise.
QString ValidSheetName(const QString& name)
{
    QString n = name;
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            c = u'_';
    n = n.left(31);
    while (n.startsWith(u'\''))
        n.remove(0, 1);
    while (n.endsWith(u'\''))
        n.chop(1);
    return n.trimmed().isEmpty() ? QStringLiteral("Sheet1") : n;
}

QByteArray BuildBiffWorkbook(const SheetContent& content)
{
    // shared strings, number formats and cell formats in order of first use
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    quint32 stringTotal = 0;
    QStringList formats;
    QHash<QString, quint16> formatIndex;
    QList<QPair<bool, quint16>> cellXfs;   // (bold, format) of XF 16 on
    // Plain, non-bold cells share XF 15. Other combinations get XFs from 16 in order of first use:
    // a bold header cell takes 16, and a later "0.00" number takes format 164 and XF 17.
    auto xfFor = [&](bool bold, const QString& format) -> quint16 {
        quint16 f = 0;
        if (!format.isEmpty() && format.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0) {
            auto it = formatIndex.constFind(format);
            if (it == formatIndex.constEnd()) {
                it = formatIndex.insert(format, quint16(kFirstCustomFormat + formats.size()));
                formats.append(format);
            }
            f = *it;
        }
        if (!bold && f == 0)
            return kDefaultCellXf;
        const qsizetype at = cellXfs.indexOf(qMakePair(bold, f));
        if (at >= 0)
            return quint16(16 + at);
        cellXfs.append(qMakePair(bold, f));
        return quint16(16 + cellXfs.size() - 1);
    };

    struct Cell {
        quint16 row, column, xf;
        bool text;
        quint32 sst;
        double number;
    };
    QList<Cell> cells;
    quint16 lastRow = 0;
    quint16 lastColumn = 0;
    // Rows beyond 65536 and columns beyond 256 are dropped.
    for (qsizetype r = 0; r < content.rows.size() && r < 65536; ++r) {
        const bool bold = content.boldFirstRow && r == 0;
        const QList<SheetCell>& row = content.rows[r];
        for (qsizetype c = 0; c < row.size() && c < 256; ++c) {
            const SheetCell& cell = row[c];
            Cell out{quint16(r), quint16(c), 0, false, 0, 0};
            // Empty text and non-finite numbers write no cell and do not count toward the
            // dimensions.
            if (cell.kind == SheetCell::Kind::Text && !cell.text.isEmpty()) {
                const QString text = cell.text.left(kMaxCellText);
                auto it = stringIndex.constFind(text);
                if (it == stringIndex.constEnd()) {
                    it = stringIndex.insert(text, quint32(strings.size()));
                    strings.append(text);
                }
                // Counts every text cell, while strings holds each distinct text once; the string
                // table stores both counts.
                ++stringTotal;
                out.text = true;
                out.sst = *it;
                out.xf = xfFor(bold, QString());
            } else if (cell.kind == SheetCell::Kind::Number && std::isfinite(cell.number)) {
                out.number = cell.number;
                out.xf = xfFor(bold, cell.format);
            } else {
                continue;
            }
            cells.append(out);
            lastRow = qMax(lastRow, out.row);
            lastColumn = qMax(lastColumn, out.column);
        }
    }

    Biff globals;
    globals.record(0x0809, Body().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    globals.record(0x0042, Body().u16(1200));                        // CODEPAGE: UTF-16
    globals.record(0x003D, Body().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(600));
    globals.record(0x0022, Body().u16(0));                           // dates count from 1900
    for (int i = 0; i < 4; ++i)
        globals.record(0x0031, font(false));                         // fonts 0 to 3
    globals.record(0x0031, font(true));                              // font 5 (there is no font 4)
    for (qsizetype i = 0; i < formats.size(); ++i)
        globals.record(0x041E, Body().u16(quint16(kFirstCustomFormat + i)).u16(quint16(formats[i].size())).u8(1).utf16(formats[i]));
    globals.record(0x00E0, xf(0, 0, true, 0x00));                    // the Normal style
    for (int i = 1; i < 15; ++i)
        globals.record(0x00E0, xf(0, 0, true, 0xF4));
    globals.record(0x00E0, xf(0, 0, false, 0x00));                   // XF 15: the default cell
    for (const auto& [bold, format] : cellXfs)
        globals.record(0x00E0, xf(bold ? 5 : 0, format, false, quint8((bold ? 0x08 : 0) | (format ? 0x04 : 0))));
    globals.record(0x0293, Body().u16(0x8000).u8(0).u8(0xFF));       // STYLE: Normal is built in
    const QString sheetName = ValidSheetName(content.sheetName);
    // The body starts four bytes after the current end, and its first field is the offset patched
    // at the end.
    const qsizetype sheetOffsetAt = globals.size() + 4;
    globals.record(0x0085, Body().u32(0).u8(0).u8(0).u8(quint8(sheetName.size())).u8(1).utf16(sheetName));
    // With no text cells, no string table is written.
    if (!strings.isEmpty())
        writeSst(globals, strings, stringTotal);
    globals.record(0x000A, {});

    Biff sheet;
    sheet.record(0x0809, Body().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    sheet.record(0x0081, Body().u16(0x04C1));                        // WSBOOL
    sheet.record(0x0055, Body().u16(8));                             // DEFCOLWIDTH
    for (qsizetype c = 0; c < content.columnWidths.size() && c < 256; ++c) {
        const double width = content.columnWidths[c];
        if (width > 0)
            sheet.record(0x007D, Body().u16(quint16(c)).u16(quint16(c)).u16(quint16(qMin(255.0, width) * 256))
                                     .u16(kDefaultCellXf).u16(0x0002).u16(0));
    }
    const bool empty = cells.isEmpty();
    // The dimensions are one past the last used row and column, or all zero when no cell was
    // written.
    sheet.record(0x0200, Body().u32(0).u32(empty ? 0 : lastRow + 1u).u16(0).u16(empty ? 0 : lastColumn + 1).u16(0));
    for (const Cell& c : cells) {
        if (c.text)
            sheet.record(0x00FD, Body().u16(c.row).u16(c.column).u16(c.xf).u32(c.sst));
        else
            sheet.record(0x0203, Body().u16(c.row).u16(c.column).u16(c.xf).f64(c.number));
    }
    sheet.record(0x023E, Body().u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u16(0).u16(0));
    sheet.record(0x000A, {});

    // The value written is the byte length of the globals, which is where the sheet starts in the
    // concatenated stream.
    globals.patch32(sheetOffsetAt, quint32(globals.size()));
    QByteArray stream = globals.data() + sheet.data();
    // Short streams are padded with zeros, so a 3000-byte stream grows to 4608 bytes.
    if (stream.size() <= 4096)
        stream.append(4608 - stream.size(), '\0');
    return stream;
}

} // namespace zova
