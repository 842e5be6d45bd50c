#pragma once

#include "data/db.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace zova::cli {

/// Exit codes: done, refused (the reason on standard error), usage error.
enum Exit { Done = 0, Refused = 1, Usage = 2 };

/// The command line after the common options were taken out.
struct Args {
    QStringList words;             ///< command words and their operands
    QString db;                    ///< --db PATH or postgresql:// address (empty: the books of zova.ini)
    QString operatorCode;          ///< --operator CODE
    bool yes = false;              ///< --yes
    QMap<QString, QString> options; ///< other --name VALUE / --flag ("1")

    bool flag(const QString& name) const { return options.contains(name); }
    QString option(const QString& name) const { return options.value(name); }
};

/// Splits the arguments; options may come before or after the command words. Returns false and
/// sets *error on a malformed line. valueOptions lists the options that take a value.
bool ParseArgs(const QStringList& argv, const QStringList& valueOptions, Args* out, QString* error);

/// Prints a line to standard output / standard error.
void Out(const QString& text);
void Err(const QString& text);

/// One command: its words ("doc void"), a usage line, and what it does.
struct Command {
    QStringList words;
    QString usage;
    std::function<int(const Args&)> run;
};

/// Every command of zova-cli. Rooms add theirs here.
QList<Command>& Commands();

/// The books named by --db: an SQLite file, or a PostgreSQL server given as
/// postgresql://user@host:port/database (password from PGPASSWORD).
DbConfig DbConfigFromArg(const QString& db);

/// Checks the command line, opens the books, logs in as --operator (password from ZOVA_PASSWORD)
/// when one is named or needed, and runs body. What the windows would say goes to standard error
/// (questions are answered Yes only with --yes); standard output carries only results. A database
/// error is printed and refuses.
int RunCommand(const Args& a, bool wellFormed, const QString& usage, bool needOperator, const std::function<int()>& body);

/// Opens the books named by --db (or the default) on Db::main(), bringing books of an earlier
/// version up to date unless upgrade is false; prints the failure and returns false.
bool OpenBooks(const Args& args, bool upgrade = true);

} // namespace zova::cli
