/*
 * Reads and writes the compound-file container that .xls workbooks are stored in. open checks the
 * header, gathers the allocation table (FAT) from the header and the DIFAT sectors, then loads the
 * directory and, when there is one, the mini stream and its own table into members. entries, read
 * and readStream work only on those members, so open must succeed first. Every walk along a sector
 * chain goes through chain, which bounds sector numbers and chain length, so a damaged file fails
 * to open rather than looping. WriteCompoundFile builds a new file in a fixed order: the stream's
 * sectors, one directory sector, the FAT sectors, then any DIFAT sectors.
 */
#include "sheet/compoundfile.h"

#include <QtEndian>

namespace zova {

namespace {

// These are the special values an allocation-table entry can hold: an unused sector, the end of a
// chain, and sectors that hold the FAT or the DIFAT themselves. kNoStream marks an absent sibling
// or child in a directory entry.
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Directory entries are 128 bytes each, so a 512-byte sector holds four.
constexpr int kEntrySize = 128;
const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// The name is UTF-16 in the entry's first 64 bytes, and the length at offset 64 counts bytes
// including the closing zero. "Root Entry" records 22, which gives 10 characters. Odd lengths, and
// lengths below 2 or above 64, give an empty name.
QString entryName(const char* entry)
{
    const int bytes = u16(entry + 64);
    if (bytes < 2 || bytes > 64 || bytes % 2)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), bytes / 2 - 1);
}

} // namespace

// The header fills the file's first sector-sized slot, so sector n starts at (n + 1) * sector
// size. With 512-byte sectors, sector 0 is at byte 512. A sector past the end of the data comes
// back short or empty.
QByteArray CompoundFile::sector(quint32 index) const
{
    return m_data.mid(qsizetype(index + 1) * m_sectorSize, m_sectorSize);
}

