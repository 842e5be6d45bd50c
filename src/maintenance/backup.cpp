#include "maintenance/backup.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "data/schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <QtEndian>

#include <cstdlib>
#include <filesystem>
#include <zip.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zova::Backup {

namespace {

const QString kTip = QStringLiteral("提示");

/// Books this large are none of ours: a shop's books grow by some tens of megabytes a year.
constexpr quint64 kMaxBooksBytes = quint64(4) << 30;
/// How many times its packed size an entry may unpack to: deflate never packs more than about
/// 1032 times, and real books come near it (the pages freed by deletions are zeroed), so only a
/// size that deflate cannot reach is a lie.
constexpr quint64 kMaxPackRatio = 1100;

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook = [](const QString& step) {
        if (qEnvironmentVariable("ZOVA_TEST_CRASH_AT") == step)
            std::_Exit(70); // as if the program were killed here
        if (qEnvironmentVariable("ZOVA_TEST_PAUSE_AT") == step) {
            // the gate file says "here"; the program goes on when it is gone (a minute at most)
            QFile gate(qEnvironmentVariable("ZOVA_TEST_PAUSE_FILE"));
            if (!gate.open(QIODevice::WriteOnly))
                return;
            gate.close();
            const QDeadlineTimer deadline(60000);
            while (gate.exists() && !deadline.hasExpired())
                QThread::msleep(20);
        }
    };
    return hook;
}

void step(const QString& name)
{
    if (stepHook())
        stepHook()(name);
}

/// Flushes a file or a folder entry to the disk, so a rename after it never shows a half file.
void syncPath(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

QString zipMessage(zip_error_t* e)
{
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

/// The message of an error code of zip_open.
QString zipOpenMessage(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString msg = zipMessage(&e);
    zip_error_fini(&e);
    return msg;
}

struct ProgressState {
    const ProgressFn* fn;
    int from;
    int span;
};

void zipProgress(zip_t*, double done, void* ud)
{
    auto* s = static_cast<ProgressState*>(ud);
    if (s->fn && *s->fn)
        (*s->fn)(s->from + int(done * s->span));
}

/// The header of an SQLite database.
constexpr qint64 kSqliteHeaderBytes = 100;

/// What the header of an entry says against its being books of the declared size: not a
/// database, or one whose header gives another size. Empty when they agree.
QString headerMismatch(const QByteArray& header, quint64 declared)
{
    const QString notDatabase = QStringLiteral("：其中的文件不是数据库");
    if (header.size() < kSqliteHeaderBytes || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return notDatabase;
    const auto be32 = [&](int at) { return qFromBigEndian<quint32>(header.constData() + at); };
    const quint32 rawPageSize = qFromBigEndian<quint16>(header.constData() + 16);
    const quint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return notDatabase;
    // the page count of the header holds when the version it was written by is that of the
    // last change (SQLite before 3.7.0 did not keep it)
    const quint32 pages = be32(28);
    if (pages != 0 && be32(92) == be32(24) && quint64(pages) * pageSize != declared)
        return QStringLiteral("：其中的数据库大小（%1 页）与备份文件不符").arg(pages);
    return {};
}

/// Packs file into a new archive at zipPath as its one entry, deflate level 6.
QString writeArchive(const QString& file, const QString& zipPath, const ProgressFn& progress)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za)
        return zipOpenMessage(code);
    QString failure;
    zip_source_t* src = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    zip_int64_t idx = src ? zip_file_add(za, kEntryName, src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
        if (src)
            zip_source_free(src);
        failure = zipMessage(zip_get_error(za));
    } else if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6) < 0) {
        failure = zipMessage(zip_get_error(za));
    }
    ProgressState state{&progress, 40, 60};
    zip_register_progress_callback_with_state(za, 0.01, zipProgress, nullptr, &state);
    if (failure.isEmpty() && zip_close(za) == 0)
        return {};
    if (failure.isEmpty())
        failure = zipMessage(zip_get_error(za));
    zip_discard(za);
    QFile::remove(zipPath);
    return failure;
}

/// The books of the program's connection, when they are a file.
Result<QString> booksFile()
{
    Db& db = Db::main();
    if (!db.isOpen())
        return Refuse(QStringLiteral("数据库未连接"));
    if (db.engine() != DbEngine::Sqlite)
        return Refuse(QStringLiteral("当前数据库在数据库服务器上，请使用“数据库备份”"));
    return QFileInfo(db.config().path).absoluteFilePath();
}

} // namespace

