#pragma once

#include "base/prompt.h"
#include "data/db.h"

#include <QString>
#include <QTest>
#include <initializer_list>

namespace zova::test {

/// The engines the data tests run on: SQLite always, PostgreSQL when test.sh started a server
/// (ZOVA_TEST_PGPORT and friends in the environment).
QList<DbEngine> Engines();
bool PostgresAvailable();

/// A database of the test server (ZOVA_TEST_PGHOST/PORT/USER).
DbConfig PgServer(const QString& database);
/// A new, empty database on the test server (no tables).
DbConfig EmptyPgDatabase();

/// Adds one row per engine under the column "engine" (for data-driven test functions).
void AddEngineRows();

/// Opens db on a fresh copy of the books made from the real schema and fixed rows (the template
/// is made once per run). Also points AppDir() at a folder of this test's own, whose zova.ini the
/// programs the test starts then use too (ZOVA_INI).
void OpenFreshBooks(DbEngine engine, Db& db = Db::main());

/// A fresh SQLite file copied from the template; returns its path.
QString FreshSqliteFile();

/// A folder of this process that lives until the end of the run. Until the test points AppDir()
/// elsewhere, its zova.ini is the settings file of the test and of the programs it starts.
QString ScratchDir();

/// Logs in for the engine routines without the login window.
void LogInAs(const QString& operName, const QString& level = QStringLiteral("管理员"), const QString& siteNo = QStringLiteral("001"));

/// The start of a test function that works as one operator: a fresh scripted prompt installed, the
/// system parameters at their defaults and the operator logged in.
void StartAs(ScriptedPrompt& prompt, const QString& operName = QStringLiteral("chief"));

/// Runs the statements of a fixture on the books, in their order (UTF-8 texts).
void ExecAll(std::initializer_list<const char*> statements);

/// The first column of the first row of a select on the books, as a number (a count, mostly).
qint64 Count(const QString& sql, const Params& params = {});
/// The newest line of the operation log.
QString LastLog();

} // namespace zova::test

namespace zova {
/// The books the test works on (Db::main()), for short.
inline Db& db() { return Db::main(); }
} // namespace zova

/// In a test function whose data has the column "engine": opens the fresh books on that engine.
#define ZOVA_OPEN_BOOKS()                                                   \
    QFETCH(int, engine);                                                    \
    zova::test::OpenFreshBooks(static_cast<zova::DbEngine>(engine))
