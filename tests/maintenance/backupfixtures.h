#pragma once

#include "common/cli.h"
#include "common/testdb.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QtEndian>

#include <zip.h>

namespace zova::test {

/// One entry of a hand-made archive; link marks a symbolic link (as zip tools store one).
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool link = false;
};

/// Writes a zip archive with exactly these entries (names as given, path tricks included).
inline void MakeZip(const QString& path, const QList<ZipEntry>& entries)
{
    QFile::remove(path);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(za);
    QList<QByteArray> keep; // libzip reads the buffers at close
    for (const ZipEntry& e : entries) {
        keep << e.data;
        zip_source_t* src = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t idx = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
        QVERIFY(idx >= 0);
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    QCOMPARE(zip_close(za), 0);
}

/// Makes the one entry of an archive declare size bytes unpacked, in its local header and in the
/// central directory alike (as a zip bomb does).
inline void DeclareEntrySize(const QString& path, quint32 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    qToLittleEndian(size, bytes.data() + 22);
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(central > 0);
    qToLittleEndian(size, bytes.data() + central + 24);
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
}

/// The names of the entries of an archive, and the compression method of the first.
inline QStringList ZipNames(const QString& path, int* method = nullptr)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        zip_stat_t st;
        if (i == 0 && method && zip_stat_index(za, 0, 0, &st) == 0)
            *method = st.comp_method;
    }
    zip_discard(za);
    return names;
}

/// Starts zova-cli of this build without waiting for it; env adds variables (ZOVA_PASSWORD is empty).
inline void StartCli(QProcess& p, const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ZOVA_PASSWORD"), QString());
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(CliPath(), args);
}

/// The bytes of a file (empty when it cannot be read).
inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs zova-cli of this build; returns the exit code (-1 when killed) and the standard error.
inline int CliExit(const QStringList& args, QString* err = nullptr, const QMap<QString, QString>& env = {})
{
    const ProgramResult r = RunCli(args, env);
    if (err)
        *err = r.err;
    return r.code;
}

} // namespace zova::test
