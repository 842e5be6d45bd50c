/*
 * Plays scenario scripts against the main database. Player reads a file, puts today's date in for
 * {today}, skips blank and '#' lines, and hands each command either to checkRows (a "rows" line
 * together with the "=" lines after it) or to step, which sets parameters, logs in, runs SQL,
 * performs actions and checks values. Failures are collected as "path:line: text" strings instead
 * of being thrown, so one run reports every expectation that did not hold. Actions that step does
 * not know go to a process-wide list of handlers registered through AddScenarioActions.
 * AddScenarioRows and RunScenarioRow turn each .scn file into one QTest row per engine and play
 * that row's file on fresh books.
 */
#include "scenario.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "data/db.h"
#include "engine/balances.h"
#include "engine/docops.h"
#include "engine/docrules.h"
#include "engine/numbering.h"
#include "engine/stock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace zova::test {

namespace {

// Gives the words that a script's "outcome" command is compared with; "?" is returned only for a
// value outside the four enumerators.
const char* outcomeName(ActionOutcome o)
{
    switch (o) {
    case ActionOutcome::Done:
        return "done";
    case ActionOutcome::Refused:
        return "refused";
    case ActionOutcome::Declined:
        return "declined";
    case ActionOutcome::Failed:
        return "failed";
    }
    return "?";
}

// Maps the success flag of the raw operations onto an outcome, so these actions only ever end as
// Done or Failed, never as Refused or Declined.
ActionOutcome doneIf(bool ok) { return ok ? ActionOutcome::Done : ActionOutcome::Failed; }

// A function-local static, so the list already exists when a test's initTestCase registers its
// handlers. act tries the handlers in the order they were registered, and the first one that
// claims an action decides it.
QList<ScenarioActions>& extraActions()
{
    static QList<ScenarioActions> list;
    return list;
}

// Fixed spellings, so that a value expectation is written as "true" or "false" no matter how the
// bool would otherwise be converted.
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// One Player per file. m_line is both the loop index and the line number that fail reports.
// Because a "rows" block moves m_line over its "=" lines before checkRows runs, a rows mismatch is
// reported at the last "=" line, or at the "rows" line itself when there are no "=" lines.
class Player {
public:
    explicit Player(const QString& path) : m_path(path) {}

    QStringList run()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("%1: 无法打开").arg(m_path)};
        // The substitution is done on the whole text before it is split into lines, so {today}
        // works in any command, SQL included.
        const QString today = DateText(QDate::currentDate());
        const QStringList lines = QString::fromUtf8(f.readAll()).replace(QStringLiteral("{today}"), today).split(u'\n');
        // Installs the player's scripted prompt for the rest of run, so actions invoked before the
        // first "do" also answer from a script.
        PromptScope scope(m_prompt.get());
        for (m_line = 0; m_line < lines.size(); ++m_line) {
            const QString line = lines[m_line].trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // The command is split at the first space only. A command with no arguments gets an
            // empty rest, and the arguments after the command word are kept with their inner
            // spacing.
            const int sp = int(line.indexOf(u' '));
            const QString cmd = sp < 0 ? line : line.left(sp);
            const QString rest = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
            // An exception from any command, a database error from "sql" included, becomes a
            // failure on that line, and playing goes on with the next line.
            try {
                if (cmd == QLatin1String("rows")) {
                    QStringList expected;
                    // Takes in every following line whose trimmed text starts with '='. The first
                    // blank line, comment or other command ends the block, and each expected row
                    // is the text after '=', trimmed.
                    while (m_line + 1 < lines.size() && lines[m_line + 1].trimmed().startsWith(u'=')) {
                        ++m_line;
                        expected << lines[m_line].trimmed().mid(1).trimmed();
                    }
                    checkRows(rest, expected);
                } else {
                    step(cmd, rest);
                }
            } catch (const std::exception& e) {
                fail(QStringLiteral("%1 出错: %2").arg(cmd, QString::fromUtf8(e.what())));
            }
        }
        // A scenario must finish with no transaction left open, because a leftover one would hide
        // or carry over writes; this is checked once, after the last line.
        if (db().inTransaction())
            fail(QStringLiteral("场景结束时事务仍未结束"));
        return m_failures;
    }

