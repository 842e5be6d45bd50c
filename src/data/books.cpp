/*
 * Creates a new SQLite books file and never overwrites an existing path. The database is built
 * under path + ".new" and gets the schema. The WAL is checkpointed and the journal set to delete
 * mode, so the finished file needs no companion files, and only then is it renamed into place. An
 * empty return means success; otherwise the text is the reason, and the temporary file is removed.
 */
#include "data/books.h"

#include "data/db.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zova {

QString CreateSqliteBooks(const QString& path)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("文件已存在，不会覆盖：") + QDir::toNativeSeparators(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".new");
    // A leftover .new file from an earlier failed run is discarded before the database is created.
    QFile::remove(tmp);
    try {
        Db db;
        db.create(tmp);
        CreateSchema(db);
        // Truncating the WAL and leaving WAL mode puts all data into the main file before the
        // rename.
        db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        db.exec(QStringLiteral("pragma journal_mode=delete"));
        db.close();
    } catch (const std::exception& e) {
        QFile::remove(tmp);
        return QStringLiteral("建立数据库失败(") + QString::fromUtf8(e.what()) + u')';
    }
    // A failed rename removes the temporary file and leaves path as it was.
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        return QStringLiteral("建立数据库失败(无法写入 %1)").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

} // namespace zova
