#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zova {

/// The streams of a compound file (the container of .xls files), read from memory.
/// Every sector number and chain is checked, so a damaged or hostile file only fails to open.
class CompoundFile {
public:
    /// One directory entry: a storage (type 1), a stream (2) or the root (5).
    struct Entry {
        QString name;
        quint16 nameBytes = 0;   ///< as recorded, with the closing zero; sound entries have at most 64
        quint8 type = 0;
        quint32 start = 0;
        quint32 size = 0;
    };

    /// False when data is no sound compound file.
    bool open(const QByteArray& data);
    int sectorSize() const { return m_sectorSize; }
    /// Streams up to this size live in the mini stream.
    quint32 miniCutoff() const { return m_miniCutoff; }
    /// The header announces sectors of the mini stream's allocation table.
    bool hasMiniFat() const { return m_hasMiniFat; }
    /// Every directory entry, in directory order.
    QList<Entry> entries() const;
    /// The bytes of an entry, from the mini stream or from ordinary sectors; false when its
    /// chain is broken or shorter than its size.
    bool read(const Entry& entry, bool fromMiniStream, QByteArray* out) const;
    /// The stream of that name (compared without case) where the format puts it; false when
    /// absent or unreadable.
    bool readStream(const QString& name, QByteArray* out) const;

private:
    bool chain(quint32 start, const QList<quint32>& table, quint32 limit, QList<quint32>* out) const;
    QByteArray sector(quint32 index) const;

    QByteArray m_data;
    int m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    bool m_hasMiniFat = false;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

/// A compound file of 512-byte sectors holding one stream; the stream must be longer than
/// 4096 bytes so that it lives in ordinary sectors.
QByteArray WriteCompoundFile(const QString& streamName, const QByteArray& stream);

} // namespace zova