// Follows table from start until the end-of-chain marker, appending each sector number to out. Any
// number at or above limit or outside the table gives false. A chain longer than limit entries
// must revisit some sector, so it is treated as a loop and also gives false.
bool CompoundFile::chain(quint32 start, const QList<quint32>& table, quint32 limit, QList<quint32>* out) const
{
    out->clear();
    quint32 s = start;
    while (s != kEndOfChain) {
        if (s >= limit || s >= quint32(table.size()) || quint32(out->size()) >= limit)
            return false;   // out of range, or a loop
        out->append(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::open(const QByteArray& data)
{
    *this = CompoundFile();
    if (data.size() < 512 || !data.startsWith(QByteArray(kMagic, 8)))
        return false;
    const char* h = data.constData();
    // Offset 28 is the byte-order mark and 30 the sector shift (9 for 512-byte sectors, 12 for
    // 4096-byte ones). Offset 32 is the mini sector shift; it must be 6 to match the 64-byte mini
    // sectors that read uses.
    const quint16 shift = u16(h + 30);
    if (u16(h + 28) != 0xFFFE || (shift != 9 && shift != 12) || u16(h + 32) != 6)
        return false;
    m_data = data;
    m_sectorSize = 1 << shift;
    // The file needs at least the header slot plus one sector.
    if (data.size() < 2 * m_sectorSize)
        return false;
    // The count leaves out the header slot and any trailing partial sector. For example, 512 * 5 +
    // 100 bytes with 512-byte sectors gives 4 sectors.
    m_sectorCount = quint32(data.size() / m_sectorSize - 1);
    m_miniCutoff = u32(h + 56);

    // the sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(h + 76 + 4 * i);
        if (s != kFreeSect)
            fatSectors.append(s);
    }
    // Each DIFAT sector holds sectorSize / 4 - 1 FAT sector numbers (127 for 512-byte sectors),
    // and its last four bytes give the next DIFAT sector. The counter n ends a looping DIFAT chain
    // after as many steps as the file has sectors.
    quint32 difat = u32(h + 68);
    const quint32 perDifat = quint32(m_sectorSize / 4 - 1);
    for (quint32 n = 0; difat != kEndOfChain && difat != kFreeSect; ++n) {
        if (difat >= m_sectorCount || n >= m_sectorCount)
            return false;
        const QByteArray d = sector(difat);
        for (quint32 i = 0; i < perDifat; ++i) {
            const quint32 s = u32(d.constData() + 4 * i);
            if (s != kFreeSect)
                fatSectors.append(s);
        }
        difat = u32(d.constData() + 4 * perDifat);
    }
    if (quint32(fatSectors.size()) > m_sectorCount)
        return false;
    // Each FAT sector supplies sectorSize / 4 entries, one for each sector of the file.
    m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
    for (quint32 s : fatSectors) {
        if (s >= m_sectorCount)
            return false;
        const QByteArray f = sector(s);
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat.append(u32(f.constData() + 4 * i));
    }

    QList<quint32> sectors;
    // Offset 48 is the first directory sector. An empty directory chain would have no root entry,
    // so it is refused.
    if (!chain(u32(h + 48), m_fat, m_sectorCount, &sectors) || sectors.isEmpty())
        return false;
    for (quint32 s : sectors)
        m_directory += sector(s);
    const char* root = m_directory.constData();
    if (entryName(root) != QLatin1String("Root Entry") || root[66] != 5)
        return false;

    // the mini stream, kept in the root entry's chain, and its own allocation table
    const quint32 miniFatStart = u32(h + 60);
    // Offset 64 counts the mini FAT sectors, and it only feeds hasMiniFat. Loading below goes by
    // the start sector at offset 60.
    m_hasMiniFat = u32(h + 64) > 0;
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSect) {
        if (!chain(miniFatStart, m_fat, m_sectorCount, &sectors))
            return false;
        for (quint32 s : sectors) {
            const QByteArray f = sector(s);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.append(u32(f.constData() + 4 * i));
        }
        // The root entry's start (offset 116) and size (offset 120) locate the mini stream in
        // ordinary sectors. Its chain must cover that size. Cutting the mini stream to the size
        // keeps the mini-sector limit used by read within real data.
        const quint32 miniSize = u32(root + 120);
        if (miniSize > quint32(data.size()))
            return false;
        const quint32 rootStart = u32(root + 116);
        if (miniSize > 0) {
            if (!chain(rootStart, m_fat, m_sectorCount, &sectors))
                return false;
            for (quint32 s : sectors)
                m_miniStream += sector(s);
            if (quint32(m_miniStream.size()) < miniSize)
                return false;
            m_miniStream.truncate(miniSize);
        }
    }
    return true;
}

// Cuts the directory into 128-byte entries in order and skips a trailing partial entry. Unused
// slots appear as entries of type 0 with an empty name.
QList<CompoundFile::Entry> CompoundFile::entries() const
{
    QList<Entry> out;
    for (qsizetype at = 0; at + kEntrySize <= m_directory.size(); at += kEntrySize) {
        const char* e = m_directory.constData() + at;
        out.append({entryName(e), u16(e + 64), quint8(e[66]), u32(e + 116), u32(e + 120)});
    }
    return out;
}

// Mini-stream entries walk the mini FAT in 64-byte mini sectors, bounded by the mini stream's
// sector count; other entries walk the FAT in whole sectors. Whole sectors are gathered, then cut
// to the entry's size. A 100-byte mini-stream entry takes two mini sectors (128 bytes), cut to
// 100. A zero size reads as empty and returns true.
bool CompoundFile::read(const Entry& entry, bool fromMiniStream, QByteArray* out) const
{
    out->clear();
    if (entry.size > quint32(m_data.size()))
        return false;
    QList<quint32> sectors;
    if (fromMiniStream) {
        const quint32 miniSectors = quint32(m_miniStream.size() / 64);
        if (entry.size > 0 && !chain(entry.start, m_miniFat, miniSectors, &sectors))
            return false;
        for (quint32 s : sectors)
            out->append(m_miniStream.mid(qsizetype(s) * 64, 64));
    } else {
        if (entry.size > 0 && !chain(entry.start, m_fat, m_sectorCount, &sectors))
            return false;
        for (quint32 s : sectors)
            out->append(sector(s));
    }
    if (quint32(out->size()) < entry.size) {
        out->clear();
        return false;
    }
    out->truncate(entry.size);
    return true;
}

// Only the first stream entry (type 2) with the name is read. Streams smaller than the cutoff are
// in the mini stream: with a cutoff of 4096, a 4095-byte stream is read from there and a 4096-byte
// one from ordinary sectors.
bool CompoundFile::readStream(const QString& name, QByteArray* out) const
{
    for (const Entry& e : entries())
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return read(e, e.size < m_miniCutoff, out);
    out->clear();
    return false;
}

QByteArray WriteCompoundFile(const QString& streamName, const QByteArray& stream)
{
    Q_ASSERT(stream.size() > 4096);
    constexpr int S = 512;
    constexpr quint32 perFat = S / 4;
    constexpr quint32 perDifat = perFat - 1;
    const quint32 streamSectors = quint32((stream.size() + S - 1) / S);
    const quint32 dirSectors = 1;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // The FAT must also list its own sectors and the DIFAT sectors, so its size depends on itself;
    // the loop repeats until both counts stop changing. With 127 stream sectors, the total of 129
    // needs 2 FAT sectors, and the new total of 130 still needs 2, so the loop ends. Past 109 FAT
    // sectors, each DIFAT sector lists 127 more.
    for (;;) {
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needFat = (total + perFat - 1) / perFat;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + perDifat - 1) / perDifat : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    // The stream is one chain of consecutive sectors ending in end-of-chain, and the directory is
    // a one-sector chain. FAT and DIFAT sectors carry their own markers, and every remaining entry
    // stays free.
    QList<quint32> fat(qsizetype(fatSectors) * perFat, kFreeSect);
    for (quint32 s = 0; s < streamSectors; ++s)
        fat[s] = s + 1 < streamSectors ? s + 1 : kEndOfChain;
    fat[dirStart] = kEndOfChain;
    for (quint32 s = 0; s < fatSectors; ++s)
        fat[fatStart + s] = kFatSect;
    for (quint32 s = 0; s < difatSectors; ++s)
        fat[difatStart + s] = kDifSect;

    QByteArray header(S, '\0');
    header.replace(0, 8, QByteArray(kMagic, 8));
    put16(header, 24, 0x003E);          // minor version
    put16(header, 26, 0x0003);          // major version 3: 512-byte sectors
    put16(header, 28, 0xFFFE);          // little-endian
    // Shift 9 gives 512-byte sectors, and 6 gives the 64-byte mini sectors the reader checks for.
    put16(header, 30, 9);
    put16(header, 32, 6);
    // Offset 44 counts the FAT sectors and 48 is the first directory sector. Offsets 68 and 72
    // give the first DIFAT sector and the DIFAT count, and the first 109 FAT sector numbers go in
    // the header from offset 76.
    put32(header, 44, fatSectors);
    put32(header, 48, dirStart);
    put32(header, 56, 4096);            // mini stream cutoff
    put32(header, 60, kEndOfChain);     // no mini FAT
    put32(header, 64, 0);
    put32(header, 68, difatSectors ? difatStart : kEndOfChain);
    put32(header, 72, difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, 76 + 4 * i, i < fatSectors ? fatStart + i : kFreeSect);

    QByteArray out = header;
    out.reserve(qsizetype(S) * (1 + difatStart + difatSectors));
    out += stream;
    // Pads the stream with zeros to whole sectors, so the directory starts exactly at sector
    // dirStart.
    out.append(qsizetype(streamSectors) * S - stream.size(), '\0');

    QByteArray dir(S, '\0');
    // Sets every entry's left, right and child fields to no-stream, so the unused entries 2 and 3
    // link nowhere.
    for (int i = 0; i < S / kEntrySize; ++i) {
        put32(dir, i * kEntrySize + 68, kNoStream);
        put32(dir, i * kEntrySize + 72, kNoStream);
        put32(dir, i * kEntrySize + 76, kNoStream);
    }
    // Writes at most 31 UTF-16 units. The closing zero comes from the zero-filled buffer, and the
    // recorded length counts it, so "Workbook" records 18.
    auto setName = [&dir](int entry, const QString& name) {
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            put16(dir, entry * kEntrySize + 2 * i, n.at(i).unicode());
        put16(dir, entry * kEntrySize + 64, quint16(2 * (n.size() + 1)));
    };
    setName(0, QStringLiteral("Root Entry"));
    dir[66] = 5;                        // root storage
    dir[67] = 1;                        // black
    // The root has no chain because there is no mini stream.
    put32(dir, 76, 1);                  // its only child: the stream
    put32(dir, 116, kEndOfChain);
    setName(1, streamName);
    dir[kEntrySize + 66] = 2;           // stream
    dir[kEntrySize + 67] = 1;
    // The stream starts at sector 0, directly after the header.
    put32(dir, kEntrySize + 116, 0);
    put32(dir, kEntrySize + 120, quint32(stream.size()));
    out += dir;

    QByteArray fatBytes(qsizetype(fatSectors) * S, '\0');
    for (qsizetype i = 0; i < fat.size(); ++i)
        put32(fatBytes, int(4 * i), fat[i]);
    out += fatBytes;

    // DIFAT sectors continue the list of FAT sector numbers from the 110th, 127 per sector, each
    // chaining to the next in its last four bytes.
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sec(S, '\0');
        for (quint32 i = 0; i < perDifat; ++i) {
            const quint32 n = 109 + d * perDifat + i;
            put32(sec, int(4 * i), n < fatSectors ? fatStart + n : kFreeSect);
        }
        put32(sec, int(4 * perDifat), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
        out += sec;
    }
    return out;
}

} // namespace zova
