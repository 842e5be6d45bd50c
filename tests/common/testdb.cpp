/*
 * Gives each test function books of its own. A temporary folder lives for the whole process. A
 * schema template is built once per process, as an SQLite file or a PostgreSQL database named
 * after the process id, and each test's books are copied from it. A single counter gives every
 * copy, app folder and empty database a distinct suffix. OpenFreshBooks also gives the test an app
 * folder and exports ZOVA_INI, so programs the test starts read the same settings. The other
 * helpers log an operator in, run fixture SQL and read single values.
 */
#include "common/testdb.h"

#include "base/session.h"
#include "base/settings.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zova::test {

namespace {

/// Every program the test starts uses the settings file the test itself uses, never the one
/// beside the build's executables.
void shareSettings() { qputenv("ZOVA_INI", QFile::encodeName(IniPath())); }

// The folder is created on first call and removed when the process exits. The lambda runs only on
// that first call, so ZOVA_INI is set once here and later changed only by shareSettings.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    static const bool settingsShared = [] {
        // until the test points AppDir() at a folder of its own, its settings are in this one
        const bool ownFolder = AppDir() != QCoreApplication::applicationDirPath();
        qputenv("ZOVA_INI", QFile::encodeName(ownFolder ? IniPath() : QDir(dir.path()).filePath(QStringLiteral("zova.ini"))));
        return true;
    }();
    Q_UNUSED(settingsShared);
    return dir;
}

// One number for all generated names, never reset during a run. The engines and kinds of object
// share it, so no two names repeat within the process.
int& counter()
{
    static int n = 0;
    return n;
}

QString sqliteTemplate()
{
    static QString path;
    // An empty path means the template has not been built yet in this process.
    if (path.isEmpty()) {
        path = QDir(scratch().path()).filePath(QStringLiteral("template.mdb"));
        Db db;
        db.create(path);
        CreateSchema(db);
        // Writes the WAL back into the main file and leaves WAL mode, so copying only the .mdb
        // file carries the whole schema.
        db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        db.exec(QStringLiteral("pragma journal_mode=delete"));
        db.close();
    }
    return path;
}

QString pgTemplate()
{
    static QString name;
    if (name.isEmpty()) {
        // The process id keeps templates of test processes that run at the same time apart.
        name = QStringLiteral("zova_tpl_%1").arg(QCoreApplication::applicationPid());
        Db admin;
        admin.open(PgServer(QStringLiteral("postgres")));
        // Dropping first lets a leftover database with the same name be replaced.
        admin.exec(QStringLiteral("drop database if exists %1").arg(name));
        admin.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name));
        admin.close();
        Db db;
        db.open(PgServer(name));
        CreateSchema(db);
        db.close();
    }
    return name;
}

} // namespace

DbConfig PgServer(const QString& database)
{
    DbConfig c;
    c.engine = DbEngine::Postgres;
    c.host = qEnvironmentVariable("ZOVA_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    // Reads 0 when the variable is unset or not a number; PostgresAvailable treats that as no
    // server.
    c.port = qEnvironmentVariableIntValue("ZOVA_TEST_PGPORT");
    c.user = qEnvironmentVariable("ZOVA_TEST_PGUSER", QStringLiteral("postgres"));
    c.database = database;
    return c;
}

DbConfig EmptyPgDatabase()
{
    // For example, process 4321 with the counter at 5 gives zova_e_4321_6.
    const QString name = QStringLiteral("zova_e_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter());
    Db admin;
    admin.open(PgServer(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("drop database if exists %1").arg(name));
    admin.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name));
    return PgServer(name);
}

bool PostgresAvailable() { return qEnvironmentVariableIntValue("ZOVA_TEST_PGPORT") > 0; }

QList<DbEngine> Engines()
{
    QList<DbEngine> e{DbEngine::Sqlite};
    if (PostgresAvailable()) {
        e << DbEngine::Postgres;
    } else {
        // Static, so the skip notice is printed once per process, however many test functions ask.
        static bool said = false;
        if (!said)
            qInfo("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器（由 ./test.sh 启动）");
        said = true;
    }
    return e;
}

void AddEngineRows()
{
    QTest::addColumn<int>("engine");
    for (DbEngine e : Engines())
        QTest::newRow(e == DbEngine::Sqlite ? "sqlite" : "postgres") << int(e);
}

QString ScratchDir() { return scratch().path(); }

QString FreshSqliteFile()
{
    const QString path = QDir(scratch().path()).filePath(QStringLiteral("books_%1.mdb").arg(++counter()));
    // Removes any file left at that path, because QFile::copy does not overwrite.
    QFile::remove(path);
    if (!QFile::copy(sqliteTemplate(), path))
        qFatal("cannot copy the template database");
    // Gives the owner read and write access so the books can be written whatever access the
    // template file had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void OpenFreshBooks(DbEngine engine, Db& db)
{
    const QString appDir = QDir(scratch().path()).filePath(QStringLiteral("app_%1").arg(++counter()));
    QDir().mkpath(appDir);
    // SetAppDir comes before shareSettings so that ZOVA_INI names the settings file in the new
    // folder.
    SetAppDir(appDir);
    shareSettings();
    if (engine == DbEngine::Sqlite) {
        DbConfig c;
        c.path = FreshSqliteFile();
        db.open(c);
        return;
    }
    const QString tpl = pgTemplate();
    const QString name = QStringLiteral("zova_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter());
    Db admin;
    admin.open(PgServer(QStringLiteral("postgres")));
    // The new database copies the template's tables and fixed rows, so no schema is created per
    // test.
    admin.exec(QStringLiteral("create database %1 template %2").arg(name, tpl));
    admin.close();
    db.open(PgServer(name));
}

void ExecAll(std::initializer_list<const char*> statements)
{
    for (const char* sql : statements)
        Db::main().exec(QString::fromUtf8(sql));
}

// Takes the first column of the first row as a 64-bit integer.
qint64 Count(const QString& sql, const Params& params) { return Db::main().scalar(sql, params).toLongLong(); }

QString LastLog()
{
    // The highest xid is taken as the newest entry.
    return Db::main().scalar(QStringLiteral("select mm from xlog order by xid desc limit 1")).toString();
}

void LogInAs(const QString& operName, const QString& level, const QString& siteNo)
{
    LoginState.OperCode = operName;
    LoginState.OperName = operName;
    LoginState.OperLevel = level;
    LoginState.SiteNo = siteNo;
    LoginState.SiteName = QStringLiteral("总店");
}

void StartAs(ScriptedPrompt& prompt, const QString& operName)
{
    // Resets the caller's prompt before installing it, so answers and entries left by earlier test
    // functions are dropped.
    prompt = ScriptedPrompt{};
    Prompt::install(&prompt);
    SystemParams = SystemParamsData{};
    LogInAs(operName);
}

} // namespace zova::test
