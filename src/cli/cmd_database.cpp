#include "cli/cli.h"
#include "cli/commands.h"

#include "data/books.h"
#include "data/db.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>

namespace zova::cli {

namespace {

int init(const Args& a)
{
    if (a.words.size() != 1) {
        Err(QStringLiteral("用法: zova-cli init 路径|postgresql://用户@主机:端口/数据库"));
        return Usage;
    }
    const QString path = a.words.first();
    const DbConfig target = DbConfigFromArg(path);
    if (target.engine == DbEngine::Postgres) {
        // an empty database made on the server gets the tables and fixed rows, all or nothing
        try {
            Db db;
            db.open(target);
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
    if (const QString failure = CreateSqliteBooks(path); !failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    Out(QStringLiteral("已建立数据库 ") + QDir::toNativeSeparators(path));
    return Done;
}

int check(const Args& a)
{
    if (!a.words.isEmpty()) {
        Err(QStringLiteral("用法: zova-cli check [--db 路径]"));
        return Usage;
    }
    // the books as they are: opening them elsewhere would add what is missing first
    if (!OpenBooks(a, false))
        return Refused;
    try {
        const QStringList diffs = CheckSchema(Db::main());
        for (const QString& d : diffs)
            Out(d);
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

void RegisterDatabaseCommands()
{
    Commands() << Command{{QStringLiteral("init")}, QStringLiteral("init 路径|postgresql://用户@主机:端口/数据库"), init};
    Commands() << Command{{QStringLiteral("check")}, QStringLiteral("check [--db 路径]"), check};
}

void RegisterAllCommands()
{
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
}

QStringList OptionsWithValues()
{
    QStringList options{QStringLiteral("level"), QStringLiteral("site"), QStringLiteral("vars"), QStringLiteral("data"), QStringLiteral("pdf"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("until")};
    for (const QString& o : ReportValueOptions())
        if (!options.contains(o))
            options << o;
    return options;
}

} // namespace zova::cli
