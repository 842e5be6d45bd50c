#pragma once

#include "data/db.h"

#include <QString>
#include <functional>

struct sqlite3;

namespace zova {

/// The SQLite connection under the books' connection, for what Qt's driver cannot do (online
/// backup, statements without a QVariant per value). Throws DbError on other engines.
sqlite3* SqliteHandle(Db& db);

/// Progress of a long file operation, 0 to 100.
using ProgressFn = std::function<void(int percent)>;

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

/// The last autonumber handed out in table.column (0 when none yet).
qint64 AutonumberPosition(Db& db, const QString& table, const QString& column);
/// Sets the last autonumber handed out, so the next row gets position + 1.
void SetAutonumberPosition(Db& db, const QString& table, const QString& column, qint64 position);

} // namespace zova
