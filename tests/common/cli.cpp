#include "common/cli.h"

#include "common/testdb.h"

#include <QProcess>

namespace zova::test {

ProgramResult RunProgram(const QString& program, const QStringList& args, const QMap<QString, QString>& env)
{
    ScratchDir(); // the program gets the test's settings file (ZOVA_INI), not the build's
    QProcess p;
    // An empty env leaves the child with this process's own environment.
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.cbegin(); it != env.cend(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
    }
    p.start(program, args);
    p.waitForFinished(120000);
    const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1; // -1: killed or crashed
    return {code, QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString CliPath() { return QStringLiteral(ZOVA_CLI); }

ProgramResult RunCli(const QStringList& args, const QMap<QString, QString>& env)
{
    // The empty password goes in first so that insert(env) below can replace it with the caller's
    // value.
    QMap<QString, QString> all{{QStringLiteral("ZOVA_PASSWORD"), QString()}};
    all.insert(env);
    ProgramResult r = RunProgram(CliPath(), args, all);
    r.out = r.out.trimmed();
    r.err = r.err.trimmed();
    return r;
}

QString BooksArg() { return BooksArg(db().config()); }

QString BooksArg(const DbConfig& c)
{
    if (c.engine == DbEngine::Sqlite)
        return c.path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
}

} // namespace zova::test
