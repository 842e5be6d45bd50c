/*
 * Registers the maintenance commands (backup, restore, init-data, migrate) and holds the server
 * backup and restore commands that commands.h declares. Each run function takes its operand or
 * options from Args, shows a ProgressLine while long work runs, and turns the outcome into the
 * exit codes Done or Refused. Backup takes the pg_dump path when the main database is Postgres,
 * and restore takes it when --server is given. Migrate does not use the main books: it opens two
 * databases of its own, copies one into the other, then compares them.
 */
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

int backup(const Args& a)
{
    // On a Postgres main database the backup is a pg_dump archive written by ServerBackupCommand,
    // and the file copy below is skipped.
    if (Db::main().engine() == DbEngine::Postgres)
        return ServerBackupCommand(a.words.first());
    QString name;
    ProgressLine progress;
    // Backup::Run fills name with the backup file's name inside the folder, so the path printed
    // after it is the folder joined with that name.
    if (Backup::Run(a.words.first(), progress.percent(QStringLiteral("正在备份")), &name) != ActionOutcome::Done)
        return int(Refused);
    Out(QDir(a.words.first()).filePath(name));
    return int(Done);
}

int restore(const Args& a)
{
    if (a.flag(QStringLiteral("server")))
        return ServerRestoreCommand(a);
    // The command is registered with Login::Own and no roleid. The first lambda therefore names
    // the right, RoleId::Restore, and the second does the restore; it uses the outer a by
    // reference and ignores its own Args.
    return RunAsOperator(a, [](const Args&) { return Result<int>(RoleId::Restore); },
                         [&] {
                             ProgressLine progress;
                             return ExitOf(Backup::Restore(a.words.first(), progress.percent(QStringLiteral("正在恢复"))));
                         });
}

/// The options of init-data: one per box of the window but the first ("所有单据", always ticked).
QList<Option> initDataOptions()
{
    QList<Option> options;
    // Starts at 1, so part 0 (all documents, deleted every time) gets no option. With four parts,
    // options are made for parts 1, 2 and 3.
    for (int i = 1; i < DataInit::Parts().size(); ++i)
        options << Option{DataInit::Parts()[i].option, Form::Flag, QStringLiteral("同时删除“%1”").arg(DataInit::Parts()[i].caption)};
    return options;
}

int initData(const Args& a)
{
    // Indexes into DataInit::Parts() of the parts whose flags were given; 0 is never added here,
    // matching initDataOptions.
    QList<int> parts;
    for (int i = 1; i < DataInit::Parts().size(); ++i)
        if (a.flag(DataInit::Parts()[i].option))
            parts << i;
    ProgressLine progress;
    return ExitOf(DataInit::Run(parts, progress.percent(QStringLiteral("正在删除数据"))));
}

/// Copies a set of SQLite books into an empty server database and compares them table by table.
int migrate(const Args& a)
{
    const QString fromArg = a.option(QStringLiteral("from"));
    const QString toArg = a.option(QStringLiteral("to"));
    // Two local connections, separate from Db::main(); the command is registered with books =
    // false and Login::None, so nothing else has been opened.
    Db from;
    Db to;
    try {
        // Both opens share one try, so a failure on either side gives the same message with the
        // DbError text and refuses before any copying.
        from.open(DbConfigFromArg(fromArg));
        to.open(DbConfigFromArg(toArg));
    } catch (const DbError& e) {
        Err(QStringLiteral("连接数据库库失败(") + e.message() + u')');
        return Refused;
    }
    // Copy returns an empty string on success and a reason otherwise; the callback prints each
    // table's row count as it is copied.
    const QString failure = Migration::Copy(from, to, [](const QString& table, qint64 rows) {
        Out(QStringLiteral("已复制 %1: %2 行").arg(table).arg(rows));
    });
    if (!failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    // Compare sets equal and returns the report lines. Figures and Compare may throw DbError,
    // which is reported as a refusal.
    bool equal = false;
    try {
        for (const QString& line : Migration::Compare(Migration::Figures(from), Migration::Figures(to), &equal))
            Out(line);
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
    // The comparison lines are printed even when the data differ, so the mismatching tables are
    // visible before the refusal.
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
    // Dump returns the archive's name relative to folder, or a refusal whose text is printed.
    const Result<QString> dumped = ServerBackup::Dump(folder, {});
    if (!dumped) {
        Err(QStringLiteral("备份失败：") + dumped.refusal());
        return Refused;
    }
    Out(QDir(folder).filePath(*dumped));
    return Done;
}

int ServerRestoreCommand(const Args& a)
{
    // the database is empty: nobody to log in as, and nothing to lose
    const DbConfig target = a.db.isEmpty() ? DatabaseConfig() : DbConfigFromArg(a.db);
    // a.yes goes to StderrPrompt, which is used through the Prompt interface.
    StderrPrompt answers(a.yes);
    Prompt& prompt = answers;
    // A no answer refuses before the dump is read or the target is touched.
    if (!prompt.question(QStringLiteral("确认要把文件\n") + a.words.first() + QStringLiteral("\n恢复到数据库 ") + target.database
                         + QStringLiteral(" 中吗？")))
        return Refused;
    if (const Result<> restored = ServerBackup::RestoreDump(target, a.words.first()); !restored) {
        Err(QStringLiteral("恢复失败(") + restored.refusal() + u')');
        return Refused;
    }
    Out(QStringLiteral("恢复完毕"));
    return Done;
}

void RegisterMaintenanceCommands()
{
    // backup is checked against RoleId::Backup under the default login.
    Commands() << Command{.words = {QStringLiteral("backup")},
                          .summary = QStringLiteral("备份账套到目录，如“数据备份”；服务器上的账套写 pg_dump 文件；输出备份文件名"),
                          .operands = {{QStringLiteral("目录"), Form::File}},
                          .roleid = RoleId::Backup,
                          .run = backup};
    // restore takes its own login and asks for confirmation; its right is checked inside
    // restore(), not through a roleid here.
    Commands() << Command{.words = {QStringLiteral("restore")},
                          .summary = QStringLiteral("从备份文件恢复账套，如“数据恢复”（须 --operator）；--server 把 pg_dump 文件恢复到空的服务器数据库"),
                          .operands = {{QStringLiteral("文件"), Form::File}},
                          .options = {{QStringLiteral("server"), Form::Flag, QStringLiteral("文件是 pg_dump 文件，恢复到 --db 指定的空数据库（无须登录）")}},
                          .login = Login::Own,
                          .asks = true,
                          .run = restore};
    // The flags are built once, at registration, from DataInit::Parts().
    Commands() << Command{.words = {QStringLiteral("init-data")},
                          .summary = QStringLiteral("数据初始化：删除所有单据，以及各选项指定的基础资料，在一个事务中"),
                          .options = initDataOptions(),
                          .asks = true,
                          .roleid = RoleId::DataInit,
                          .run = initData};
    // Both --from and --to are required, and the command needs neither a login nor open books.
    Commands() << Command{.words = {QStringLiteral("migrate")},
                          .summary = QStringLiteral("把 SQLite 账套复制到空的服务器数据库，并逐表比较行数与合计"),
                          .options = {{QStringLiteral("from"), Form::File, QStringLiteral("原账套文件"), true},
                                      {QStringLiteral("to"), Form::Text, QStringLiteral("postgresql://用户@主机:端口/数据库"), true}},
                          .login = Login::None,
                          .books = false,
                          .run = migrate};
}

} // namespace zova::cli
