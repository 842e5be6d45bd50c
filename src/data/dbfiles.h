#pragma once

#include "data/db.h"
#include "data/progress.h"

#include <QString>
#include <functional>

struct sqlite3;

namespace zova {

/// The SQLite connection under the books' connection, for what Qt's driver cannot do (online
/// backup, statements without a QVariant per value). Throws DbError on other engines.
sqlite3* SqliteHandle(Db& db);

/// Writes a consistent copy of the open SQLite books to target (a new file) through SQLite's
/// online backup API while the books stay open: committed pages still in the WAL are part of the
/// copy, changes not yet committed by other programs are not. The copy keeps its journal in the
/// file itself (no -wal beside it). Throws DbError; a partial target is removed.
void SnapshotSqlite(Db& db, const QString& target, const ProgressFn& progress = {});

/// True when the file begins with the header of an SQLite 3 database.
bool LooksLikeSqlite(const QString& path);

/// Opens the file as SQLite and runs integrity_check; empty when sound, else the reason.
/// Leaves the file in rollback-journal mode with nothing beside it.
QString SqliteFileIntegrity(const QString& path);

/// Takes the SQLite books at path for this program alone: moves every committed page of the WAL
/// into the file and leaves it in rollback-journal mode. False when another program still has it
/// open (then nothing is changed). The caller has closed its own connections first.
bool SqliteTakeOver(const QString& path, QString* reason);

/// What a program that finds the books being restored is told (it has written nothing).
QString RestoringText();
/// What a restore is told while another program has the books open.
QString BooksInUseText();

/// The lock file beside SQLite books (books + "-lock"), made with the books' owner and mode.
QString BooksLockPath(const QString& books);

/// A program's claim on SQLite books, held on their lock file. Every connection holds it shared
/// from before it opens the file until it has closed it (Db::open, Db::create); a restore holds
/// it alone from its check to the reopening, so that no program opens or writes the books while
/// they are replaced. Released when destroyed.
class BooksClaim {
public:
    enum class Kind { Shared, Exclusive };
    BooksClaim() = default;
    ~BooksClaim();
    BooksClaim(BooksClaim&& other) noexcept;
    BooksClaim& operator=(BooksClaim&& other) noexcept;
    BooksClaim(const BooksClaim&) = delete;
    BooksClaim& operator=(const BooksClaim&) = delete;

    /// Takes the claim on the books at path, waiting at most waitMs for programs that hold it the
    /// other way. Empty when held; else why not: RestoringText() for a shared claim,
    /// BooksInUseText() for an exclusive one, or the system's reason.
    QString take(const QString& books, Kind kind, int waitMs);
    void release();

private:
    int m_fd = -1;
};

/// A private folder for the files a backup or restore writes before they are complete (the copy of
/// the books, the archive being packed, the unpacked archive): ".devari-KIND-XXXXXX" in parent,
/// mode 0700, so that no other user sees them. It is held while it exists; the destructor removes
/// it with what is left in it. A killed program leaves it unheld, and RemoveStaleWorkFolders then
/// removes it.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const QString& kind);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    /// Empty when the folder was made, else why not.
    const QString& error() const { return m_error; }
    QString filePath(const QString& name) const;

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

/// Removes from folder what killed backups and restores left: work folders nobody holds, and the
/// work files of earlier versions older than ten minutes. Run at the start of a program (the
/// first opening of books in a folder), a backup and a restore.
void RemoveStaleWorkFolders(const QString& folder);

/// Gives file the permissions of model, and with withOwner its owner and group as far as this
/// program may (the owner only when it runs as root, the group only when it belongs to it).
/// Empty when the permissions were set, else the reason.
QString CopyMode(const QString& model, const QString& file, bool withOwner);

/// The last autonumber handed out in table.column (0 when none yet).
qint64 AutonumberPosition(Db& db, const QString& table, const QString& column);
/// Sets the last autonumber handed out, so the next row gets position + 1.
void SetAutonumberPosition(Db& db, const QString& table, const QString& column, qint64 position);

} // namespace zova