private:
    // m_line counts from zero, so one is added to give the line number as it appears in an editor.
    void fail(const QString& text) { m_failures << QStringLiteral("%1:%2: %3").arg(m_path).arg(m_line + 1).arg(text); }

    void expectEqual(const QString& what, const QString& got, const QString& want)
    {
        if (got != want)
            fail(QStringLiteral("%1: 得到 [%2]，应为 [%3]").arg(what, got, want));
    }

    void step(const QString& cmd, const QString& rest)
    {
        // Words are split on spaces with empty parts dropped. "sql" and "value" work on rest as a
        // whole, so their inner spacing and '=' survive.
        const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
        if (cmd == QLatin1String("param")) {
            // Parameters are reloaded after every set, so actions further down the script see the
            // new value. A reload failure is reported, but playing continues.
            SetParam(w.value(0).toInt(), w.value(1));
            if (!LoadSystemParams())
                fail(QStringLiteral("参数载入失败"));
        } else if (cmd == QLatin1String("login")) {
            // The site defaults to "001" when the script gives none.
            LogInAs(w.value(0), QStringLiteral("管理员"), w.value(1, QStringLiteral("001")));
        } else if (cmd == QLatin1String("sql")) {
            db().exec(rest);
        } else if (cmd == QLatin1String("do")) {
            // every action starts with a prompt of its own: no answer is left over from the last
            m_prompt = std::make_unique<ScriptedPrompt>();
            Prompt::install(m_prompt.get());
            // The outcome is kept as text for the next "outcome" command. It is overwritten by
            // every "do", so "outcome" always refers to the most recent action.
            m_outcome = QString::fromLatin1(outcomeName(act(w)));
        } else if (cmd == QLatin1String("outcome")) {
            expectEqual(QStringLiteral("结果"), m_outcome, rest);
        } else if (cmd == QLatin1String("said")) {
            QStringList got;
            // Only the messages of the last "do" are seen, because each "do" starts a new prompt.
            // A bare "said" has an empty rest and therefore expects no messages at all.
            for (const ScriptedPrompt::Entry& e : m_prompt->entries())
                got << e.caption + u':' + e.text;
            // a trailing "*" stands for the rest (an engine's own words differ between engines)
            const QString all = got.join(QStringLiteral(" | "));
            // When the prefix before '*' matches, rest is compared with itself so that nothing is
            // recorded. When it does not match, the whole joined text is compared with the
            // pattern, '*' included, and the failure shows both in full.
            if (rest.endsWith(u'*') && all.startsWith(rest.chopped(1)))
                expectEqual(QStringLiteral("消息"), rest, rest);
            else
                expectEqual(QStringLiteral("消息"), all, rest);
        } else if (cmd == QLatin1String("value")) {
            // "value f a b = expected"; an empty expectation leaves nothing after the "="
            int eq = int(rest.indexOf(QStringLiteral(" = ")));
            // "value nextno 101 =" contains no " = ". rest has 12 characters, so eq becomes 10,
            // the space before '='. rest.left(10) is "nextno 101", and mid(13) lies past the end
            // and gives the empty expectation.
            if (eq < 0 && rest.endsWith(QStringLiteral(" =")))
                eq = int(rest.size()) - 2;
            if (eq < 0) {
                fail(QStringLiteral("value 缺少 ="));
                return;
            }
            const QStringList args = rest.left(eq).split(u' ', Qt::SkipEmptyParts);
            // The failure text is labelled with the function and arguments exactly as the script
            // wrote them.
            expectEqual(rest.left(eq), value(args), rest.mid(eq + 3).trimmed());
        } else {
            fail(QStringLiteral("不认识的命令 %1").arg(cmd));
        }
    }

    // w is taken by value because a trailing yes/no is removed from it. The answer is queued on
    // the fresh prompt before the dispatch, so neither the built-in actions nor the extra handlers
    // see that word.
    ActionOutcome act(QStringList w)
    {
        const QString a = w.value(0);
        if (w.last() == QLatin1String("yes") || w.last() == QLatin1String("no"))
            m_prompt->answer(w.takeLast() == QLatin1String("yes"));
        // Parsed for every action, including those that ignore it. A word that is not a number
        // gives 0.
        const qint64 pid = w.value(1).toLongLong();
        if (a == QLatin1String("void"))
            return VoidDocumentAsked(pid);
        if (a == QLatin1String("voidcash"))
            return VoidCashDocumentAsked(pid);
        if (a == QLatin1String("reverse"))
            return RedReverseAsked(pid);
        // Verification goes through the fixed navigator entry 1101 that the header lists for
        // verify and unverify.
        if (a == QLatin1String("verify"))
            return SetVerifiedAsked(pid, Verification::Verified, 1101);
        if (a == QLatin1String("unverify"))
            return SetVerifiedAsked(pid, Verification::Unverified, 1101);
        if (a == QLatin1String("rawvoid"))
            return doneIf(VoidDocument(pid));
        if (a == QLatin1String("rawvoidcash"))
            return doneIf(VoidCashDocument(pid));
        if (a == QLatin1String("setverified"))
            return doneIf(SetVerified(pid, static_cast<Verification>(w.value(2).toInt())));
        // A direction of 2 posts stock in; any other word, a missing one included, posts it out.
        if (a == QLatin1String("post"))
            return InTransaction([&] { PostStock(pid, w.value(2).toInt() == 2 ? StockDirection::In : StockDirection::Out); });
        if (a == QLatin1String("release"))
            return InTransaction([&] { ReleaseBatchOut(pid); });
        if (a == QLatin1String("addout"))
            return InTransaction([&] { AddBatchOut(w.value(1), w.value(2).toLongLong(), w.value(3).toLongLong(), w.value(4).toDouble()); });
        // DrawFromBatch returns its refusal as text. Here the refusal is shown as an error
        // message, so "said" sees it, and it turns the outcome into Refused even when the
        // transaction committed. A database error leaves the refusal empty and gives Failed.
        if (a == QLatin1String("draw")) {
            QString refusal;
            const ActionOutcome r = InTransaction([&] {
                refusal = DrawFromBatch(w.value(1), w.value(2).toLongLong(), w.value(3).toLongLong(), w.value(4).toDouble());
            });
            if (refusal.isEmpty())
                return r;
            m_prompt->error(refusal, QStringLiteral("提示"));
            return ActionOutcome::Refused;
        }
        if (a == QLatin1String("ensure"))
            return InTransaction([&] { EnsureBalanceRows(w.value(1)); });
        if (a == QLatin1String("counter"))
            return InTransaction([&] { IncrementDocCounter(pid, w.value(2)); });
        if (a == QLatin1String("confirmno"))
            return InTransaction([&] { ConfirmDocNo(w.value(1), w.value(2).toLongLong()); });
        // Each handler gets the words without the trailing yes/no and writes its outcome as an
        // int, which is cast back to the enumeration.
        for (const ScenarioActions& extra : extraActions()) {
            int outcome = 0;
            if (extra(w, &outcome))
                return static_cast<ActionOutcome>(outcome);
        }
        fail(QStringLiteral("不认识的动作 %1").arg(a));
        return ActionOutcome::Failed;
    }

    // Every number is written with FloatToText, so expectations use the same shortest form that
    // ScenarioText uses for "rows".
    QString value(const QStringList& a)
    {
        const QString f = a.value(0);
        if (f == QLatin1String("stock"))
            return FloatToText(StockQty(a.value(1), a.value(2)));
        if (f == QLatin1String("buyer") || f == QLatin1String("seller")) {
            const PartyBalance b = f == QLatin1String("buyer") ? BuyerBalance(a.value(1)) : SellerBalance(a.value(1));
            // A party's balance is compared as two numbers separated by one space: advance, then
            // rebate.
            return FloatToText(b.advance) + u' ' + FloatToText(b.rebate);
        }
        if (f == QLatin1String("outstanding"))
            return FloatToText(DocOutstanding(a.value(1).toLongLong()));
        if (f == QLatin1String("remaining"))
            return FloatToText(BatchRemaining(a.value(1), a.value(2).toLongLong(), a.value(3).toLongLong()));
        if (f == QLatin1String("nextpid"))
            return QString::number(NextDocPid());
        if (f == QLatin1String("nextcashpid"))
            return QString::number(NextCashDocPid());
        if (f == QLatin1String("nextno"))
            return NextDocNo(a.value(1));
        if (f == QLatin1String("lastclosed"))
            return DateText(LastClosedDate());
        if (f == QLatin1String("minprice"))
            return CheckMinPrice(a.value(1), a.value(2), a.value(3).toDouble());
        if (f == QLatin1String("listprice"))
            return CheckListPrice(a.value(1), a.value(2).toDouble());
        if (f == QLatin1String("costhidden"))
            return boolText(IsCostHidden(a.value(1)));
        if (f == QLatin1String("scope") || f == QLatin1String("scopecond")) {
            // the list as the statement sees it: run it and name the sites it lets through
            const SqlList l = f == QLatin1String("scope") ? SiteScopeList(a.value(1)) : SiteScopeCondition();
            // An empty fragment means the list restricts nothing, and that is written as "(all)"
            // without running a query.
            if (l.text.isEmpty())
                return QStringLiteral("(all)");
            QStringList sites;
            // The "scope" fragment is a bare IN list that follows "siteno in". The condition
            // fragment is appended after "1=1", so it has to bring its own connector. Both are run
            // with their own parameters.
            const QString where = f == QLatin1String("scope") ? QStringLiteral(" where siteno in ") + l.text
                                                              : QStringLiteral(" where 1=1") + l.text;
            for (Query q = db().query(QStringLiteral("select siteno from sites") + where + QStringLiteral(" order by siteno"), l.params);
                 !q.eof(); q.next())
                sites << q.str(0);
            // The sites come back in siteno order and are joined with commas and no spaces.
            return sites.join(u',');
        }
        if (f == QLatin1String("category"))
            return boolText(IsValidCategoryCode(a.value(1)));
        if (f == QLatin1String("hasgoods"))
            return boolText(CategoryHasGoods(a.value(1)));
        fail(QStringLiteral("不认识的取值 %1").arg(f));
        return {};
    }

    // Each row becomes its columns written by ScenarioText and joined with '|'. The whole list is
    // compared in order, so a script's SELECT must fix its own row order.
    void checkRows(const QString& sql, const QStringList& expected)
    {
        QStringList got;
        for (Query q = db().query(sql); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.columnCount(); ++i)
                cols << ScenarioText(q.value(i));
            got << cols.join(u'|');
        }
        if (got != expected)
            fail(QStringLiteral("%1\n    得到: %2\n    应为: %3").arg(sql, got.join(QStringLiteral(" / ")), expected.join(QStringLiteral(" / "))));
    }

    QString m_path;
    int m_line = 0;
    // The player starts with a prompt of its own, so "said" before any "do" reads an empty list
    // and is never called on a null pointer.
    std::unique_ptr<ScriptedPrompt> m_prompt = std::make_unique<ScriptedPrompt>();
    QString m_outcome;
    QStringList m_failures;
};

} // namespace

