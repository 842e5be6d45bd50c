#pragma once

#include "base/result.h"
#include "data/db.h"
#include "data/progress.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace zova::cli {

/// Exit codes: done, refused (the reason on standard error), usage error.
enum Exit { Done = 0, Refused = 1, Usage = 2 };

/// The form a value must have. A value of another form is a usage error that names its option
/// (or operand), found before the books are opened.
enum class Form {
    Flag,   ///< an option without a value
    Text,   ///< any text
    Code,   ///< a code of the books: letters and digits only
    Codes,  ///< codes joined by ","
    Id,     ///< a document id: a whole number above 0
    Date,   ///< yyyy-MM-dd, a real day
    Month,  ///< yyyy-MM, a real month
    File,   ///< a path, not empty
    Choice, ///< one of the option's choices
};

/// One option of a command, its name without "--".
struct Option {
    QString name;
    Form form = Form::Flag;
    QString help;          ///< one line for --help
    bool required = false;
    QStringList choices;   ///< Form::Choice
};

/// A word of the command line after the command's own words.
struct Operand {
    QString name;          ///< as the help shows it ("单据ID")
    Form form = Form::Text;
    bool optional = false; ///< only the last operands may be optional
};

/// The command line of one command once it was checked against its declaration.
struct Args {
    QStringList words;              ///< the operands
    QString db;                     ///< --db PATH or postgresql:// address (empty: the books of zova.ini)
    QString operatorCode;           ///< --operator CODE
    bool yes = false;               ///< --yes
    QMap<QString, QString> options; ///< the other options given: --name VALUE, a flag as "1"

    bool flag(const QString& name) const { return options.contains(name); }
    QString option(const QString& name) const { return options.value(name); }
};

/// Whether a command acts as an operator.
enum class Login {
    Operator, ///< logs in as --operator (required) and asks the right of its window first
    Own,      ///< takes --operator, and logs in itself when it needs to (RunAsOperator)
    None,     ///< acts on no operator's books (init, check, migrate, a template)
};

/// The navigator entry whose window a command stands for; a refusal (a document that is not
/// there) is said as the window would say it. kNothingToAsk: the command reads nothing a window
/// would show (a document that is not there).
using EntryFn = std::function<Result<int>(const Args&)>;
constexpr int kNothingToAsk = -1;

/// The entry of the window of the document whose id is the first operand (a cash document with
/// --cash); a document that is not there is refused with "单据不存在", a type no window shows
/// with NoRight().
Result<int> DocumentEntry(const Args& a);

/// One command: its words ("doc void"), what it does, its operands and options, and its run.
struct Command {
    QStringList words;
    QString summary;               ///< one line for the list of commands
    QList<Operand> operands;
    QList<Option> options;         ///< its own, besides --db, --operator, --yes and --help
    Login login = Login::Operator;
    bool asks = false;             ///< may ask a question: takes --yes
    bool books = true;             ///< takes --db
    bool draws = false;            ///< lays out text with real fonts: runs in a QGuiApplication
    QString drawsWith;             ///< an option that makes it draw charts (report --chart): runs in a QApplication
    int roleid = 0;                ///< the entry of its window (Login::Operator), unless entryOf gives it
    EntryFn entryOf;               ///< the entry, found once the books are open
    /// Options that follow from the first operand (a report's conditions): declared from data,
    /// not listed twice. A refusal is a usage error (an unknown report).
    std::function<Result<QList<Option>>(const QString& firstOperand)> optionsOf;
    std::function<int(const Args&)> run;

    /// "doc void 单据ID [--cash] --yes --operator 编码"
    QString usage(const QList<Option>& more = {}) const;
};

/// Every command of zova-cli. Rooms add theirs here.
QList<Command>& Commands();

/// Runs zova-cli on its arguments (without the program name): finds the command, checks the line
/// against its declaration, prints help (--help) or runs it. Returns the exit code.
int Dispatch(const QStringList& argv);

/// The command named by the first words of the arguments (for the choice of application).
const Command* FindCommand(const QStringList& argv);

/// Prints a line to standard output / standard error and flushes it.
void Out(const QString& text);
void Err(const QString& text);

/// Where a long operation is, on one line of standard error rewritten in place: only when
/// standard error is a terminal and the operation has run for more than a moment, so that what a
/// script reads from standard error stays the messages. The line is cleared before any other
/// text goes to standard error, and when the object goes.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(const QString& text);
    /// "what：step" for the steps of a month-end operation.
    StepReporter reporter(const QString& what);
    /// "what 37%" for an operation that counts its way.
    ProgressFn percent(const QString& what);

private:
    bool m_on;
    qint64 m_after;
    QElapsedTimer m_timer;
    qint64 m_shownAt = -1000;
};

/// The books named by --db: an SQLite file, or a PostgreSQL server given as
/// postgresql://user@host:port/database (password from PGPASSWORD).
DbConfig DbConfigFromArg(const QString& db);

/// Opens the books named by --db (or the default) on Db::main(), bringing books of an earlier
/// version up to date unless upgrade is false; prints the failure and returns false.
bool OpenBooks(const Args& args, bool upgrade = true);

/// Opens the books, logs in as --operator (password from ZOVA_PASSWORD), asks the right of
/// entry (RequireRight) and runs body. What the windows would say goes to standard error
/// (questions are answered Yes only with --yes); standard output carries only results. A
/// database error is printed and refuses.
int RunAsOperator(const Args& a, const EntryFn& entry, const std::function<int()>& body);

/// Prints a refusal and returns Refused; Done when there is none.
int Said(const Result<>& r);
/// The exit code of an action that said everything itself: Done, or Refused.
inline int ExitOf(ActionOutcome r) { return r == ActionOutcome::Done ? int(Done) : int(Refused); }

} // namespace zova::cli