QString ArchiveName(const QDateTime& when)
{
    return QStringLiteral("devari_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bak");
}

QString SavedFolder() { return ReadIniString(QStringLiteral("Backup"), QStringLiteral("BkDir"), QStringLiteral("d:\\")); }

void SaveFolder(const QString& folder) { WriteIniString(QStringLiteral("Backup"), QStringLiteral("BkDir"), folder); }

QString WithFinalSeparator(const QString& folder)
{
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder;
    return folder + QDir::separator();
}

// a name in folder that no file has yet: stem + ext, else stem_2 + ext, stem_3 + ext …; made by
/// place(candidate), which must fail when the name is taken (never overwrite).
QString PlaceUnique(const QString& folder, const QString& stem, const QString& ext,
                    const std::function<bool(const QString& path)>& place)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem + ext : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(ext);
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path) && place(path))
            return name;
    }
    return {};
}

void SetStepHook(std::function<void(const QString&)> hook) { stepHook() = std::move(hook); }

ActionOutcome Run(const QString& folderText, const ProgressFn& progress, QString* archiveName)
{
    Prompt& prompt = Prompt::current();
    const auto refuse = [&](const QString& text) {
        prompt.error(text, kTip);
        return ActionOutcome::Refused;
    };
    if (folderText.trimmed().isEmpty())
        return refuse(QStringLiteral("请选择备份文件存放的目录"));
    // "d:\" typed on this system names the folder d: with or without the backslash
    QString folder = WithFinalSeparator(folderText);
    folder.chop(1);
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    if (!QFileInfo(folder).isDir())
        return refuse(QStringLiteral("目录不正确"));
    const Result<QString> file = booksFile();
    if (!file)
        return refuse(file.refusal());
    const QString& books = *file;
    const auto fail = [&](const QString& reason) {
        prompt.error(QStringLiteral("备份失败(") + reason + u')');
        return ActionOutcome::Failed;
    };
    if (progress)
        progress(0);

    // 1. a consistent copy of the open books beside them, in a folder only this program sees
    const QString booksFolder = QFileInfo(books).absolutePath();
    RemoveStaleWorkFolders(booksFolder);
    RemoveStaleWorkFolders(folder);
    const WorkFolder copyFolder(booksFolder, QStringLiteral("backup"));
    if (!copyFolder.error().isEmpty())
        return fail(copyFolder.error());
    const QString snapshot = copyFolder.filePath(QString::fromLatin1(kEntryName));
    try {
        SnapshotSqlite(Db::main(), snapshot, [&](int p) {
            if (progress)
                progress(p * 40 / 100);
        });
    } catch (const DbError& e) {
        return fail(e.message());
    }
    step(QStringLiteral("copied"));

    // 2. the archive in such a folder of the chosen one, as private as the books, then under its
    // own name beside it
    const WorkFolder packFolder(folder, QStringLiteral("backup"));
    if (!packFolder.error().isEmpty())
        return fail(packFolder.error());
    const QString part = packFolder.filePath(QStringLiteral("devari.bak"));
    if (const QString zipFailure = writeArchive(snapshot, part, progress); !zipFailure.isEmpty())
        return fail(zipFailure);
    step(QStringLiteral("packed"));
    if (const QString modeFailure = CopyMode(books, part, false); !modeFailure.isEmpty())
        return fail(modeFailure);
    syncPath(part);
    const QString stem = ArchiveName(QDateTime::currentDateTime()).chopped(4);
    const QString name = PlaceUnique(folder, stem, QStringLiteral(".bak"), [&](const QString& path) {
        return QFile::rename(part, path); // never replaces a file that is there
    });
    if (name.isEmpty())
        return fail(QStringLiteral("无法建立备份文件"));
    syncPath(folder);
    if (progress)
        progress(100);
    prompt.information(QStringLiteral("备份成功，文件名为：\n") + name, kTip);
    if (archiveName)
        *archiveName = name;
    return ActionOutcome::Done;
}

