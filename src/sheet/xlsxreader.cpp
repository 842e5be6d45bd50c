/*
 * Reads the first worksheet of an .xlsx package into a SheetTable. ReadXlsx opens the zip archive
 * and hands it to XlsxReader, whose read follows relationships from _rels/.rels to the workbook,
 * then to its sheet list and 1904 flag, and then to the first worksheet, the shared strings and
 * the styles. Shared strings and style kinds are loaded before the sheet, because cellText looks
 * cell values up in them. Every part is parsed through XmlPart, which streams one archive member
 * through ZipEntryDevice under a byte cap and a nesting cap. Failures become operator texts
 * through fail.
 */
#include "sheet/readers.h"
#include "sheet/sheetreader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <zip.h>

namespace zova::sheetread {

namespace {

/// Deeper XML than this is refused: no part of a workbook nests nearly so far.
constexpr int kMaxDepth = 64;
// Largest row and column counts a sheet may address; references beyond them are no workbook.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Cap on the number of shared strings kept in memory.
constexpr qsizetype kMaxSharedStrings = 4'000'000;

// zip_discard closes the read-only archive without writing anything back.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

/// One member of the archive as a sequential device that stops after kMaxBytes.
class ZipEntryDevice : public QIODevice {
public:
    // The device is opened only when the member could be opened; XmlPart checks isOpen before
    // reading.
    ZipEntryDevice(zip_t* zip, zip_int64_t index) : m_file(zip_fopen_index(zip, zip_uint64_t(index), 0))
    {
        if (m_file)
            QIODevice::open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    // Sequential, so QXmlStreamReader pulls data as it goes and never seeks.
    bool isSequential() const override { return true; }
    /// More than kMaxBytes were asked for, or the archive data was damaged.
    bool failed() const { return m_failed; }
    // Set only when the byte cap, not damaged data, ended the read; XmlPart::failure uses it to
    // pick the message.
    bool overLimit() const { return m_overLimit; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_file || m_failed)
            return -1;
        if (maxSize <= 0)
            return 0;
        // At most one byte past kMaxBytes is requested: a member exactly kMaxBytes long reads
        // fully, while for a longer one that extra byte pushes m_total over the cap and the read
        // fails.
        const qint64 want = qMin(maxSize, kMaxBytes + 1 - m_total);
        if (want <= 0) {
            m_failed = m_overLimit = true;
            return -1;
        }
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(want));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        m_total += n;
        if (m_total > kMaxBytes) {
            m_failed = m_overLimit = true;
            return -1;
        }
        return n;
    }
    // Writing is refused; the device is only ever opened for reading.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file = nullptr;
    qint64 m_total = 0;
    bool m_failed = false;
    bool m_overLimit = false;
};

/// A part of the package being parsed, with a limit on its nesting.
class XmlPart {
public:
    // m_device is declared before m_xml, so it is built first and the reader is given a live
    // device.
    XmlPart(zip_t* zip, zip_int64_t index) : m_device(zip, index), m_xml(&m_device) {}
    /// Next token; false at the end of the part or on any error.
    bool next()
    {
        // Once a part is closed, finished or too deep, every later call returns false.
        if (!m_device.isOpen() || m_xml.atEnd() || m_tooDeep)
            return false;
        m_xml.readNext();
        // Depth counts open elements; the 65th nested start element marks the part too deep and
        // ends parsing.
        if (m_xml.isStartElement() && ++m_depth > kMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        if (m_xml.isEndElement())
            --m_depth;
        // An XML error also ends the loop; callers then use failed() to tell an error from a
        // normal end.
        return !m_xml.hasError();
    }
    bool failed() const { return !m_device.isOpen() || m_tooDeep || m_device.failed() || m_xml.hasError(); }
    /// Why the part failed, for the operator.
    QString failure() const { return m_device.overLimit() ? TooLarge() : NotAWorkbook(); }
    QXmlStreamReader& xml() { return m_xml; }
    // name() is the local name, so these checks ignore namespace prefixes.
    bool start(QLatin1StringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool end(QLatin1StringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    // A missing attribute gives an empty text.
    QString attr(QLatin1StringView name) const { return m_xml.attributes().value(name).toString(); }

private:
    ZipEntryDevice m_device;
    QXmlStreamReader m_xml;
    int m_depth = 0;
    bool m_tooDeep = false;
};

struct Relationship {
    QString type;
    QString target;     ///< resolved to a path inside the archive
};

// Folder of a part with its trailing slash: "xl/workbook.xml" gives "xl/"; a part at the top gives
// an empty text.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

/// Resolves a relationship target against the folder of the part that names it.
QString resolvePart(const QString& folder, const QString& target)
{
    QString t = target;
    t.replace(u'\\', u'/');
    // Backslashes count as slashes, and a leading slash ignores the folder; ".." drops the last
    // folder but never climbs above the archive root, and "." is skipped: folder "xl/" with
    // "../docProps/app.xml" gives "docProps/app.xml".
    QStringList parts = t.startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : t.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(u'/');
}

/// Decodes the _xHHHH_ escapes that spreadsheet XML uses for characters XML cannot carry.
QString unescapeText(const QString& s)
{
    // A text without "_x" is returned unchanged.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is "_x", four characters and "_"; four hex digits become one UTF-16 unit, so
        // "a_x0041_b" gives "aAb", and anything else is copied as it stands.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

enum class DateKind { None, Date, DateTime, Time };

/// Whether a number format shows a date, a time or both.
DateKind FormatKind(int id, const QString& code)
{
    // Built-in format ids decide first; the custom code is only consulted for other ids.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;     // 27-36 and 50-58 are the built-in dates of East Asian versions
    if (id == 22)
        return DateKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (code.isEmpty())
        return DateKind::None;
    bool date = false;
    bool time = false;
    bool minute = false;
    // Only the first section, the one for positive numbers, is examined.
    const QString section = code.section(u';', 0, 0);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i].toLower();
        // Quoted literals are skipped whole, and so is the character after a backslash, underscore
        // or asterisk, so letters there count for nothing.
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = section.indexOf(u']', i + 1);
            const QString inside = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's')
                && inside.count(inside[0]) == inside.size())
                time = true;   // elapsed time [h]:mm
            i = close < 0 ? section.size() : close;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            minute = true;
        } else if (c == u'g' && section.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
        }
    }
    // "mm:ss" has s and so yields Time, while "mmm" alone yields Date.
    if (minute && !date && !time)
        date = true;   // "mmm" alone is a month
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

/// A serial day number as text of that kind; empty when it is no date.
QString SerialText(double serial, bool date1904, DateKind kind)
{
    // Serials below 0 or above 2958466 are no date, and the caller shows the number instead.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    qint64 day = qint64(std::floor(serial));
    // Seconds are rounded, and a fraction that rounds to a full day moves to 00:00:00 of the next
    // day, as 0.9999999 of a day does.
    qint64 seconds = std::llround((serial - double(day)) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == DateKind::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    QDate date;
    // In the 1900 system, serials below 60 count from the first base; serial 60 is a day the
    // calendar lacks and gives no date; from 61 on, the base moves one day earlier to make up for
    // it.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(day);
    else if (day == 60)
        return {};   // the 29th of February 1900 that never was
    else
        date = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    if (kind == DateKind::DateTime)
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

/// "BC12" → row 11, column 54; false for anything else.
bool ParseReference(QStringView ref, int* row, int* column)
{
    // Letters must be ASCII and are read as base 26 with A = 1; the column is refused as soon as
    // it passes kMaxColumns, so long letter runs cannot overflow.
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    // A reference needs at least one letter and something after the letters, and that must be a
    // row from 1 to kMaxRows: "A0" and "12" are refused.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *column = int(col - 1);
    return true;
}

// Serves one read of one archive: read fills m_strings, m_styleKinds and m_date1904 first, then
// readSheet uses them through cellText.
class XlsxReader {
public:
    XlsxReader(zip_t* zip, SheetTable* table) : m_zip(zip), m_table(table) {}

    bool read(QString* reason)
    {
        // The conventional workbook path is kept unless the root relationships name an
        // officeDocument.
        QString workbook = QStringLiteral("xl/workbook.xml");
        const QHash<QString, Relationship> root = relationships(QStringLiteral("_rels/.rels"));
        for (const Relationship& r : root)
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                workbook = r.target;

        QStringList sheetIds;
        bool date1904 = false;
        if (!readWorkbook(workbook, &sheetIds, &date1904))
            return fail(reason, NotAWorkbook());
        if (sheetIds.isEmpty())
            return fail(reason, NoWorksheet());
        m_date1904 = date1904;

        // A part's relationships live in a _rels folder beside it: "xl/workbook.xml" has
        // "xl/_rels/workbook.xml.rels".
        const QString rels = folderOf(workbook) + QStringLiteral("_rels/") + workbook.mid(folderOf(workbook).size())
            + QStringLiteral(".rels");
        const QHash<QString, Relationship> links = relationships(rels);
        // the first sheet in the workbook's order that is a worksheet, not a chart
        QString sheet;
        // Ids are tried in workbook order; an id with no relationship gives an empty type and is
        // passed over.
        for (const QString& id : sheetIds) {
            const Relationship link = links.value(id);
            if (link.type.endsWith(QLatin1String("/worksheet"))) {
                sheet = link.target;
                break;
            }
        }
        QString strings;
        QString styles;
        for (const Relationship& r : links) {
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                strings = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                styles = r.target;
        }
        // With no relationships at all, the part was missing or broken, which reads as no
        // workbook; otherwise the workbook simply has no worksheet.
        if (sheet.isEmpty())
            return fail(reason, links.isEmpty() ? NotAWorkbook() : NoWorksheet());
        // readSharedStrings sets its own reason; a missing styles part is accepted, but a broken
        // one is no workbook.
        if (!strings.isEmpty() && !readSharedStrings(strings, reason))
            return false;
        if (!styles.isEmpty() && !readStyles(styles))
            return fail(reason, NotAWorkbook());
        return readSheet(sheet, reason);
    }

private:
    static bool fail(QString* reason, const QString& text)
    {
        *reason = text;
        return false;
    }

    // Archive names match without regard to case; a negative index means the part is absent.
    zip_int64_t locate(const QString& part) const
    {
        return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    QHash<QString, Relationship> relationships(const QString& part) const
    {
        QHash<QString, Relationship> out;
        const zip_int64_t index = locate(part);
        if (index < 0)
            return out;
        XmlPart xml(m_zip, index);
        // Targets resolve against the folder of the part being described:
        // "xl/_rels/workbook.xml.rels" resolves against "xl/", and "_rels/.rels" against the root.
        const QString base = folderOf(part.section(QStringLiteral("_rels/"), 0, 0));
        while (xml.next()) {
            // External targets are skipped; a repeated Id keeps the later entry.
            if (xml.start(QLatin1StringView("Relationship"))
                && xml.attr(QLatin1StringView("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                out.insert(xml.attr(QLatin1StringView("Id")),
                           {xml.attr(QLatin1StringView("Type")), resolvePart(base, xml.attr(QLatin1StringView("Target")))});
        }
        // A part that fails to parse gives no relationships at all, not the ones read so far.
        return xml.failed() ? QHash<QString, Relationship>() : out;
    }

    bool readWorkbook(const QString& part, QStringList* sheetIds, bool* date1904) const
    {
        const zip_int64_t index = locate(part);
        if (index < 0)
            return false;
        XmlPart xml(m_zip, index);
        bool sawWorkbook = false;
        while (xml.next()) {
            if (xml.start(QLatin1StringView("workbook"))) {
                sawWorkbook = true;
            } else if (xml.start(QLatin1StringView("workbookPr"))) {
                // The 1904 flag accepts "1" or "true"; anything else leaves the 1900 system.
                const QString v = xml.attr(QLatin1StringView("date1904"));
                *date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.start(QLatin1StringView("sheet"))) {
                // The relationship id is found by namespace, not prefix: any attribute named id
                // whose namespace URI ends in "relationships".
                for (const QXmlStreamAttribute& a : xml.xml().attributes())
                    if (a.name() == QLatin1String("id") && a.namespaceUri().endsWith(QLatin1String("relationships")))
                        sheetIds->append(a.value().toString());
            }
        }
        // A part without a workbook element is refused even if it parses.
        return sawWorkbook && !xml.failed();
    }

    bool readSharedStrings(const QString& part, QString* reason)
    {
        const zip_int64_t index = locate(part);
        if (index < 0)
            return fail(reason, NotAWorkbook());
        XmlPart xml(m_zip, index);
        QString text;
        // Each si item is one shared string, indexed in order of appearance; its t texts are
        // joined, so rich-text runs become one plain text.
        bool inItem = false;
        bool inText = false;
        int phonetic = 0;
        while (xml.next()) {
            QXmlStreamReader& x = xml.xml();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    inItem = true;
                    text.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    ++phonetic;   // the reading aid above the text is no part of it
                } else if (x.name() == QLatin1String("t")) {
                    // A t counts only inside an si and outside any rPh.
                    inText = inItem && phonetic == 0;
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si")) {
                    // The cap is checked before each string is added, so at most kMaxSharedStrings
                    // are kept.
                    if (m_strings.size() >= kMaxSharedStrings)
                        return fail(reason, TooLarge());
                    m_strings.append(unescapeText(text));
                    inItem = false;
                } else if (x.name() == QLatin1String("rPh")) {
                    --phonetic;
                } else if (x.name() == QLatin1String("t")) {
                    inText = false;
                }
            } else if (x.isCharacters() && inText) {
                text += x.text();
            }
        }
        // A parse failure reports too large when the byte cap was hit, otherwise no workbook.
        return xml.failed() ? fail(reason, xml.failure()) : true;
    }

    bool readStyles(const QString& part)
    {
        const zip_int64_t index = locate(part);
        // Without a styles part no cell counts as a date, which is not an error.
        if (index < 0)
            return true;
        XmlPart xml(m_zip, index);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (xml.next()) {
            // Each xf looks its code up when met, so custom codes count only if they come before
            // it; xf outside cellXfs is ignored, and an xf's position in cellXfs is the style
            // index that cells name in s.
            if (xml.start(QLatin1StringView("numFmt"))) {
                codes.insert(xml.attr(QLatin1StringView("numFmtId")).toInt(), xml.attr(QLatin1StringView("formatCode")));
            } else if (xml.start(QLatin1StringView("cellXfs"))) {
                inCellXfs = true;
            } else if (xml.end(QLatin1StringView("cellXfs"))) {
                inCellXfs = false;
            } else if (inCellXfs && xml.start(QLatin1StringView("xf"))) {
                // A missing or non-numeric numFmtId reads as 0, which is no date.
                const int id = xml.attr(QLatin1StringView("numFmtId")).toInt();
                m_styleKinds.append(FormatKind(id, codes.value(id)));
            }
        }
        return !xml.failed();
    }

    bool readSheet(const QString& part, QString* reason)
    {
        const zip_int64_t index = locate(part);
        if (index < 0)
            return fail(reason, NotAWorkbook());
        XmlPart xml(m_zip, index);
        int row = -1;
        int column = -1;
        QString type;
        int style = 0;
        QString value;
        QString inlineText;
        bool inCell = false;
        bool inValue = false;
        bool inInline = false;
        bool inText = false;
        int phonetic = 0;
        while (xml.next()) {
            QXmlStreamReader& x = xml.xml();
            if (x.isStartElement()) {
                const QStringView name = x.name();
                // A row without r follows the previous one; with r it must be 1 to kMaxRows, and
                // the column count restarts either way.
                if (name == QLatin1String("row")) {
                    const QString r = xml.attr(QLatin1StringView("r"));
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    if (!r.isEmpty() && (!ok || n < 1 || n > kMaxRows))
                        return fail(reason, NotAWorkbook());
                    row = r.isEmpty() ? row + 1 : n - 1;
                    column = -1;
                } else if (name == QLatin1String("c")) {
                    const QString ref = xml.attr(QLatin1StringView("r"));
                    // A cell without r takes the next column, and row becomes at least 0; a cell
                    // with r sets row and column, overriding the row element.
                    if (ref.isEmpty()) {
                        ++column;
                        row = qMax(row, 0);
                    } else if (!ParseReference(ref, &row, &column)) {
                        return fail(reason, NotAWorkbook());
                    }
                    if (row >= kMaxRows || column >= kMaxColumns)
                        return fail(reason, NotAWorkbook());
                    type = xml.attr(QLatin1StringView("t"));
                    // A missing s gives style 0.
                    style = xml.attr(QLatin1StringView("s")).toInt();
                    value.clear();
                    inlineText.clear();
                    inCell = true;
                } else if (inCell && name == QLatin1String("v")) {
                    inValue = true;
                } else if (inCell && name == QLatin1String("is")) {
                    inInline = true;
                } else if (inInline && name == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (inInline && name == QLatin1String("t")) {
                    inText = phonetic == 0;
                }
            } else if (x.isEndElement()) {
                const QStringView name = x.name();
                // The cell is written when it closes, once its whole value is gathered; setCell
                // refusing it is reported as too large.
                if (name == QLatin1String("c") && inCell) {
                    inCell = false;
                    QString text;
                    if (!cellText(type, style, value, inlineText, &text))
                        return fail(reason, NotAWorkbook());
                    if (!m_table->setCell(row, column, text))
                        return fail(reason, TooLarge());
                } else if (name == QLatin1String("v")) {
                    inValue = false;
                } else if (name == QLatin1String("is")) {
                    inInline = false;
                } else if (name == QLatin1String("rPh")) {
                    --phonetic;
                } else if (name == QLatin1String("t")) {
                    inText = false;
                }
            } else if (x.isCharacters()) {
                // Character data goes to value or inline text by where it appears, and split
                // character events are joined.
                if (inValue)
                    value += x.text();
                else if (inText)
                    inlineText += x.text();
            }
        }
        return xml.failed() ? fail(reason, xml.failure()) : true;
    }

    bool cellText(const QString& type, int style, const QString& value, const QString& inlineText, QString* text) const
    {
        // For a shared string, an empty value gives an empty cell, and an index outside m_strings
        // is no workbook.
        if (type == QLatin1String("s")) {
            if (value.isEmpty())
                return true;
            bool ok = false;
            const qsizetype i = value.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= m_strings.size())
                return false;
            *text = m_strings[i];
        } else if (type == QLatin1String("inlineStr")) {
            *text = unescapeText(inlineText);
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            *text = unescapeText(value);
        } else if (type == QLatin1String("b")) {
            // Booleans become "1" for "1" or "true" and "0" for anything else; an empty value
            // stays empty.
            if (!value.isEmpty())
                *text = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true")
                    ? QStringLiteral("1") : QStringLiteral("0");
        } else if (type == QLatin1String("d")) {
            // An ISO date drops a midnight time; a value that is not ISO stays as written.
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (dt.isValid())
                *text = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                 : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                *text = value;
        } else if (!value.isEmpty()) {
            // Any other type is read as a number, and text that does not parse is kept as it
            // stands; a date style turns the serial into date text, and SerialText's empty result
            // (out of range, or serial 60) falls back to number text.
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok) {
                *text = value;
                return true;
            }
            // A style index outside the cellXfs list counts as no date.
            const DateKind kind = style >= 0 && style < m_styleKinds.size() ? m_styleKinds[style] : DateKind::None;
            if (kind != DateKind::None)
                *text = SerialText(number, m_date1904, kind);
            if (text->isEmpty())
                *text = SheetNumberText(number);
        }
        // An empty value of these types leaves *text as the caller passed it.
        return true;
    }

    zip_t* m_zip;
    SheetTable* m_table;
    // Shared strings in si order, indexed by the values of type-s cells.
    QStringList m_strings;
    // Date kind of each cellXfs entry, indexed by a cell's s attribute.
    QList<DateKind> m_styleKinds;
    bool m_date1904 = false;
};

} // namespace

bool ReadXlsx(const QString& path, SheetTable* table, QString* reason)
{
    int error = 0;
    // The archive is opened read-only; ZipPtr discards it on return, after the reader, which only
    // borrows the pointer, is done.
    ZipPtr zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        *reason = NotAWorkbook();
        return false;
    }
    return XlsxReader(zip.get(), table).read(reason);
}

} // namespace zova::sheetread
