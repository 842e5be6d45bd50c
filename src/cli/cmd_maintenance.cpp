#include "cli/cli.h"
#include "cli/commands.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "base/settings.h"
#include "maintenance/backup.h"
#include "maintenance/datainit.h"
#include "maintenance/migrate.h"
#include "maintenance/serverbackup.h"

#include <QDir>

namespace zova::cli {

namespace {

const QString kBackupUsage = QStringLiteral("backup 目录 --operator 编码");
const QString kRestoreUsage = QStringLiteral("restore 文件.bak --yes --operator 编码  |  restore --server 文件 --yes");
const QString kMigrateUsage = QStringLiteral("migrate --from 文件.mdb --to postgresql://用户@主机:端口/数据库");
const QString kInitUsage = QStringLiteral(
    "init-data [--goods] [--brands] [--buyers] [--sellers] [--persons] [--fptypes] [--jstypes] [--stores] "
    "[--operators] [--sites] --yes --operator 编码");

/// Runs body when the operator may use the entry; else says so as the main window does.
int withRight(int entry, const std::function<int()>& body)
{
    if (const Result<> right = RequireRight(entry); !right) {
        Err(right.refusal());
        return Refused;
    }
    return body();
}

int backup(const Args& a)
{
    return RunCommand(a, a.words.size() == 1, kBackupUsage, true, [&] {
        return withRight(RoleId::Backup, [&] {
            if (Db::main().engine() == DbEngine::Postgres)
                return ServerBackupCommand(a.words.first());
            const QString name = Backup::Run(a.words.first());
            if (name.isEmpty())
                return int(Refused);
            Out(QDir(a.words.first()).filePath(name));
            return int(Done);
        });
    });
}

int restore(const Args& a)
{
    if (a.flag(QStringLiteral("server")))
        return ServerRestoreCommand(a, kRestoreUsage);
    return RunCommand(a, a.words.size() == 1, kRestoreUsage, true, [&] {
        return withRight(RoleId::Restore, [&] { return Backup::Restore(a.words.first()) ? int(Done) : int(Refused); });
    });
}

int initData(const Args& a)
{
    QList<int> parts;
    bool wellFormed = a.words.isEmpty();
    QStringList known;
    for (int i = 1; i < DataInit::Parts().size(); ++i) {
        known << DataInit::Parts()[i].option;
        if (a.flag(DataInit::Parts()[i].option))
            parts << i;
    }
    for (auto it = a.options.cbegin(); it != a.options.cend(); ++it)
        wellFormed = wellFormed && known.contains(it.key());
    return RunCommand(a, wellFormed, kInitUsage, true, [&] {
        return withRight(RoleId::DataInit, [&] { return DataInit::Run(parts) ? int(Done) : int(Refused); });
    });
}

/// Copies a set of SQLite books into an empty server database and compares them table by table.
int migrate(const Args& a)
{
    const QString fromArg = a.option(QStringLiteral("from"));
    const QString toArg = a.option(QStringLiteral("to"));
    if (!a.words.isEmpty() || fromArg.isEmpty() || toArg.isEmpty()) {
        Err(QStringLiteral("用法: zova-cli ") + kMigrateUsage);
        return Usage;
    }
    Db from;
    Db to;
    try {
        from.open(DbConfigFromArg(fromArg));
        to.open(DbConfigFromArg(toArg));
    } catch (const DbError& e) {
        Err(QStringLiteral("连接数据库库失败(") + e.message() + u')');
        return Refused;
    }
    const QString failure = Migration::Copy(from, to, [](const QString& table, qint64 rows) {
        Out(QStringLiteral("已复制 %1: %2 行").arg(table).arg(rows));
    });
    if (!failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    bool equal = false;
    try {
        for (const QString& line : Migration::Compare(Migration::Figures(from), Migration::Figures(to), &equal))
            Out(line);
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
    if (!equal) {
        Err(QStringLiteral("迁移后的数据与原数据不一致"));
        return Refused;
    }
    Out(QStringLiteral("迁移完成，各表行数与合计一致"));
    return Done;
}

} // namespace

int ServerBackupCommand(const QString& folder)
{
    QString name;
    QString error;
    if (!ServerBackup::Dump(folder, {}, &name, &error)) {
        Err(QStringLiteral("备份失败：") + error);
        return Refused;
    }
    Out(QDir(folder).filePath(name));
    return Done;
}

int ServerRestoreCommand(const Args& a, const QString& usage)
{
    if (a.words.size() != 1) {
        Err(QStringLiteral("用法: zova-cli ") + usage);
        return Usage;
    }
    // the database is empty: nobody to log in as, and nothing to lose
    const DbConfig target = a.db.isEmpty() ? DatabaseConfig() : DbConfigFromArg(a.db);
    StderrPrompt answers(a.yes);
    Prompt& prompt = answers;
    if (!prompt.question(QStringLiteral("确认要把文件\n") + a.words.first() + QStringLiteral("\n恢复到数据库 ") + target.database
                         + QStringLiteral(" 中吗？")))
        return Refused;
    QString error;
    if (!ServerBackup::RestoreDump(target, a.words.first(), &error)) {
        Err(QStringLiteral("恢复失败(") + error + u')');
        return Refused;
    }
    Out(QStringLiteral("恢复完毕"));
    return Done;
}

void RegisterMaintenanceCommands()
{
    Commands() << Command{{QStringLiteral("backup")}, kBackupUsage, backup};
    Commands() << Command{{QStringLiteral("restore")}, kRestoreUsage, restore};
    Commands() << Command{{QStringLiteral("init-data")}, kInitUsage, initData};
    Commands() << Command{{QStringLiteral("migrate")}, kMigrateUsage, migrate};
}

} // namespace zova::cli