Result<> CheckArchive(const QString& archive, const QString& extractTo, const ProgressFn& progress)
{
    const QString notOurs = QStringLiteral("不是本系统的备份文件");
    if (QFileInfo(archive).size() == 0)
        return Refuse(notOurs + QStringLiteral("：文件是空的"));
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        return Refuse(notOurs + QStringLiteral("(") + zipOpenMessage(code) + u')');
    struct Closer {
        zip_t* za;
        ~Closer() { zip_discard(za); }
    } closer{za};

    const QString oneEntry = notOurs + QStringLiteral("：备份文件中应只有一个文件 devari.mdb");
    if (zip_get_num_entries(za, 0) != 1)
        return Refuse(oneEntry);
    const char* rawName = zip_get_name(za, 0, ZIP_FL_ENC_RAW);
    if (!rawName || qstrcmp(rawName, kEntryName) != 0)
        return Refuse(oneEntry);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, 0, 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
        return Refuse(notOurs + QStringLiteral("(") + zipMessage(zip_get_error(za)) + u')');
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, 0, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        const unsigned mode = attributes >> 16;
        if ((mode & 0170000) != 0 && (mode & 0170000) != 0100000) // anything but a regular file
            return Refuse(oneEntry);
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return Refuse(notOurs + QStringLiteral("：文件已加密"));
    // what zip tools write for a database: deflated or stored
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE))
        return Refuse(notOurs + QStringLiteral("：不支持的压缩方式"));
    // a database is whole pages of at least 512 bytes
    if (st.size < 512 || st.size % 512 != 0)
        return Refuse(notOurs + QStringLiteral("：数据库文件大小不正确"));
    // an entry far larger than the books could be (a small archive that declares gigabytes) is
    // refused before anything is written
    const quint64 archiveSize = quint64(QFileInfo(archive).size());
    if (st.size >= kMaxBooksBytes || st.size / kMaxPackRatio > archiveSize)
        return Refuse(notOurs + QStringLiteral("：其中的文件大小（%1 MB）与备份文件（%2 KB）不符").arg(st.size >> 20).arg(archiveSize >> 10));
    const QStorageInfo disk(QFileInfo(extractTo).absolutePath());
    if (disk.isValid() && quint64(disk.bytesAvailable()) < st.size + (16u << 20))
        return Refuse(QStringLiteral("磁盘空间不足，需要 %1 MB").arg(st.size / (1u << 20) + 16));

    QFile out(extractTo);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Refuse(out.errorString());
    zip_file_t* zf = zip_fopen_index(za, 0, 0);
    if (!zf)
        return Refuse(notOurs + QStringLiteral("(") + zipMessage(zip_get_error(za)) + u')');
    QByteArray buf(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    QString failure;
    // whatever it declares, an entry whose header is not that of a database of the declared size
    // is not unpacked further
    qint64 headerBytes = 0;
    while (headerBytes < kSqliteHeaderBytes) {
        const zip_int64_t n = zip_fread(zf, buf.data() + headerBytes, zip_uint64_t(kSqliteHeaderBytes - headerBytes));
        if (n <= 0)
            break;
        headerBytes += n;
    }
    if (const QString mismatch = headerMismatch(QByteArray::fromRawData(buf.constData(), headerBytes), st.size); !mismatch.isEmpty())
        failure = notOurs + mismatch;
    else if (out.write(buf.constData(), headerBytes) != headerBytes)
        failure = out.errorString();
    else
        total = zip_uint64_t(headerBytes);
    while (failure.isEmpty()) {
        const zip_int64_t n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
        if (n < 0) {
            failure = QStringLiteral("备份文件已损坏(") + zipMessage(zip_file_get_error(zf)) + u')';
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        if (total > st.size) {
            failure = QStringLiteral("备份文件已损坏");
            break;
        }
        if (out.write(buf.constData(), n) != n) {
            failure = out.errorString();
            break;
        }
        if (progress)
            progress(int(80 * total / st.size));
    }
    zip_fclose(zf);
    if (failure.isEmpty() && total != st.size)
        failure = QStringLiteral("备份文件已损坏");
    if (failure.isEmpty() && !out.flush())
        failure = out.errorString();
    out.close();
    if (!failure.isEmpty())
        return Refuse(failure);

    if (!LooksLikeSqlite(extractTo))
        return Refuse(notOurs + QStringLiteral("：其中的文件不是数据库"));
    try {
        Db probe;
        DbConfig c;
        c.path = extractTo;
        probe.open(c);
        const QStringList diffs = CheckSchema(probe);
        probe.close();
        if (!diffs.isEmpty())
            return Refuse(notOurs + QStringLiteral("：数据库结构不符(") + diffs.first() + u')');
    } catch (const DbError& e) {
        return Refuse(notOurs + QStringLiteral("：") + e.message());
    }
    if (progress)
        progress(90);
    const QString integrity = SqliteFileIntegrity(extractTo);
    if (!integrity.isEmpty())
        return Refuse(QStringLiteral("备份文件中的数据库已损坏(") + integrity + u')');
    if (progress)
        progress(95);
    return {};
}

ActionOutcome Restore(const QString& archive, const ProgressFn& progress)
{
    Prompt& prompt = Prompt::current();
    const QFileInfo info(archive);
    if (archive.isEmpty() || !info.isFile()) {
        prompt.error(QStringLiteral("文件不存在"), kTip);
        return ActionOutcome::Refused;
    }
    const Result<QString> file = booksFile();
    if (!file) {
        prompt.error(file.refusal(), kTip);
        return ActionOutcome::Refused;
    }
    const QString& books = *file;
    if (!prompt.question(QStringLiteral("确认要把文件\n") + QDir::toNativeSeparators(info.absoluteFilePath())
                         + QStringLiteral("\n恢复到系统中吗？")))
        return ActionOutcome::Declined;
    // refused (the archive, the books in use) or failed (the system), the operator reads the same
    const auto said = [&](const QString& reason, ActionOutcome outcome) {
        prompt.error(QStringLiteral("恢复失败(") + reason + QStringLiteral(")，当前数据没有改动"));
        return outcome;
    };
    const auto refuse = [&](const QString& reason) { return said(reason, ActionOutcome::Refused); };
    const auto fail = [&](const QString& reason) { return said(reason, ActionOutcome::Failed); };
    if (Db::main().inTransaction())
        return refuse(QStringLiteral("有未完成的事务，请稍后再试"));
    if (progress)
        progress(0);

    // 1. unpack and check beside the books, before anything is touched
    const QString folder = QFileInfo(books).absolutePath();
    RemoveStaleWorkFolders(folder);
    const WorkFolder work(folder, QStringLiteral("restore"));
    if (!work.error().isEmpty())
        return fail(work.error());
    const QString incoming = work.filePath(QString::fromLatin1(kEntryName));
    if (const Result<> checked = CheckArchive(archive, incoming, progress); !checked)
        return refuse(checked.refusal());
    syncPath(incoming);
    step(QStringLiteral("checked"));

    // 2. the program lets go of its books and holds them alone until it connects again: from
    // here no program opens them (one that tries waits, then hears that they are being restored)
    const DbConfig config = Db::main().config();
    Db::main().close();
    struct Reconnect {
        DbConfig config;
        ~Reconnect()
        {
            try {
                Db::main().open(config);
                LoadSystemParams();
            } catch (const DbError& e) {
                Prompt::current().error(QStringLiteral("连接数据库库失败(") + e.message() + u')');
            }
        }
    } reconnect{config};
    BooksClaim alone; // given back before the reconnection
    if (const QString busy = alone.take(books, BooksClaim::Kind::Exclusive, 2000); !busy.isEmpty())
        return refuse(busy);
    // a program that does not take the claim (another tool on the file) still keeps it open
    QString busy;
    if (!SqliteTakeOver(books, &busy))
        return refuse(busy);
    step(QStringLiteral("closed"));

    // 3. the current books stay beside the new ones under a time-stamped name
    const QString stem = QStringLiteral("devari_恢复前_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString kept = PlaceUnique(folder, stem, QStringLiteral(".mdb"), [&](const QString& path) {
#ifdef Q_OS_UNIX
        if (::link(QFile::encodeName(books).constData(), QFile::encodeName(path).constData()) == 0)
            return true;
        if (errno == EEXIST)
            return false;
#endif
        return QFile::copy(books, path);
    });
    if (kept.isEmpty())
        return fail(QStringLiteral("无法保留当前数据"));
    syncPath(QDir(folder).filePath(kept));
    syncPath(folder);
    step(QStringLiteral("kept"));

    // 4. one rename puts the new books in place, with the owner and permissions of the old ones:
    // a reader sees the old file or the new one
    if (const QString modeFailure = CopyMode(books, incoming, true); !modeFailure.isEmpty())
        return fail(modeFailure);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(incoming).toStdString()),
                            std::filesystem::path(QFile::encodeName(books).toStdString()), ec);
    if (ec)
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    syncPath(folder);
    step(QStringLiteral("replaced"));
    if (progress)
        progress(100);
    prompt.information(QStringLiteral("恢复完毕"), kTip);
    return ActionOutcome::Done;
}

} // namespace zova::Backup
