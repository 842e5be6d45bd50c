#pragma once

#include <QString>

namespace zova {

/// Makes new, empty books in an SQLite file: the tables and fixed rows, written beside it first
/// and renamed into place, so that the file appears at once, never half made. Refuses a path that
/// exists. Returns empty text when done, else the message ("文件已存在，不会覆盖：…",
/// "建立数据库失败(…)").
QString CreateSqliteBooks(const QString& path);

} // namespace zova
