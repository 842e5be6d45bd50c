#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace zova {
struct DbConfig;
}

namespace zova::test {

/// How a program ended (code -1 when it was killed or crashed) and what it wrote.
struct ProgramResult {
    int code = -1;
    QString out;
    QString err;
};

/// Runs program with args and waits for it (two minutes at most). env adds variables to the
/// environment of this process. Output and error text come back as they were written.
ProgramResult RunProgram(const QString& program, const QStringList& args, const QMap<QString, QString>& env = {});

/// The zova-cli of this build (for a test that starts several at once).
QString CliPath();

/// Runs zova-cli of this build (a test that does says CLI in zova_test); output and error text come
/// back without the surrounding white space. ZOVA_PASSWORD is empty unless env gives it.
ProgramResult RunCli(const QStringList& args, const QMap<QString, QString>& env = {});

/// The --db of zova-cli for the books the test has open (db()).
QString BooksArg();
/// The --db of zova-cli for the books of c (a file, or an address on the test server).
QString BooksArg(const DbConfig& c);

} // namespace zova::test
