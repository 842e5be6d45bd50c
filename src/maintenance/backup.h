#pragma once

#include "base/result.h"
#include "data/dbfiles.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace zova {

/// Backup of the SQLite books into a zip archive and restore from one.
namespace Backup {

/// The one entry of an archive.
inline const char* const kEntryName = "devari.mdb";

/// "devari_yyyyMMdd_HHmmss.bak" for a moment.
QString ArchiveName(const QDateTime& when);

/// The folder box of the backup dialog: "BkDir" of section "Backup" (default "d:\").
QString SavedFolder();
void SaveFolder(const QString& folder);
/// The folder with a final separator (the system's own, unless it already ends in "\" or "/").
QString WithFinalSeparator(const QString& folder);

/// Makes a file in folder under a name nobody has yet: stem + ext, else stem_2 + ext, stem_3 + ext …
/// place(path) makes it and must fail when the name is taken, so nothing is ever overwritten.
/// Returns the name (without folder), or empty.
QString PlaceUnique(const QString& folder, const QString& stem, const QString& ext,
                    const std::function<bool(const QString& path)>& place);

/// Backs up the open books into folder: a consistent copy taken while the books stay open,
/// packed into a new archive with the books' permissions that never replaces another one (a
/// second backup in the same second gets "_2"); what is not complete yet lives in private work
/// folders. Shows the messages of the backup dialog through Prompt: Done with the archive's file
/// name (without folder) in *archiveName; Refused (no folder, not a folder, no books of a file);
/// Failed (nothing of the archive is left).
ActionOutcome Run(const QString& folder, const ProgressFn& progress = {}, QString* archiveName = nullptr);

/// Checks an archive without changing anything: exactly one entry "devari.mdb" (no folders, no
/// links, stored or deflated, a size that the archive and the books can have) that unpacks to an
/// SQLite database passing integrity_check with the shape of the books (CheckSchema: tables,
/// columns, and no index, trigger or view of someone else's). Nothing is unpacked before the size
/// and free-space checks, and nothing past first bytes that do not begin a database. On success
/// the database is at extractTo; else the refusal says why.
Result<> CheckArchive(const QString& archive, const QString& extractTo, const ProgressFn& progress = {});

/// Restores the books from an archive after asking, as "恢复(&R)" does: checks the archive
/// first, claims the books alone (BooksClaim) until it connects again, keeps the current books
/// beside them as "devari_恢复前_yyyyMMdd_HHmmss.mdb", replaces the file in one rename with a
/// file of the old one's owner and permissions, and always connects again (the same operator
/// stays logged in). Messages through Prompt. Done; Declined when the operator answered No;
/// Refused (no file, an archive that is not a backup of these books, the books in use); Failed
/// (the system failed midway; the books are as they were).
ActionOutcome Restore(const QString& archive, const ProgressFn& progress = {});

/// Steps at which a test may stop the program: of a backup "copied", "packed"; of a restore
/// "checked", "closed", "kept", "replaced". The hook runs at each step; by default it ends the
/// process at once when the environment variable ZOVA_TEST_CRASH_AT names the step, and when
/// ZOVA_TEST_PAUSE_AT names it, it makes the file ZOVA_TEST_PAUSE_FILE and waits while it is
/// there (a minute at most).
void SetStepHook(std::function<void(const QString& step)> hook);

} // namespace Backup
} // namespace zova
