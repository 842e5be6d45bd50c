#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zova {

/// The streams of a compound file (the container of .xls files), read from memory.
/// Every sector number and chain is checked, so a damaged or hostile file only fails to open.
class CompoundFile {
public:
    /// False when data is no sound compound file.
    bool open(const QByteArray& data);
    /// Names of the streams and storages in directory order.
    QStringList entryNames() const;
    /// The stream of that name (compared without case); false when absent or unreadable.
    bool readStream(const QString& name, QByteArray* out) const;

private:
    bool chain(quint32 start, const QList<quint32>& table, quint32 limit, QList<quint32>* out) const;
    QByteArray sector(quint32 index) const;

    QByteArray m_data;
    int m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

/// A compound file of 512-byte sectors holding one stream; the stream must be longer than
/// 4096 bytes so that it lives in ordinary sectors.
QByteArray WriteCompoundFile(const QString& streamName, const QByteArray& stream);

} // namespace zova
