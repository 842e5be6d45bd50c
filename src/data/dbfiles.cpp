/*
 * Keeps the books' storage in order outside SQL: it copies a live SQLite database to a new file
 * with progress, checks a file before it is taken in, and switches files to the delete journal
 * mode. It claims the books through an advisory flock on a "-lock" file beside them, and makes
 * private work folders whose held flock lets a clean-up pass remove only abandoned ones. It also
 * copies owner and permissions from one file to another, and reads or sets autonumber positions on
 * both engines. RawConnection is a short-lived sqlite3 connection of its own, apart from Db. On
 * non-Unix builds claims always succeed without a lock, work folders get a time-based name and the
 * clean-up does nothing.
 */
#include "data/dbfiles.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zova {

namespace {

// Prefers the connection's own message; without a handle (nothing allocated at open) it falls back
// to the generic text of the result code.
QString sqliteMessage(sqlite3* h, int rc)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
}

/// A connection of our own to a file, closed at the end of the scope.
struct RawConnection {
    sqlite3* h = nullptr;
    int rc = SQLITE_OK;
    // h can be set even when the open fails, which is why error() reads from it and the destructor
    // closes it; rc keeps the open's result for ok().
    RawConnection(const QString& path, int flags)
    {
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr);
        if (h)
            sqlite3_busy_timeout(h, 2000);
    }
    ~RawConnection() { sqlite3_close_v2(h); }
    bool ok() const { return rc == SQLITE_OK; }
    QString error() const { return sqliteMessage(h, rc); }
    /// First column of the first row of each row of a statement, as texts.
    QStringList rows(const char* sql, int* result)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        *result = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        if (*result != SQLITE_OK)
            return out;
        // A NULL first column reads as empty text; a failing step stops the loop and leaves its
        // code in result, with the rows read so far returned.
        while ((*result = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (*result == SQLITE_DONE)
            *result = SQLITE_OK;
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

// The Qt driver exposes its native handle as a QVariant whose type name is "sqlite3*"; any other
// type (a PostgreSQL connection) or a null handle throws DbError.
sqlite3* SqliteHandle(Db& db)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("不是 SQLite 数据库连接"));
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h)
        throw DbError(QStringLiteral("数据库未连接"));
    return h;
}

// Refuses a non-SQLite connection, an open transaction and an existing target; on any failure the
// half-made target and its journal are removed before the DbError is thrown.
void SnapshotSqlite(Db& db, const QString& target, const ProgressFn& progress)
{
    if (db.engine() != DbEngine::Sqlite)
        throw DbError(QStringLiteral("不是 SQLite 数据库"));
    if (db.inTransaction())
        throw DbError(QStringLiteral("有未完成的事务，请稍后再试"));
    sqlite3* src = SqliteHandle(db);
    if (QFile::exists(target))
        throw DbError(QStringLiteral("文件已存在：%1").arg(target));
    QString failure;
    {
        RawConnection dst(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!dst.ok()) {
            failure = dst.error();
        } else if (sqlite3_backup* b = sqlite3_backup_init(dst.h, "main", src, "main")) {
            // Copy in steps for the progress bar. A write by another program between two steps
            // starts the copy again; after a few such restarts the rest goes in one step, which
            // holds a read snapshot until it is done.
            int rc = SQLITE_OK;
            int restarts = 0;
            int lastRemaining = -1;
            while (true) {
                // Normally 512 pages per step; once more than three restarts were seen, -1 copies
                // every remaining page in one step.
                rc = sqlite3_backup_step(b, restarts > 3 ? -1 : 512);
                const int remaining = sqlite3_backup_remaining(b);
                const int total = sqlite3_backup_pagecount(b);
                // A restarted copy shows more pages remaining than the step before, which is how a
                // restart is told apart from progress.
                if (lastRemaining >= 0 && remaining > lastRemaining)
                    ++restarts;
                lastRemaining = remaining;
                // Example: 2000 pages in all and 1488 remaining give 100*512/2000 = 25 percent
                // (integer division); 100LL keeps the product from overflowing int.
                if (progress && total > 0)
                    progress(int(100LL * (total - remaining) / total));
                // Busy or locked source: wait 20 ms and step again, with no limit on tries; any
                // other code than OK ends the loop.
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    QThread::msleep(20);
                    continue;
                }
                if (rc != SQLITE_OK)
                    break;
            }
            sqlite3_backup_finish(b);
            // Only SQLITE_DONE means the whole database was copied; the copy is then set to
            // journal mode delete, the mode SqliteFileIntegrity and SqliteTakeOver also demand.
            if (rc != SQLITE_DONE) {
                failure = QString::fromUtf8(sqlite3_errstr(rc));
            } else {
                char* err = nullptr;
                if (sqlite3_exec(dst.h, "pragma journal_mode=delete", nullptr, nullptr, &err) != SQLITE_OK) {
                    failure = QString::fromUtf8(err ? err : "journal_mode");
                    sqlite3_free(err);
                }
            }
        } else {
            failure = dst.error();
        }
    }
    // The destination connection was closed at the end of the block above, so the files are no
    // longer open when removed here.
    if (!failure.isEmpty()) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw DbError(failure);
    }
    if (progress)
        progress(100);
}

