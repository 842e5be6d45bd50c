#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace zova {

namespace {
QString& appDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString AppDir()
{
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    return QCoreApplication::applicationDirPath();
}

void SetAppDir(const QString& dir) { appDirOverride() = dir; }

QString AppPath(const QString& relative) { return QDir(AppDir()).filePath(relative); }

QString IniPath() { return AppPath(QStringLiteral("zova.ini")); }

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(section + u'/' + key, defaultValue).toString();
}

void WriteIniString(const QString& section, const QString& key, const QString& value)
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    ini.setValue(section + u'/' + key, value);
    ini.sync();
}

DbConfig DatabaseConfig()
{
    DbConfig c;
    const QString engine = ReadIniString(QStringLiteral("Database"), QStringLiteral("Engine"), QStringLiteral("sqlite")).trimmed().toLower();
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres") || engine == QLatin1String("pg")) {
        c.engine = DbEngine::Postgres;
        c.host = ReadIniString(QStringLiteral("Database"), QStringLiteral("Host"), QStringLiteral("localhost"));
        c.port = ReadIniString(QStringLiteral("Database"), QStringLiteral("Port"), QStringLiteral("5432")).toInt();
        c.database = ReadIniString(QStringLiteral("Database"), QStringLiteral("Name"), QStringLiteral("zova"));
        c.user = ReadIniString(QStringLiteral("Database"), QStringLiteral("User"), QString());
        c.password = qEnvironmentVariable("PGPASSWORD");
    } else {
        c.engine = DbEngine::Sqlite;
        c.path = AppPath(QStringLiteral("data/devari.mdb"));
    }
    return c;
}

} // namespace zova
