#pragma once

#include "data/db.h"

#include <QString>

namespace zova {

/// The folder of the program's own files (rep/, img/, 帮助文档.doc): the folder of the executable,
/// or, for a program installed in .../bin, .../share/zova. Tests may point it elsewhere (the data
/// folder then follows it).
QString AppDir();
void SetAppDir(const QString& dir);
/// A path among the program's own files.
QString AppPath(const QString& relative);

/// The folder of what the program writes: data/devari.mdb, zova.ini, goods.tree, designed
/// templates, backups. The program folder when it is writable (a build folder, an installation
/// in a folder of its own); otherwise the folder that DataFolder of section [Paths] of the
/// program folder's zova.ini names, or ~/.local/share/zova for each user. SetDataDir points it
/// elsewhere (the sample books of --demo, tests).
QString DataDir();
void SetDataDir(const QString& dir);
/// A path in the data folder.
QString DataPath(const QString& relative);
/// The settings file zova.ini of the data folder, or the file the environment variable ZOVA_INI
/// names (tests give every program they start a settings file of their own).
QString IniPath();
/// The folder of the sample books beside the real ones: 示例账套 in the data folder.
QString SampleDataDir();

/// Reads a key of zova.ini; the default when the file, section or key is missing.
QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue);
/// Writes a key of zova.ini, creating the file and section when missing.
void WriteIniString(const QString& section, const QString& key, const QString& value);

/// Where the books are: data/devari.mdb in the data folder, or the PostgreSQL server that
/// section [Database] of zova.ini names (Engine=postgresql, Host, Port, Name, User). The password
/// is never kept in zova.ini: it comes from PGPASSWORD or the PostgreSQL password file.
DbConfig DatabaseConfig();

} // namespace zova
