#pragma once

#include "base/result.h"
#include "data/db.h"

#include <QString>

namespace zova {

/// Backups of books kept on a PostgreSQL server, through pg_dump and pg_restore.
namespace ServerBackup {

/// The boxes of "数据库备份": "BkPath" (default "c:\") and "ConnDb" of section "System".
QString SavedPath();
QString SavedDbName();

/// "yyyyMMddHHmmss.bak" for a moment.
QString DumpName(const QDateTime& when);

/// A libpq connection string for config with database dbName; every value is quoted, so a
/// name can never add settings of its own.
QString ConnInfo(const DbConfig& config, const QString& dbName);

/// Dumps database dbName (empty: the one of the program's connection) of the server the program
/// is connected to into folder, in pg_dump's custom format, under a new name. On success gives
/// the file's name (without folder) and stores "BkPath" and "DbName"; else the refusal says why
/// and no partial file is left.
Result<QString> Dump(const QString& folder, const QString& dbName);

/// Restores a pg_dump archive into the empty database of target in one transaction and checks the
/// shape of the result. Refused when the file is not such an archive, the database is not empty,
/// or pg_restore fails (the database then stays empty).
Result<> RestoreDump(const DbConfig& target, const QString& file);

} // namespace ServerBackup
} // namespace zova