bool LooksLikeSqlite(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads the 16-byte header every SQLite file starts with; a file that cannot be opened or is
    // shorter counts as not SQLite.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Empty text means sound and switched to delete mode; otherwise the reason is the engine's error,
// the first integrity problems, or that the file could not be had alone.
QString SqliteFileIntegrity(const QString& path)
{
    if (!LooksLikeSqlite(path))
        return QStringLiteral("不是数据库文件");
    RawConnection c(path, SQLITE_OPEN_READWRITE);
    if (!c.ok())
        return c.error();
    int rc = SQLITE_OK;
    // the file is foreign until checked: no triggers or views of its own may run
    sqlite3_db_config(c.h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    const QStringList check = c.rows("pragma integrity_check", &rc);
    if (rc != SQLITE_OK)
        return c.error();
    // integrity_check yields the single row "ok" when the file is sound; otherwise at most the
    // first three problem rows are joined with ';'.
    if (check != QStringList{QStringLiteral("ok")})
        return check.mid(0, 3).join(u';');
    const QStringList mode = c.rows("pragma journal_mode=delete", &rc);
    if (rc != SQLITE_OK || mode != QStringList{QStringLiteral("delete")})
        return rc != SQLITE_OK ? c.error() : QStringLiteral("无法独占数据库文件");
    return {};
}

// Returns true once the file is in delete mode; otherwise false with reason set to the engine's
// error when it cannot be opened, or to the in-use text.
bool SqliteTakeOver(const QString& path, QString* reason)
{
    RawConnection c(path, SQLITE_OPEN_READWRITE);
    if (!c.ok()) {
        *reason = c.error();
        return false;
    }
    int rc = SQLITE_OK;
    // leaving WAL mode needs the file to itself: it fails while another program holds it open
    const QStringList mode = c.rows("pragma journal_mode=delete", &rc);
    if (rc != SQLITE_OK || mode != QStringList{QStringLiteral("delete")}) {
        *reason = QStringLiteral("数据库正被其他程序使用，请先退出其他程序");
        return false;
    }
    return true;
}

QString RestoringText() { return QStringLiteral("正在恢复数据，请稍后再试"); }

QString BooksInUseText() { return QStringLiteral("数据库正被其他程序使用，请先退出其他程序"); }

QString BooksLockPath(const QString& books)
{
    const QFileInfo info(books);
    const QString canonical = info.canonicalFilePath();
    // Resolving links means two paths to the same file share one lock file; a file not yet there
    // has no canonical path, so its absolute path is used, e.g. /data/books.db gives
    // /data/books.db-lock.
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral("-lock");
}

#ifdef Q_OS_UNIX

namespace {

QString systemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/// Opens (or makes) the lock file of the books, with the books' owner and permissions: every user
/// who may open the books may read it, which is all a claim needs.
int openLockFile(const QString& books, QString* error)
{
    const QString lockPath = BooksLockPath(books);
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat booksStat {};
    const bool booksThere = ::stat(QFile::encodeName(books).constData(), &booksStat) == 0;
    // The books' read/write bits, 0644 when the books are absent; O_EXCL means only the program
    // that makes the file sets its owner and mode.
    const mode_t mode = booksThere ? (booksStat.st_mode & 0666) : 0644;
    int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (booksThere) {
            if (::geteuid() == 0 && ::fchown(fd, booksStat.st_uid, booksStat.st_gid) != 0) {
                // as root: the books' owner keeps his lock file; nothing to do when that fails
            }
            ::fchmod(fd, mode); // beyond the creation mask, as the books have it
        }
        return fd;
    }
    // Another program made it first: the existing file is opened as it is.
    if (errno == EEXIST)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        *error = QStringLiteral("无法打开锁文件 %1(%2)").arg(QDir::toNativeSeparators(lockPath), systemMessage(errno));
    return fd;
}

} // namespace

BooksClaim::~BooksClaim() { release(); }

// The moved-from claim is left at -1, so only one object ever closes the descriptor.
BooksClaim::BooksClaim(BooksClaim&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

BooksClaim& BooksClaim::operator=(BooksClaim&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// Drops any claim held first. Polls the non-blocking lock every 20 ms until waitMs runs out; a
// negative or zero wait means one try. A failed shared claim means an exclusive holder is
// restoring; a failed exclusive one means others hold the books. Empty text on success.
QString BooksClaim::take(const QString& books, Kind kind, int waitMs)
{
    release();
    QString error;
    const int fd = openLockFile(books, &error);
    if (fd < 0)
        return error;
    const int op = kind == Kind::Shared ? LOCK_SH : LOCK_EX;
    const QDeadlineTimer deadline(std::max(0, waitMs));
    while (::flock(fd, op | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EINTR)
            continue;
        if (e != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            if (e != EWOULDBLOCK)
                return systemMessage(e);
            return kind == Kind::Shared ? RestoringText() : BooksInUseText();
        }
        QThread::msleep(20);
    }
    m_fd = fd;
    return {};
}

void BooksClaim::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock back
    m_fd = -1;
}

namespace {

const QRegularExpression& workFolderName()
{
    // The six trailing characters are those mkdtemp fills in for the XXXXXX of WorkFolder's
    // template.
    static const QRegularExpression re(QStringLiteral("^\\.devari-(backup|restore|dump)-[A-Za-z0-9]{6}$"));
    return re;
}

/// Holds a folder for as long as fd stays open: RemoveStaleWorkFolders leaves it alone.
bool holdFolder(int fd, bool wait) { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0; }

} // namespace

// Up to five tries: each makes a fresh folder, opens it and waits for its exclusive lock; a
// failure of mkdtemp or open ends at once with the system's message in m_error.
WorkFolder::WorkFolder(const QString& parent, const QString& kind)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray name = QFile::encodeName(QDir(parent).filePath(QStringLiteral(".devari-%1-XXXXXX").arg(kind)));
        if (!::mkdtemp(name.data())) { // mode 0700
            m_error = systemMessage(errno);
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_error = systemMessage(errno);
            ::rmdir(name.constData());
            return;
        }
        struct stat st {};
        // another program's clean-up may have taken it for a leftover between its making and now
        if (holdFolder(fd, true) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            // A link count above zero proves the folder still exists after the lock was had;
            // otherwise the next try makes a new name.
            m_fd = fd;
            m_path = QFile::decodeName(name);
            return;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("无法建立临时文件夹");
}

WorkFolder::~WorkFolder()
{
    if (m_path.isEmpty())
        return;
    // The contents go while the lock is still held, so a clean-up pass cannot take the folder as
    // abandoned halfway through.
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

void RemoveStaleWorkFolders(const QString& folder)
{
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!workFolderName().match(f.fileName()).hasMatch())
            continue;
        // O_NOFOLLOW, like QDir::NoSymLinks above, keeps a link with a matching name from leading
        // the removal elsewhere.
        const int fd = ::open(QFile::encodeName(f.absoluteFilePath()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A non-blocking lock only succeeds when no WorkFolder holds the folder.
        if (holdFolder(fd, false)) // nobody works in it any more
            QDir(f.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
    // earlier versions wrote their work files straight into the folder
    const QDateTime before = QDateTime::currentDateTime().addSecs(-600);
    const QStringList legacy{QStringLiteral(".devari-restore-*.mdb*"), QStringLiteral(".devari-backup-*.mdb*"),
                             QStringLiteral(".devari-*.part*"), QStringLiteral(".zova-dump-*.part")};
    for (const QFileInfo& f : dir.entryInfoList(legacy, QDir::Files | QDir::Hidden | QDir::System))
        if (f.lastModified() < before)
            QFile::remove(f.absoluteFilePath());
}

// Copies the model's permission bits (special bits dropped by & 0777); with withOwner it tries
// owner and group, then the group alone, ignoring failure. Returns the system's message when stat
// or chmod fails, else empty text.
QString CopyMode(const QString& model, const QString& file, bool withOwner)
{
    struct stat st {};
    if (::stat(QFile::encodeName(model).constData(), &st) != 0)
        return systemMessage(errno);
    const QByteArray name = QFile::encodeName(file);
    // the owner only root may give away; the group any member of it
    if (withOwner && ::chown(name.constData(), st.st_uid, st.st_gid) != 0 && ::chown(name.constData(), uid_t(-1), st.st_gid) != 0) {
        // the file stays the restorer's own, in his group
    }
    if (::chmod(name.constData(), st.st_mode & 0777) != 0)
        return systemMessage(errno);
    return {};
}

#else

BooksClaim::~BooksClaim() = default;
BooksClaim::BooksClaim(BooksClaim&&) noexcept = default;
BooksClaim& BooksClaim::operator=(BooksClaim&&) noexcept = default;
QString BooksClaim::take(const QString&, Kind, int) { return {}; }
void BooksClaim::release() {}

WorkFolder::WorkFolder(const QString& parent, const QString& kind)
{
    // The name comes from the current milliseconds modulo 1000000 in base 36; mkdir fails on an
    // existing name and there is no second try.
    const QString path = QDir(parent).filePath(QStringLiteral(".devari-%1-%2").arg(kind, QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000, 36)));
    if (QDir().mkdir(path))
        m_path = path;
    else
        m_error = QStringLiteral("无法建立临时文件夹");
}

WorkFolder::~WorkFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

void RemoveStaleWorkFolders(const QString&) {}

QString CopyMode(const QString& model, const QString& file, bool)
{
    QFile::setPermissions(file, QFile::permissions(model));
    return {};
}

#endif

QString WorkFolder::filePath(const QString& name) const { return QDir(m_path).filePath(name); }

// SQLite: a table without a sqlite_sequence row gives an invalid value, read as 0. PostgreSQL: a
// sequence never drawn from has no last value, which coalesce turns into 0.
qint64 AutonumberPosition(Db& db, const QString& table, const QString& column)
{
    if (db.engine() == DbEngine::Sqlite)
        return db.scalar(QStringLiteral("select seq from sqlite_sequence where name=:t"), {{QStringLiteral("t"), table}}).toLongLong();
    return db.scalar(QStringLiteral("select coalesce(pg_sequence_last_value(pg_get_serial_sequence(:t,:c)::regclass),0)"),
                     {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}})
        .toLongLong();
}

void SetAutonumberPosition(Db& db, const QString& table, const QString& column, qint64 position)
{
    // SQLite: the table's row is replaced; a position of 0 or less leaves no row at all.
    if (db.engine() == DbEngine::Sqlite) {
        db.exec(QStringLiteral("delete from sqlite_sequence where name=:t"), {{QStringLiteral("t"), table}});
        if (position > 0)
            db.exec(QStringLiteral("insert into sqlite_sequence(name,seq) values(:t,:p)"),
                    {{QStringLiteral("t"), table}, {QStringLiteral("p"), position}});
        return;
    }
    // setval(seq, 1, false): the next value is 1
    const QString sql = position > 0 ? QStringLiteral("select setval(pg_get_serial_sequence(:t,:c), :p, true)")
                                     : QStringLiteral("select setval(pg_get_serial_sequence(:t,:c), :p, false)");
    // With is_called true the next value is position+1, e.g. 40 gives 41; for 0 or less, 1 with
    // false makes the next value 1.
    db.query(sql, {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}, {QStringLiteral("p"), qMax<qint64>(position, 1)}});
}

} // namespace zova
