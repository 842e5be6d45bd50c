#include "cli/cli.h"

#include "base/loginmodel.h"
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "data/db.h"
#include "data/schema.h"

#include <QUrl>
#include <cstdio>

namespace zova::cli {

bool ParseArgs(const QStringList& argv, const QStringList& valueOptions, Args* out, QString* error)
{
    for (int i = 0; i < argv.size(); ++i) {
        const QString& a = argv[i];
        if (!a.startsWith(QLatin1String("--")) || a.size() == 2) {
            out->words << a;
            continue;
        }
        QString name = a.mid(2);
        QString value;
        const bool takesValue = name == QLatin1String("db") || name == QLatin1String("operator") || valueOptions.contains(name);
        const int eq = int(name.indexOf(u'='));
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (takesValue) {
            if (i + 1 >= argv.size()) {
                *error = QStringLiteral("选项 --%1 缺少取值").arg(name);
                return false;
            }
            value = argv[++i];
        } else {
            value = QStringLiteral("1");
        }
        if (name == QLatin1String("db"))
            out->db = value;
        else if (name == QLatin1String("operator"))
            out->operatorCode = value;
        else if (name == QLatin1String("yes"))
            out->yes = true;
        else
            out->options.insert(name, value);
    }
    return true;
}

void Out(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fprintf(stdout, "%s\n", b.constData());
    std::fflush(stdout);
}

void Err(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
    std::fflush(stderr);
}

QList<Command>& Commands()
{
    static QList<Command> commands;
    return commands;
}

DbConfig DbConfigFromArg(const QString& db)
{
    DbConfig c;
    const QUrl url(db);
    if (url.scheme() == QLatin1String("postgresql") || url.scheme() == QLatin1String("postgres")) {
        c.engine = DbEngine::Postgres;
        c.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        c.port = url.port(5432);
        c.database = url.path().mid(1);
        c.user = url.userName();
        c.password = url.password().isEmpty() ? qEnvironmentVariable("PGPASSWORD") : url.password();
        return c;
    }
    c.path = db;
    return c;
}

bool OpenBooks(const Args& args, bool upgrade)
{
    try {
        if (args.db.isEmpty()) {
            Db::main().open(DatabaseConfig());
        } else {
            Db::main().open(DbConfigFromArg(args.db));
        }
    } catch (const DbError& e) {
        Err(QStringLiteral("连接数据库库失败(") + e.message() + u')');
        return false;
    }
    if (!upgrade)
        return true;
    try {
        // books of an earlier version get the columns added since
        UpgradeSchema(Db::main());
    } catch (const DbError& e) {
        Err(QStringLiteral("数据库升级失败(") + e.message() + u')');
        return false;
    }
    return true;
}

/// Opens the books and, when an operator is named (or required), logs in as the login window
/// does, with the password of ZOVA_PASSWORD. Returns -1 when ready, otherwise the exit code.
static int prepare(const Args& a, bool needOperator)
{
    if (needOperator && a.operatorCode.isEmpty()) {
        Err(QStringLiteral("缺少选项 --operator 操作员编码或姓名"));
        return Usage;
    }
    if (!OpenBooks(a))
        return Refused;
    try {
        if (!a.operatorCode.isEmpty()) {
            LoginModel login;
            if (!login.lookup(a.operatorCode) || !login.confirm(qEnvironmentVariable("ZOVA_PASSWORD"), false))
                return Refused;
        }
        if (!LoadSystemParams())
            return Refused;
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
    return -1;
}

/// Checks the command line, opens the books, logs in, and runs body. What the windows would say
/// goes to standard error (questions are answered Yes only with --yes); standard output carries
/// only the results. A database error is printed and refuses.
int RunCommand(const Args& a, bool wellFormed, const QString& usage, bool needOperator, const std::function<int()>& body)
{
    if (!wellFormed) {
        Err(QStringLiteral("用法: zova-cli ") + usage);
        return Usage;
    }
    StderrPrompt prompt(a.yes);
    PromptScope scope(&prompt);
    if (const int early = prepare(a, needOperator); early >= 0)
        return early;
    try {
        return body();
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
}

} // namespace zova::cli
