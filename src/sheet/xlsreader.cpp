/*
 * Reads the first worksheet of a legacy .xls workbook into a SheetTable. ReadXls opens the
 * compound file, refuses encrypted packages, and picks the workbook stream the same way the .xls
 * library will. It then runs PrescanWorkbook over those bytes, and only a stream that passes is
 * handed to freexl, which opens the path again and fills the table cell by cell. PrescanWorkbook
 * walks the record stream once, checking record bounds, sheet sizes and string lengths. It gathers
 * the SST with its continuation records for SstFits. Every refusal is returned as a text for the
 * operator.
 */
#include "sheet/compoundfile.h"
#include "sheet/readers.h"
#include "sheet/sheetreader.h"

#include <QFile>
#include <QtEndian>
#include <freexl.h>

namespace zova::sheetread {

namespace {

// Largest record body accepted; a longer length field marks the stream as no workbook.
constexpr int kMaxRecord = 8224;
// Cap on rows × columns of one sheet, applied to declared dimensions and to the extent seen in
// cell records.
constexpr qint64 kMaxSheetCells = 4'000'000;

// Little-endian reads at any alignment; callers check first that the bytes lie inside the record.
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }

/// Checks the shared strings (the SST record and its CONTINUE records) that the .xls library
/// copies without looking at the record ends: every string and its formatting runs must lie
/// inside the records, and a string split over records may run into only one more of them
/// (the library reads no further: *tooLong tells that case).
bool SstFits(const QList<QByteArrayView>& records, qint64 count, bool* tooLong)
{
    // rec indexes the record being read; p starts at 8, past the two counts that open the SST
    // body.
    qsizetype rec = 0;
    qsizetype p = 8;
    for (qint64 i = 0; i < count; ++i) {
        // A string starts where the previous one ended; when the current record is used up, the
        // next string starts at offset 0 of the next record.
        if (p >= records[rec].size()) {
            if (++rec >= records.size())
                return true;   // fewer strings than announced: the rest stay unread
            p = 0;
        }
        QByteArrayView r = records[rec];
        // Each string header is a 16-bit character count and a flag byte; flag 0x08 adds a 16-bit
        // run count (four bytes per run) and 0x04 adds a 32-bit byte count, both gathered in skip
        // and stepped over after the characters.
        if (p + 3 > r.size())
            return false;
        qint64 chars = qFromLittleEndian<quint16>(r.data() + p);
        quint8 flags = quint8(r[p + 2]);
        qsizetype q = p + 3;
        qint64 skip = 0;
        if (flags & 0x08) {
            if (q + 2 > r.size())
                return false;
            skip += 4 * qint64(qFromLittleEndian<quint16>(r.data() + q));
            q += 2;
        }
        if (flags & 0x04) {
            if (q + 4 > r.size())
                return false;
            skip += qFromLittleEndian<quint32>(r.data() + q);
            q += 4;
        }
        // A string of zero characters is refused.
        if (chars == 0)
            return false;
        // Flag bit 0 selects two bytes per character, and the part that fits here is taken: 10
        // wide characters with 9 bytes left give here = 4 and leave 6 for the next record.
        int width = (flags & 1) ? 2 : 1;
        const qint64 here = qMin<qint64>(chars, (r.size() - q) / width);
        chars -= here;
        q += here * width;
        // A continued string starts the next record with its own width flag byte, and all
        // remaining characters must fit there: 6 left at width 2 need 13 bytes, else tooLong is
        // set.
        if (chars > 0) {
            if (++rec >= records.size())
                return false;
            r = records[rec];
            if (r.isEmpty())
                return false;
            width = (r[0] & 1) ? 2 : 1;
            if (1 + chars * width > r.size()) {
                *tooLong = true;
                return false;
            }
            q = 1 + chars * width;
        }
        // The run and extra bytes may span any number of later records, consumed from each
        // record's start.
        while (skip > 0) {
            const qint64 left = r.size() - q;
            if (skip <= left) {
                q += skip;
                skip = 0;
            } else {
                skip -= left;
                if (++rec >= records.size())
                    return false;
                r = records[rec];
                q = 0;
            }
        }
        // p may equal the record size here, which sends the next string to the next record.
        p = q;
    }
    return true;
}

/// Empty when the shared strings fit, otherwise why not.
QString SstProblem(const QList<QByteArrayView>& records, qint64 count)
{
    bool tooLong = false;
    if (SstFits(records, count, &tooLong))
        return {};
    // Only an overlong split string gets its own message; any other misfit reads as no workbook.
    return tooLong ? QStringLiteral("单元格文字过长（约四千字以上），无法导入") : NotAWorkbook();
}

/// Checks a workbook stream for what the .xls library trusts without checking: record sizes,
/// sheet dimensions (it allocates rows × columns cells), and the lengths of strings inside
/// records. Returns an empty text when the stream is fit to be read, otherwise the reason.
QString PrescanWorkbook(const QByteArray& stream)
{
    const char* d = stream.constData();
    const qsizetype size = stream.size();
    // biff8 is set from the first BOF: version 0x0600 uses the wider field layouts below, 0x0500
    // the narrower ones.
    bool biff8 = false;
    bool first = true;
    QList<QByteArrayView> sst;
    qint64 sstCount = 0;
    // Largest row and column seen in cell records of the current sheet; -1 while none was seen.
    qint64 maxRow = -1;
    qint64 maxColumn = -1;
    bool haveDimensions = false;

    // A sheet whose DIMENSIONS record passed its own cap is not checked again; otherwise its cell
    // extent must stay within kMaxSheetCells: max row 9999 and max column 255 give 10000 × 256
    // cells.
    auto sheetFits = [&]() {
        return haveDimensions || (maxRow + 1) * (maxColumn + 1) <= kMaxSheetCells;
    };

    // Each record is a 16-bit type and a 16-bit length followed by the body; the loop stops at
    // type 0 with length 0, or when fewer than four bytes remain.
    for (qsizetype at = 0; at + 4 <= size;) {
        const quint16 type = u16(d + at);
        const quint16 length = u16(d + at + 2);
        if (type == 0 && length == 0)
            break;
        // A body running past the stream end is refused, so later reads through r are bounded by
        // length and only need the per-case length checks.
        if (length > kMaxRecord || at + 4 + length > size)
            return NotAWorkbook();
        const char* r = d + at + 4;
        at += 4 + length;

        // The stream must open with a BOF whose version is 0x0600 or 0x0500.
        if (first) {
            if (type != 0x0809 || length < 4)
                return NotAWorkbook();
            const quint16 version = u16(r);
            if (version != 0x0600 && version != 0x0500)
                return NotAWorkbook();
            biff8 = version == 0x0600;
            first = false;
            continue;
        }
        // While an SST is being gathered, 0x003C records are appended to it; the first record of
        // any other type ends it, and the gathered SST is checked before that record is handled.
        if (!sst.isEmpty()) {
            if (type == 0x003C) {
                sst.append(QByteArrayView(r, length));
                continue;
            }
            if (const QString problem = SstProblem(sst, sstCount); !problem.isEmpty())
                return problem;
            sst.clear();
        }
        switch (type) {
        // A new sheet's BOF first checks the previous sheet's extent, then resets it.
        case 0x0809:   // BOF of a sheet
            if (!sheetFits())
                return TooLarge();
            maxRow = maxColumn = -1;
            haveDimensions = false;
            break;
        case 0x000A:   // EOF
            if (!sheetFits())
                return TooLarge();
            break;
        case 0x002F:   // FILEPASS
            return Encrypted();
        case 0x0200: { // DIMENSIONS
            const int need = biff8 ? 12 : 8;
            if (length < need)
                return NotAWorkbook();
            // Row and column counts sit at different offsets in the two layouts; more than 65536
            // rows or 256 columns is no workbook, and a product above the cap is too large.
            const qint64 rows = biff8 ? u32(r + 4) : u16(r + 2);
            const qint64 columns = biff8 ? u16(r + 10) : u16(r + 6);
            if (rows > 65536 || columns > 256)
                return NotAWorkbook();
            if (rows * columns > kMaxSheetCells)
                return TooLarge();
            haveDimensions = true;
            break;
        }
        // Cell records give the row at offset 0 and the column at 2; for 0x00BD and 0x00BE, which
        // cover several columns, the last column is estimated as column + length / 2, capped at
        // 255: column 3 with length 20 gives 13.
        case 0x0006: case 0x00BD: case 0x00BE: case 0x00D6: case 0x00FD:
        case 0x0201: case 0x0203: case 0x0204: case 0x0205: case 0x027E: {
            if (length < 6)
                return NotAWorkbook();
            const qint64 column = u16(r + 2);
            if (column >= 256)
                return NotAWorkbook();
            maxRow = qMax<qint64>(maxRow, u16(r));
            const bool multiple = type == 0x00BD || type == 0x00BE;
            maxColumn = qMax<qint64>(maxColumn, multiple ? qMin<qint64>(255, column + length / 2) : column);
            if (type == 0x0204) {   // LABEL: its text must lie inside the record
                if (length < 8)
                    return NotAWorkbook();
                // The character count is at offset 6; in BIFF8 a flag byte at 8 may select wide
                // characters and the text starts at 9, otherwise at 8.
                const qint64 chars = u16(r + 6);
                const bool wide = biff8 && length > 8 && (r[8] & 1);
                if ((biff8 ? 9 : 8) + chars * (wide ? 2 : 1) > length)
                    return NotAWorkbook();
            }
            break;
        }
        case 0x041E: { // FORMAT
            if (length < 4)
                return NotAWorkbook();
            // In BIFF8 the format text has a count at 2, flags at 4 and optional 2- and 4-byte
            // fields after them; the older layout has a one-byte count at 2 and text from 3.
            if (biff8) {
                const qint64 chars = u16(r + 2);
                const quint8 flags = length > 4 ? quint8(r[4]) : 0;
                const qint64 header = 5 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
                if (chars == 0 || header + chars * ((flags & 1) ? 2 : 1) > length)
                    return NotAWorkbook();
            } else if (3 + quint8(r[2]) > length) {
                return NotAWorkbook();
            }
            break;
        }
        case 0x0085: { // BOUNDSHEET
            if (length < 8)
                return NotAWorkbook();
            // The sheet name has a one-byte count at 6; BIFF8 adds a flag byte at 7, so the name
            // starts at 8 there and at 7 otherwise: 5 wide characters need 18 bytes in BIFF8.
            const qint64 chars = quint8(r[6]);
            const bool wide = biff8 && (r[7] & 1);
            if (chars == 0 || (biff8 ? 8 : 7) + chars * (wide ? 2 : 1) > length)
                return NotAWorkbook();
            break;
        }
        case 0x00FC:   // SST, checked with its CONTINUE records
            if (length < 8)
                return NotAWorkbook();
            // The announced string count sits at offset 4; above 1024 × 1024 the workbook is
            // refused before any string is checked.
            sstCount = u32(r + 4);
            if (sstCount > 1024 * 1024)
                return TooLarge();
            sst.append(QByteArrayView(r, length));
            break;
        default:
            break;
        }
    }
    // An SST still open when the stream ends is checked here.
    if (!sst.isEmpty()) {
        if (const QString problem = SstProblem(sst, sstCount); !problem.isEmpty())
            return problem;
    }
    // A stream with no records, or only an end marker, never showed its BOF.
    if (first)
        return NotAWorkbook();
    // The last sheet may lack an EOF, so its extent is checked once more.
    return sheetFits() ? QString() : TooLarge();
}

// Closes the freexl handle on every return of ReadXls once freexl_open has set it.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

bool ReadXls(const QString& path, SheetTable* table, QString* reason)
{
    QFile file(path);
    // A file that opens but exceeds kMaxBytes is reported as too large; one that cannot be opened
    // counts as no workbook.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
        *reason = file.size() > kMaxBytes ? TooLarge() : NotAWorkbook();
        return false;
    }
    CompoundFile container;
    // The whole file is read into memory for the compound-file parser.
    if (!container.open(file.readAll())) {
        *reason = NotAWorkbook();
        return false;
    }
    file.close();
    const QList<CompoundFile::Entry> entries = container.entries();
    // A stream entry (type 2) named EncryptedPackage, matched without regard to case, means the
    // content is password protected.
    for (const CompoundFile::Entry& e : entries) {
        if (e.type == 2 && e.name.compare(QLatin1String("EncryptedPackage"), Qt::CaseInsensitive) == 0) {
            *reason = Encrypted();   // a protected .xlsx travels inside a compound file
            return false;
        }
    }
    // Check exactly the bytes the .xls library will read: it takes the first entry of the first
    // directory sector named "Workbook" or "Book", whatever its kind, reads the mini stream of
    // the entry named "Root Entry", and trusts every name's recorded length.
    const int firstSector = qMin<int>(int(entries.size()), container.sectorSize() / 128);
    const CompoundFile::Entry* workbook = nullptr;
    int roots = 0;
    for (int i = 0; i < firstSector; ++i) {
        const CompoundFile::Entry& e = entries[i];
        // A recorded name length above 64 bytes is refused, since the library relies on that
        // length.
        if (e.nameBytes > 64) {
            *reason = NotAWorkbook();
            return false;
        }
        // Root Entry is counted rather than taken, because the mini stream must be found without
        // ambiguity.
        roots += e.name == QLatin1String("Root Entry");
        if (!workbook && (e.name == QLatin1String("Workbook") || e.name == QLatin1String("Book")))
            workbook = &e;
    }
    // A stream no larger than the cutoff lives in the mini stream when the container has a mini
    // FAT; reading it then needs exactly one Root Entry in the first sector.
    const bool mini = workbook && container.hasMiniFat() && workbook->size <= container.miniCutoff();
    QByteArray stream;
    if (!workbook || workbook->type != 2 || (mini && roots != 1) || !container.read(*workbook, mini, &stream)) {
        *reason = NotAWorkbook();
        return false;
    }
    *reason = PrescanWorkbook(stream);
    // An empty prescan result means the bytes are fit for the library; otherwise it is the reason.
    if (!reason->isEmpty())
        return false;

    FreeXlHandle xls;
    const QByteArray name = QFile::encodeName(path);
    // freexl reads the file by path, not the bytes already checked in memory.
    if (freexl_open(name.constData(), &xls.handle) != FREEXL_OK) {
        *reason = NotAWorkbook();
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *reason = Encrypted();
        return false;
    }
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        *reason = NoWorksheet();
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Only sheet 0 is read, and its dimensions bound the loops below.
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) {
        *reason = NotAWorkbook();
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            // Every cell of the rectangle is fetched, empty ones included; any failing call ends
            // the read.
            if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK) {
                *reason = NotAWorkbook();
                return false;
            }
            QString text;
            // Integers print as plain numbers and doubles through SheetNumberText; text kinds,
            // dates and times arrive as UTF-8 text from the library, and any other kind leaves an
            // empty text.
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = SheetNumberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                break;
            }
            // setCell refusing a cell is reported as too large.
            if (!table->setCell(int(r), c, text)) {
                *reason = TooLarge();
                return false;
            }
        }
    }
    return true;
}

} // namespace zova::sheetread
