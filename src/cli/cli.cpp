/*
 * Turns zova-cli's argument list into one run of a registered command. Dispatch drops the option
 * words to find the command, picking the command in Commands() with the longest matching words. It
 * then collects the options that follow from the command's first operand, and either prints help
 * or checks the whole line with parse before running. A Login::Operator command runs inside
 * RunAsOperator, which opens the books, logs in, asks the entry's right and only then calls the
 * body. Out, Err and ProgressLine share g_progressShown, so a progress line on standard error is
 * erased before any other text is written.
 */
#include "cli/cli.h"

#include "base/loginmodel.h"
#include "base/prompt.h"
#include "base/rights.h"
#include "base/session.h"
#include "base/settings.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/schema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace zova::cli {

namespace {

// allOptions adds these common options according to a command's asks, login and books fields.
// Their names must match the literal checks in placeholder, plainWords and parse.
const Option kDbOption{QStringLiteral("db"), Form::Text, QStringLiteral("账套：数据库文件，或 postgresql://用户@主机:端口/数据库（缺省为 zova.ini 的账套）")};
const Option kOperatorOption{QStringLiteral("operator"), Form::Text, QStringLiteral("操作员编码或姓名，密码取自环境变量 ZOVA_PASSWORD")};
const Option kYesOption{QStringLiteral("yes"), Form::Flag, QStringLiteral("对确认的提问回答“是”（缺省回答“否”）")};
const Option kHelpOption{QStringLiteral("help"), Form::Flag, QStringLiteral("列出本命令的参数和选项")};

/// What a value of a form looks like in the usage line.
QString placeholder(const Option& o)
{
    switch (o.form) {
    case Form::Flag: return {};
    // Text options get a placeholder picked by name, so --operator shows 编码 and --db shows 路径.
    case Form::Text: return o.name == QLatin1String("operator") ? QStringLiteral("编码")
                            : o.name == QLatin1String("db")     ? QStringLiteral("路径")
                                                                : QStringLiteral("文本");
    case Form::Code: return QStringLiteral("编码");
    case Form::Codes: return QStringLiteral("编码[,编码…]");
    case Form::Id: return QStringLiteral("单据ID");
    case Form::Date: return QStringLiteral("yyyy-MM-dd");
    case Form::Month: return QStringLiteral("yyyy-MM");
    case Form::File: return QStringLiteral("文件");
    // The choices are joined with "|", for example "a|b".
    case Form::Choice: return o.choices.join(u'|');
    }
    return {};
}

/// What a value of a form should be, for the message of a usage error.
QString formText(Form form, const QStringList& choices = {})
{
    switch (form) {
    case Form::Flag: return {};
    case Form::Text: return QStringLiteral("文本");
    case Form::Code: return QStringLiteral("编码（字母或数字）");
    case Form::Codes: return QStringLiteral("以逗号分隔的编码（字母或数字）");
    case Form::Id: return QStringLiteral("单据ID（正整数）");
    case Form::Date: return QStringLiteral("日期 yyyy-MM-dd");
    case Form::Month: return QStringLiteral("月份 yyyy-MM");
    case Form::File: return QStringLiteral("文件名");
    case Form::Choice: return QStringLiteral("下列之一：") + choices.join(QStringLiteral("、"));
    }
    return {};
}

// QChar::isLetterOrNumber is Unicode-wide, so Chinese characters count as letters. Empty text is
// no code.
bool isCode(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

/// The value has the form.
bool hasForm(const QString& v, Form form, const QStringList& choices)
{
    // These patterns are compiled once, on the first call.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression month(QStringLiteral("^\\d{4}-\\d{2}$"));
    switch (form) {
    case Form::Flag:
    case Form::Text: return true;
    case Form::Code: return isCode(v);
    case Form::Codes: {
        // Each piece is trimmed, so "A1, B2" passes. "A1,,B2" and a trailing comma fail, because
        // an empty piece is no code.
        const QStringList codes = v.split(u',');
        return std::all_of(codes.begin(), codes.end(), [](const QString& c) { return isCode(c.trimmed()); });
    }
    case Form::Id: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // All three tests are needed: "+12" parses but fails IsAllDigits, "0" fails n > 0, and a
        // number too long for qint64 fails ok. Empty text fails ok even though IsAllDigits is true
        // for it.
        return ok && n > 0 && IsAllDigits(v);
    }
    // The pattern checks only the shape, and fromString checks that the day exists, so a February
    // 30th matches the pattern but is refused.
    case Form::Date: return date.match(v).hasMatch() && QDate::fromString(v, QStringLiteral("yyyy-MM-dd")).isValid();
    // A month is checked as its first day, so a month 13 fails even though it has the right shape.
    case Form::Month: return month.match(v).hasMatch() && QDate::fromString(v + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")).isValid();
    case Form::File: return !v.isEmpty();
    case Form::Choice: return choices.contains(v);
    }
    return false;
}

/// The options a command takes: its own, those that follow from its first operand, the common ones.
QList<Option> allOptions(const Command& c, const QList<Option>& more)
{
    // The order is own, operand-derived, then common. findOption returns the first match, so an
    // earlier option shadows a later one of the same name.
    QList<Option> all = c.options + more;
    if (c.asks)
        all << kYesOption;
    if (c.login != Login::None)
        all << kOperatorOption;
    if (c.books)
        all << kDbOption;
    return all;
}

const Option* findOption(const QList<Option>& options, const QString& name)
{
    for (const Option& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

/// The words that are no options, skipping the values of --db and --operator (which every
/// command that takes them reads the same way); enough to find the command.
QStringList plainWords(const QStringList& argv)
{
    QStringList words;
    for (int i = 0; i < argv.size(); ++i) {
        const QString& a = argv[i];
        // Values of other options stay among the words, so the command is found only when its
        // words come before any such option.
        if (a == QLatin1String("--db") || a == QLatin1String("--operator"))
            ++i;
        else if (!a.startsWith(QLatin1String("--")))
            words << a;
    }
    return words;
}

const Command* commandOf(const QStringList& words)
{
    // the longest matching command words win
    const Command* best = nullptr;
    for (const Command& c : Commands()) {
        // Command words must be a prefix of the words, and the longest wins. If "doc" and "doc
        // void" were both registered, "doc void 12" picks "doc void". On a tie the first
        // registered stays.
        if (c.words.size() <= words.size() && words.mid(0, c.words.size()) == c.words && (!best || c.words.size() > best->words.size()))
            best = &c;
    }
    return best;
}

void printUsage(void (*print)(const QString&))
{
    print(QStringLiteral("用法: zova-cli 命令 [参数] [选项]"));
    print(QStringLiteral("zova-cli 命令 --help 列出该命令的参数和选项。命令："));
    for (const Command& c : Commands()) {
        print(QStringLiteral("  zova-cli ") + c.usage());
        print(QStringLiteral("      ") + c.summary);
    }
}

void printHelp(const Command& c, const QList<Option>& more)
{
    Out(QStringLiteral("用法: zova-cli ") + c.usage(more));
    Out(c.summary);
    const auto line = [](const QString& left, const QString& help) {
        // a Chinese character takes two columns of a terminal
        int width = 0;
        for (const QChar ch : left)
            width += ch.unicode() < 0x2E80 ? 1 : 2;
        Out(QStringLiteral("  ") + left + QString(std::max(1, 28 - width), u' ') + help);
    };
    if (!c.operands.isEmpty()) {
        Out(QStringLiteral("参数："));
        for (const Operand& o : c.operands)
            line(o.name, formText(o.form) + (o.optional ? QStringLiteral("（可省略）") : QString()));
    }
    Out(QStringLiteral("选项："));
    // --help is listed here but never passed to parse, because Dispatch answers help before
    // parsing.
    const QList<Option> options = allOptions(c, more) << kHelpOption;
    for (const Option& o : options) {
        const QString value = placeholder(o);
        line(QStringLiteral("--") + o.name + (value.isEmpty() ? QString() : u' ' + value),
             o.help + (o.required ? QStringLiteral("（必需）") : QString()));
    }
}

/// Reads argv against the command's declaration. A refusal is the usage error's message.
Result<Args> parse(const Command& c, const QStringList& argv, const QList<Option>& options)
{
    Args a;
    QStringList positional;
    QSet<QString> seen;
    for (int i = 0; i < argv.size(); ++i) {
        const QString& token = argv[i];
        // A bare "--" and any word not starting with "--" are positional.
        if (!token.startsWith(QLatin1String("--")) || token.size() == 2) {
            positional << token;
            continue;
        }
        QString name = token.mid(2);
        QString value;
        // "--until=2024-05" is split at its first "=".
        const int eq = int(name.indexOf(u'='));
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const Option* o = findOption(options, name);
        if (!o)
            return Refuse(QStringLiteral("未知选项 --") + name);
        // A repeat is refused, flags included.
        if (seen.contains(name))
            return Refuse(QStringLiteral("选项 --%1 重复").arg(name));
        seen.insert(name);
        if (o->form == Form::Flag) {
            if (eq >= 0)
                return Refuse(QStringLiteral("选项 --%1 不带取值").arg(name));
            // A flag is stored as "1". Args::flag only checks that the name is present.
            value = QStringLiteral("1");
        } else if (eq < 0) {
            // A value starting with "--" can only be given as --name=value, because here it would
            // be taken for the next option.
            if (i + 1 >= argv.size() || argv[i + 1].startsWith(QLatin1String("--")))
                return Refuse(QStringLiteral("选项 --%1 缺少取值").arg(name));
            // The value is consumed so that it isn't also taken as a positional word.
            value = argv[++i];
        }
        if (!hasForm(value, o->form, o->choices))
            return Refuse(QStringLiteral("选项 --%1 的取值应为%2：%3").arg(name, formText(o->form, o->choices), value));
        if (name == QLatin1String("db"))
            a.db = value;
        else if (name == QLatin1String("operator"))
            a.operatorCode = value;
        else if (name == QLatin1String("yes"))
            a.yes = true;
        else
            a.options.insert(name, value);
    }
    // The command was found through plainWords, which drops every word starting with "--". A bare
    // "--" before the command words is positional here, so it is refused at this point.
    if (positional.mid(0, c.words.size()) != c.words)
        return Refuse(QStringLiteral("命令的词应在最前：") + c.words.join(u' '));
    a.words = positional.mid(c.words.size());
    // Operands are checked in declared order. The first missing optional operand ends the check.
    for (int i = 0; i < c.operands.size(); ++i) {
        const Operand& o = c.operands[i];
        if (i >= a.words.size()) {
            if (o.optional)
                break;
            return Refuse(QStringLiteral("缺少参数 ") + o.name);
        }
        if (!hasForm(a.words[i], o.form, {}))
            return Refuse(QStringLiteral("%1 应为%2：%3").arg(o.name, formText(o.form), a.words[i]));
    }
    // For example, a command with two operands given three words is refused, and the third word is
    // named.
    if (a.words.size() > c.operands.size())
        return Refuse(QStringLiteral("多余的参数：") + a.words.mid(c.operands.size()).join(u' '));
    // This runs after the whole line is read, so a required option may appear anywhere, including
    // one that follows from the first operand.
    for (const Option& o : options)
        if (o.required && !seen.contains(o.name))
            return Refuse(QStringLiteral("缺少选项 --") + o.name);
    // Login::Own commands may run without --operator, and RunAsOperator checks for it if they log
    // in.
    if (c.login == Login::Operator && a.operatorCode.isEmpty())
        return Refuse(QStringLiteral("缺少选项 --operator 操作员编码或姓名"));
    return a;
}

} // namespace

QString Command::usage(const QList<Option>& more) const
{
    // Optional operands and options appear in brackets. The common options come last, in a fixed
    // order, and --help is left out.
    QStringList parts = words;
    for (const Operand& o : operands)
        parts << (o.optional ? u'[' + o.name + u']' : o.name);
    for (const Option& o : options + more) {
        const QString value = placeholder(o);
        const QString text = QStringLiteral("--") + o.name + (value.isEmpty() ? QString() : u' ' + value);
        parts << (o.required ? text : u'[' + text + u']');
    }
    if (asks)
        parts << QStringLiteral("[--yes]");
    if (login == Login::Operator)
        parts << QStringLiteral("--operator 编码");
    else if (login == Login::Own)
        parts << QStringLiteral("[--operator 编码]");
    if (books)
        parts << QStringLiteral("[--db 路径]");
    return parts.join(u' ');
}

QList<Command>& Commands()
{
    // A function-local static lives for the whole process and is built on first use, so
    // registration code elsewhere can fill it before Dispatch reads it.
    static QList<Command> commands;
    return commands;
}

const Command* FindCommand(const QStringList& argv) { return commandOf(plainWords(argv)); }

int Dispatch(const QStringList& argv)
{
    if (argv.isEmpty()) {
        // With no arguments, the command list goes to standard error and the exit code is Usage.
        printUsage(Err);
        return Usage;
    }
    // --help or -h is recognised anywhere on the line.
    const bool help = argv.contains(QStringLiteral("--help")) || argv.contains(QStringLiteral("-h"));
    QStringList words = plainWords(argv);
    // "help cost calc" is treated like "cost calc --help".
    if (words.value(0) == QLatin1String("help"))
        words.removeFirst();
    const Command* c = commandOf(words);
    if (!c) {
        // Only a bare "--help" or "help" prints the list to standard output with exit 0. Anything
        // else unmatched is a usage error.
        if (words.isEmpty() && (help || plainWords(argv).value(0) == QLatin1String("help"))) {
            printUsage(Out);
            return Done;
        }
        Err(words.isEmpty() ? QStringLiteral("缺少命令") : QStringLiteral("未知命令: ") + words.join(u' '));
        Err(QStringLiteral("zova-cli --help 列出全部命令"));
        return Usage;
    }
    const auto usageError = [c](const QString& message, const QList<Option>& more) {
        Err(message);
        Err(QStringLiteral("用法: zova-cli ") + c->usage(more));
        return int(Usage);
    };
    QList<Option> more;
    if (c->optionsOf) {
        // The first operand is the word right after the command words, and it is empty when none
        // is given. A refusal here comes before help, so --help for an unknown report is a usage
        // error.
        const Result<QList<Option>> found = c->optionsOf(words.value(c->words.size()));
        if (!found)
            return usageError(found.refusal(), {});
        more = *found;
    }
    // plainWords is read again because words has lost its leading "help".
    if (help || plainWords(argv).value(0) == QLatin1String("help")) {
        printHelp(*c, more);
        return Done;
    }
    const Result<Args> parsed = parse(*c, argv, allOptions(*c, more));
    if (!parsed)
        return usageError(parsed.refusal(), more);
    // The prompt is built from the --yes answer and stays on this frame for the rest of the run.
    StderrPrompt prompt(parsed->yes);
    PromptScope scope(&prompt);
    if (c->login != Login::Operator)
        return c->run(*parsed);
    const int roleid = c->roleid;
    // Without entryOf, the command's fixed roleid is the entry.
    const EntryFn entry = c->entryOf ? c->entryOf : EntryFn([roleid](const Args&) { return Result<int>(roleid); });
    return RunAsOperator(*parsed, entry, [&] { return c->run(*parsed); });
}

namespace {
bool g_progressShown = false;  ///< a ProgressLine stands on the terminal's last line

void clearProgress()
{
    if (g_progressShown) {
        // "\r" returns to column 0 and "\x1b[K" erases to the end of the line.
        std::fputs("\r\x1b[K", stderr);
        g_progressShown = false;
    }
}
} // namespace

void Out(const QString& text)
{
    clearProgress();
    // Standard error is flushed before writing standard output, so when both share a terminal the
    // erase and earlier messages appear first.
    std::fflush(stderr);
    const QByteArray b = text.toUtf8();
    std::fprintf(stdout, "%s\n", b.constData());
    std::fflush(stdout);
}

namespace {

/// How long an operation runs before its progress line shows: a moment, or ZOVA_PROGRESS_AFTER_MS
/// (the tests of the line, on a machine where the operation takes less).
qint64 progressAfterMs()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("ZOVA_PROGRESS_AFTER_MS").toLongLong(&ok);
    // A malformed or negative value falls back to 1000 ms, and 0 shows the line at once.
    return ok && ms >= 0 ? ms : 1000;
}

} // namespace

// The line is only on when standard error is a terminal. The delay counts from construction.
ProgressLine::ProgressLine() : m_on(isatty(fileno(stderr)) != 0), m_after(progressAfterMs()) { m_timer.start(); }

ProgressLine::~ProgressLine()
{
    clearProgress();
    std::fflush(stderr);
}

void ProgressLine::show(const QString& text)
{
    const qint64 now = m_timer.elapsed();
    // a moment first, then at most ten times a second
    if (!m_on || now < m_after || now - m_shownAt < 100)
        return;
    m_shownAt = now;
    // Erasing after the text removes the tail of a longer earlier line.
    std::fprintf(stderr, "\r%s\x1b[K", text.toUtf8().constData());
    std::fflush(stderr);
    g_progressShown = true;
}

StepReporter ProgressLine::reporter(const QString& what)
{
    // The callback captures this, so it must not be called after the ProgressLine is gone.
    return [this, what](const QString& step) { show(what + QStringLiteral("：") + step); };
}

ProgressFn ProgressLine::percent(const QString& what)
{
    // The percentage is clamped, so 120 shows as "100%" and -5 as "0%".
    return [this, what](int p) { show(what + u' ' + QString::number(std::clamp(p, 0, 100)) + u'%'); };
}

void Err(const QString& text)
{
    clearProgress();
    const QByteArray b = text.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
    std::fflush(stderr);
}

int Said(const Result<>& r)
{
    if (r)
        return Done;
    Err(r.refusal());
    return Refused;
}

DbConfig DbConfigFromArg(const QString& db)
{
    DbConfig c;
    const QUrl url(db);
    // Only these two schemes select PostgreSQL. Any other text, such as a plain path, is kept
    // whole as the SQLite file path.
    if (url.scheme() == QLatin1String("postgresql") || url.scheme() == QLatin1String("postgres")) {
        c.engine = DbEngine::Postgres;
        c.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        c.port = url.port(5432);
        // The path is "/books", and the leading slash is dropped.
        c.database = url.path().mid(1);
        c.user = url.userName();
        // A password written in the address takes precedence over PGPASSWORD.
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
            // An empty --db opens the default books from DatabaseConfig().
            Db::main().open(DatabaseConfig());
        } else {
            Db::main().open(DbConfigFromArg(args.db));
        }
    } catch (const DbError& e) {
        Err(QStringLiteral("连接数据库库失败(") + e.message() + u')');
        return false;
    }
    // With upgrade false, the books are opened without touching the schema.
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

int RunAsOperator(const Args& a, const EntryFn& entry, const std::function<int()>& body)
{
    // This is checked again because Login::Own commands call RunAsOperator themselves, and parse
    // requires --operator only for Login::Operator.
    if (a.operatorCode.isEmpty()) {
        Err(QStringLiteral("缺少选项 --operator 操作员编码或姓名"));
        return Usage;
    }
    if (!OpenBooks(a))
        return Refused;
    try {
        LoginModel login;
        // A failed lookup or password returns Refused without printing anything here.
        if (!login.lookup(a.operatorCode) || !login.confirm(qEnvironmentVariable("ZOVA_PASSWORD"), false))
            return Refused;
        // System parameters are loaded after login and before the entry is asked.
        if (!LoadSystemParams())
            return Refused;
        // the right of the window the command stands for, before anything is read or written
        const Result<int> roleid = entry(a);
        if (!roleid) {
            Err(roleid.refusal());
            return Refused;
        }
        // kNothingToAsk skips the right check. Otherwise Said prints the refusal.
        if (*roleid != kNothingToAsk && Said(RequireRight(*roleid)) != Done)
            return Refused;
        return body();
    } catch (const DbError& e) {
        Err(e.message());
        return Refused;
    }
}

} // namespace zova::cli