// NULL is checked first, so a NULL of any type is written as "null". Only double and float go
// through FloatToText; integers, strings and dates use QVariant's own text.
QString ScenarioText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble());
    default:
        return v.toString();
    }
}

QStringList RunScenario(const QString& path) { return Player(path).run(); }

// The commit happens only after f returns. Only DbError is turned into Failed; any other exception
// passes through to the caller, and in the player that caller is the catch in run.
ActionOutcome InTransaction(const std::function<void()>& f)
{
    try {
        Transaction tx(Db::main());
        f();
        tx.commit();
        return ActionOutcome::Done;
    } catch (const DbError&) {
        return ActionOutcome::Failed;
    }
}

void AddScenarioRows(const QString& folder)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("engine");
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.scn")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& f : files)
        for (DbEngine e : Engines())
            QTest::newRow(qPrintable(f + (e == DbEngine::Sqlite ? QStringLiteral("@sqlite") : QStringLiteral("@postgres"))))
                << dir.filePath(f) << int(e);
}

// Every row gets fresh books on its engine and the default login. If the parameters cannot be
// loaded, that one failure is returned and the file is not played.
QStringList RunScenarioRow()
{
    QFETCH(QString, file);
    QFETCH(int, engine);
    OpenFreshBooks(static_cast<DbEngine>(engine));
    LogInAs(QStringLiteral("张三"));
    if (!LoadSystemParams())
        return {QStringLiteral("参数读取失败")};
    return RunScenario(file);
}

// Handlers are only ever appended, so a handler registered earlier keeps priority for an action
// word that two handlers both claim.
void AddScenarioActions(ScenarioActions actions) { extraActions() << std::move(actions); }

} // namespace zova::test
