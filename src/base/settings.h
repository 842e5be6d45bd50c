#pragma once

#include "data/db.h"

#include <QString>

namespace zova {

/// The folder of the executable, where data/, rep/, img/ and zova.ini live. Tests may point it elsewhere.
QString AppDir();
void SetAppDir(const QString& dir);
/// A path beside the executable.
QString AppPath(const QString& relative);
/// The settings file zova.ini beside the executable.
QString IniPath();

/// Reads a key of zova.ini; the default when the file, section or key is missing.
QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue);
/// Writes a key of zova.ini, creating the file and section when missing.
void WriteIniString(const QString& section, const QString& key, const QString& value);

/// Where the books are: data/devari.mdb beside the executable, or the PostgreSQL server that
/// section [Database] of zova.ini names (Engine=postgresql, Host, Port, Name, User). The password
/// is never kept in zova.ini: it comes from PGPASSWORD or the PostgreSQL password file.
DbConfig DatabaseConfig();

} // namespace zova
