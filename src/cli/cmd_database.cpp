/*
 * Registers the commands that make or inspect the books themselves, and fills the whole command
 * table. init makes new empty books. On a PostgreSQL server it refuses any database that already
 * has tables, and otherwise creates the schema inside one try block. Any other target is made as a
 * file through CreateSqliteBooks. check opens the existing books without bringing them up to date
 * and prints every difference CheckSchema finds. RegisterAllCommands runs each group's
 * registration, then stops the program if an operator command has no way to name the right it
 * asks.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "data/books.h"
#include "data/db.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>

namespace zova::cli {

namespace {

// DbConfigFromArg decides the engine from the operand. Only a Postgres target takes the server
// branch; every other value is passed on as a file path.
int init(const Args& a)
{
    const QString path = a.words.first();
    const DbConfig target = DbConfigFromArg(path);
    if (target.engine == DbEngine::Postgres) {
        // an empty database made on the server gets the tables and fixed rows, all or nothing
        try {
            Db db;
            db.open(target);
            // A database with even one table is refused, so CreateSchema only ever runs on a
            // database with no tables.
            if (!db.tables().isEmpty()) {
                Err(QStringLiteral("数据库中已有数据表，不会覆盖：") + target.database);
                return Refused;
            }
            CreateSchema(db);
        } catch (const std::exception& e) {
            Err(QStringLiteral("建立数据库失败(") + QString::fromUtf8(e.what()) + u')');
            return Refused;
        }
        Out(QStringLiteral("已建立数据库 ") + target.database);
        return Done;
    }
    // CreateSqliteBooks returns an empty string on success and the failure text otherwise.
    if (const QString failure = CreateSqliteBooks(path); !failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    Out(QStringLiteral("已建立数据库 ") + QDir::toNativeSeparators(path));
    return Done;
}

int check(const Args& a)
{
    // the books as they are: opening them elsewhere would add what is missing first
    if (!OpenBooks(a, false))
        return Refused;
    try {
        // Db::main() is the connection OpenBooks has just opened. CheckSchema returns one line per
        // difference.
        const QStringList diffs = CheckSchema(Db::main());
        for (const QString& d : diffs)
            Out(d);
        // Every difference is printed first, then any difference at all makes the exit Refused.
        if (!diffs.isEmpty())
            return Refused;
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
    Out(QStringLiteral("数据库结构正确"));
    return Done;
}

} // namespace

// init sets .books = false because the books it names do not exist yet. check keeps the default,
// so it is given books to open.
void RegisterDatabaseCommands()
{
    Commands() << Command{.words = {QStringLiteral("init")},
                          .summary = QStringLiteral("建立新的空账套（不覆盖已有的文件或数据表）"),
                          .operands = {{QStringLiteral("路径|postgresql://用户@主机:端口/数据库"), Form::File}},
                          .login = Login::None,
                          .books = false,
                          .run = init};
    Commands() << Command{.words = {QStringLiteral("check")},
                          .summary = QStringLiteral("比较账套的结构与应有的结构，列出不同之处（不升级账套）"),
                          .login = Login::None,
                          .run = check};
}

void RegisterAllCommands()
{
    // Every group appends to the same Commands() list. The check below runs after the last group,
    // so it sees every command.
    RegisterDatabaseCommands();
    RegisterDocCommands();
    RegisterOperatorCommands();
    RegisterGoodsCommands();
    RegisterPrintCommands();
    RegisterMaintenanceCommands();
    RegisterReportCommands();
    RegisterCostCommands();
    RegisterDocImportCommands();
    RegisterDemoCommands();
    RegisterListCommands();
    // a command that acts as an operator names the window whose right it asks
    for (const Command& c : Commands())
        if (c.login == Login::Operator && !c.roleid && !c.entryOf)
            qFatal("zova-cli %s: no entry to ask the right of", qPrintable(c.words.join(u' ')));
}

} // namespace zova::cli
