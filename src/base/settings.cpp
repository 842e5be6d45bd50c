/*
 * Decides the two folders the program works from, and reads and writes its ini settings. AppDir is
 * the folder of the program's files. DataDir, the folder of what it writes, is the data override,
 * else the app override, else a default decided once per run from the program folder's own
 * zova.ini and a write probe. IniPath, the ini readers and DatabaseConfig all build on DataDir.
 * The overrides are checked on every call; only the default is cached.
 */
#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zova {

namespace {
QString& appDirOverride()
{
    static QString dir;
    return dir;
}

QString& dataDirOverride()
{
    static QString dir;
    return dir;
}

/// A folder the program may write into: it exists and a file can be made there.
bool writable(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return false;
    // Writability is tested by creating a probe file for writing and then removing it again.
    QFile probe(QDir(dir).filePath(QStringLiteral(".zova-write-test")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

/// "~/…" is the user's home folder.
QString expandHome(const QString& path)
{
    // Only a lone ~ or a leading ~/ is expanded: "~/books" becomes the home path plus "/books",
    // while "~user" stays as it is.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

/// Where the data folder is when nothing points it elsewhere.
QString defaultDataDir(const QString& app)
{
    // An app folder other than the executable's own folder (the .../share/zova case of AppDir)
    // counts as installed; an installed program then keeps its books in the app folder only if
    // DataFolder names it.
    const bool installed = app != QCoreApplication::applicationDirPath();
    // the program folder's own zova.ini may send the books elsewhere
    const QString named = expandHome(QSettings(QDir(app).filePath(QStringLiteral("zova.ini")), QSettings::IniFormat)
                                         .value(QStringLiteral("Paths/DataFolder"))
                                         .toString()
                                         .trimmed());
    if (!named.isEmpty())
        return QDir::cleanPath(named);
    if (!installed && writable(app))
        return app;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("zova"));
}
} // namespace

QString AppDir()
{
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    const QString exe = QCoreApplication::applicationDirPath();
    // installed as .../bin/zova: the program's files lie in .../share/zova
    const QString shared = QDir(exe).filePath(QStringLiteral("../share/zova"));
    // A rep folder beside the executable marks a build or portable layout, which stays in the
    // executable's folder even when that folder is named bin.
    if (QFileInfo(exe).fileName() == QLatin1String("bin") && !QFileInfo::exists(QDir(exe).filePath(QStringLiteral("rep")))
        && QFileInfo(shared).isDir())
        return QDir::cleanPath(shared);
    return exe;
}

void SetAppDir(const QString& dir) { appDirOverride() = dir; }

QString AppPath(const QString& relative) { return QDir(AppDir()).filePath(relative); }

QString DataDir()
{
    if (!dataDirOverride().isEmpty())
        return dataDirOverride();
    const QString app = AppDir();
    // With AppDir overridden, the data goes into that same folder and the default is never
    // computed.
    if (!appDirOverride().isEmpty())
        return app;
    // decided once per run: the probe below writes a file
    static const QString decided = defaultDataDir(app);
    return decided;
}

void SetDataDir(const QString& dir) { dataDirOverride() = dir; }

QString DataPath(const QString& relative) { return QDir(DataDir()).filePath(relative); }

QString IniPath()
{
    // a folder set by a test or by the sample books keeps its settings; else ZOVA_INI may name the file
    if (appDirOverride().isEmpty() && dataDirOverride().isEmpty()) {
        const QString named = qEnvironmentVariable("ZOVA_INI");
        if (!named.isEmpty())
            return named;
    }
    return DataPath(QStringLiteral("zova.ini"));
}

QString SampleDataDir() { return DataPath(QStringLiteral("示例账套")); }

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(section + u'/' + key, defaultValue).toString();
}

void WriteIniString(const QString& section, const QString& key, const QString& value)
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.setValue(section + u'/' + key, value);
    // sync writes the file at once; because every call opens the file anew, the next read sees the
    // value.
    ini.sync();
}

DbConfig DatabaseConfig()
{
    DbConfig c;
    const QString engine = ReadIniString(QStringLiteral("Database"), QStringLiteral("Engine"), QStringLiteral("sqlite")).trimmed().toLower();
    // Three spellings, compared after trimming and lowering, choose PostgreSQL; any other text,
    // including the default used for a missing key, means SQLite.
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres") || engine == QLatin1String("pg")) {
        c.engine = DbEngine::Postgres;
        c.host = ReadIniString(QStringLiteral("Database"), QStringLiteral("Host"), QStringLiteral("localhost"));
        // A port text that is not a number gives 0 through toInt.
        c.port = ReadIniString(QStringLiteral("Database"), QStringLiteral("Port"), QStringLiteral("5432")).toInt();
        c.database = ReadIniString(QStringLiteral("Database"), QStringLiteral("Name"), QStringLiteral("zova"));
        c.user = ReadIniString(QStringLiteral("Database"), QStringLiteral("User"), QString());
        c.password = qEnvironmentVariable("PGPASSWORD");
    } else {
        c.engine = DbEngine::Sqlite;
        c.path = DataPath(QStringLiteral("data/devari.mdb"));
    }
    return c;
}

} // namespace zova
