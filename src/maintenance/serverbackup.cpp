/*
 * Makes and restores backups of books on a PostgreSQL server by running pg_dump and pg_restore as
 * child processes. Both go through runClient, which finds the program, passes the password in the
 * environment and turns a failure into message text. ConnInfo builds the quoted connection string
 * each program receives. Dump writes into a work folder and renames the finished archive beside it
 * before storing settings; RestoreDump checks the archive header and that the target is empty,
 * restores, then compares the result with the schema.
 */
#include "maintenance/serverbackup.h"

#include "base/settings.h"
#include "data/schema.h"
#include "maintenance/backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zova::ServerBackup {

namespace {

/// A PostgreSQL client program: on the PATH, else from the server's own folder.
QString clientProgram(const QString& name)
{
    // The PATH is tried first; only then are the version folders under /usr/lib/postgresql
    // searched, in descending name order, so with folders "14" and "16" the bin of "16" is tried
    // first and the search stops at the first hit.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        const QStringList dirs = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = dirs.crbegin(); it != dirs.crend() && found.isEmpty(); ++it)
            found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it)});
    }
    return found;
}

/// Runs a client program without a shell; empty when it succeeded, else its message.
QString runClient(const QString& name, const QStringList& args, const DbConfig& config)
{
    const QString program = clientProgram(name);
    if (program.isEmpty())
        return QStringLiteral("未找到 %1，请安装 PostgreSQL 客户端").arg(name);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes to the child as PGPASSWORD in its environment, not on its command line;
    // with no password the inherited environment is left as it is.
    if (!config.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), config.password);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        return p.errorString();
    p.waitForFinished(-1);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    // A crash or a non-zero exit is reported through the client's standard error, or, when that is
    // empty, as the program name with its exit code.
    QString msg = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (msg.isEmpty())
        msg = QStringLiteral("%1 退出码 %2").arg(name).arg(p.exitCode());
    return msg;
}

// Backslashes are escaped before quotes so the added escapes are not doubled; a value such as it's
// becomes 'it\'s' and cannot end the value early.
QString quoted(const QString& value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

} // namespace

QString SavedPath() { return ReadIniString(QStringLiteral("System"), QStringLiteral("BkPath"), QStringLiteral("c:\\")); }

QString SavedDbName() { return ReadIniString(QStringLiteral("System"), QStringLiteral("ConnDb"), QString()); }

QString DumpName(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"); }

// An empty dbName falls back to the configured database, an empty user is left out so libpq's
// default applies, and a server silent for ten seconds fails the connection.
QString ConnInfo(const DbConfig& config, const QString& dbName)
{
    QStringList parts;
    parts << QStringLiteral("host=") + quoted(config.host) << QStringLiteral("port=") + quoted(QString::number(config.port))
          << QStringLiteral("dbname=") + quoted(dbName.isEmpty() ? config.database : dbName)
          << QStringLiteral("connect_timeout='10'");
    if (!config.user.isEmpty())
        parts << QStringLiteral("user=") + quoted(config.user);
    return parts.join(u' ');
}

Result<QString> Dump(const QString& folderText, const QString& dbName)
{
    Db& db = Db::main();
    if (!db.isOpen() || db.engine() != DbEngine::Postgres)
        return Refuse(QStringLiteral("数据库备份只用于数据库服务器上的数据，本机数据请用“数据备份”"));
    // Normalises the folder to end in one separator, then drops it; a root folder leaves nothing
    // and is turned back into "/".
    QString folder = Backup::WithFinalSeparator(folderText);
    folder.chop(1);
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    if (!QFileInfo(folder).isDir())
        return Refuse(QStringLiteral("目录不存在：") + QDir::toNativeSeparators(folderText));
    const DbConfig config = db.config();
    // written where only this program sees it, then renamed beside it when complete
    RemoveStaleWorkFolders(folder);
    const WorkFolder work(folder, QStringLiteral("dump"));
    if (!work.error().isEmpty())
        return Refuse(work.error());
    const QString part = work.filePath(QStringLiteral("dump.bak"));
    const QString failure = runClient(QStringLiteral("pg_dump"),
                                      {QStringLiteral("--format=custom"), QStringLiteral("--compress=6"), QStringLiteral("--no-password"),
                                       QStringLiteral("--file=") + part, QStringLiteral("--dbname=") + ConnInfo(config, dbName)},
                                      config);
    if (!failure.isEmpty())
        return Refuse(failure);
    // PlaceUnique gets the stamp without its four-character ".bak" and the extension apart; the
    // rename in the callback moves the archive out of the work folder, and an empty name means it
    // could not be placed.
    const QString name = Backup::PlaceUnique(folder, DumpName(QDateTime::currentDateTime()).chopped(4), QStringLiteral(".bak"),
                                             [&](const QString& path) { return QFile::rename(part, path); });
    if (name.isEmpty())
        return Refuse(QStringLiteral("无法建立备份文件"));
    WriteIniString(QStringLiteral("System"), QStringLiteral("BkPath"), Backup::WithFinalSeparator(folderText));
    WriteIniString(QStringLiteral("System"), QStringLiteral("DbName"), dbName.isEmpty() ? config.database : dbName);
    return name;
}

Result<> RestoreDump(const DbConfig& target, const QString& file)
{
    if (target.engine != DbEngine::Postgres)
        return Refuse(QStringLiteral("服务器备份只能恢复到数据库服务器上"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Refuse(QStringLiteral("文件不存在"));
    // Custom-format pg_dump archives begin with the bytes "PGDMP", so any other file is refused
    // before the server is touched.
    if (f.read(5) != "PGDMP")
        return Refuse(QStringLiteral("不是数据库服务器的备份文件"));
    f.close();
    try {
        // This connection closes at the end of the block, before pg_restore connects.
        Db db;
        db.open(target);
        if (!db.tables().isEmpty())
            return Refuse(QStringLiteral("数据库中已有数据表，只能恢复到空的数据库：") + target.database);
    } catch (const DbError& e) {
        return Refuse(e.message());
    }
    // With --single-transaction and --exit-on-error the first error undoes the whole restore;
    // owners and grants of the source are skipped.
    const QString failure = runClient(QStringLiteral("pg_restore"),
                                      {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                                       QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                                       QStringLiteral("--dbname=") + ConnInfo(target, {}), file},
                                      target);
    if (!failure.isEmpty())
        return Refuse(failure);
    try {
        Db db;
        db.open(target);
        if (const QStringList diffs = CheckSchema(db); !diffs.isEmpty())
            return Refuse(QStringLiteral("恢复后的数据库结构不符(") + diffs.first() + u')');
    } catch (const DbError& e) {
        return Refuse(e.message());
    }
    return {};
}

} // namespace zova::ServerBackup
