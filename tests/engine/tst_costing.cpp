/*
 * Tests month-end costing. Scenario files are played with the cost actions that costActions adds,
 * and CalcCost is checked against the statement-by-statement reference routines on seeded random
 * books. Further tests cover the stored month opening, several months costed in one run, the
 * rounding of unit costs, balance and batch maintenance under load and under locks, month actions
 * racing another connection, cancelled and off-thread work, the rule for closing a month, and the
 * command-line tool. makeBusiness builds the same books for a given seed. snapshot flattens djd
 * and goods columns into a keyed map, and differences compares two such maps with a relative
 * tolerance. Data functions spread their cases over test::Engines or use test::AddEngineRows, and
 * each test opens fresh books.
 */
#include "common/cli.h"
#include "costreference.h"
#include "scenario.h"

#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/offthread.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/costing.h"
#include "engine/monthend.h"
#include "engine/rebuild.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zova;

namespace {

/// The month-end actions of the scenario files:
///   cost average|fifo|batch Z yyyy-MM-dd yyyy-MM-dd   one method on one month, in a transaction
///   costcalc | costdelete | monthclose | monthreopen | yewh | yewhpc   the operator's actions
bool costActions(const QStringList& w, int* outcome)
{
    // Claims only the month-end words. Returning false lets the player try the next handler or
    // report an unknown action.
    const QString a = w.value(0);
    ActionOutcome r;
    if (a == QLatin1String("cost")) {
        const QString m = w.value(1);
        // Any word other than "fifo" or "batch", a missing one included, selects the average
        // method.
        const int method = m == QLatin1String("fifo") ? CostFifo : m == QLatin1String("batch") ? CostBatch : CostAverage;
        // Z is read as an integer and the two dates with TextToDate. The whole calculation commits
        // or fails as one transaction.
        r = test::InTransaction([&] { CalcCost(method, w.value(2).toInt(), TextToDate(w.value(3)), TextToDate(w.value(4))); });
    } else if (a == QLatin1String("costcalc")) {
        r = CalcNextMonthAsked();
    } else if (a == QLatin1String("costdelete")) {
        r = DeleteLastCostMonthAsked();
    } else if (a == QLatin1String("monthclose")) {
        r = MonthEndAsked(MonthEndMode::Close);
    } else if (a == QLatin1String("monthreopen")) {
        r = MonthEndAsked(MonthEndMode::Reopen);
    } else if (a == QLatin1String("yewh")) {
        r = RebuildBalancesAsked();
    } else if (a == QLatin1String("yewhpc")) {
        r = RebuildBatchOutAsked();
    } else {
        return false;
    }
    *outcome = int(r);
    return true;
}

/// A number of a row, NULL apart from every number.
double numberOrNull(const Query& q, int i) { return q.value(i).isNull() ? -1e300 : q.num(i); }

/// Costs, consumed quantities and goods rows after a calculation, keyed for comparison.
QMap<QString, double> snapshot()
{
    // Keys read "djd pid/xh column" or "goods spno column". NULL is stored as -1e300, so a NULL
    // and a 0 never compare as equal.
    QMap<QString, double> s;
    for (Query q = db().query(QStringLiteral("select pid,xh,cbje,outsl from djd")); !q.eof(); q.next()) {
        const QString k = QStringLiteral("djd %1/%2 ").arg(q.integer(0)).arg(q.integer(1));
        s.insert(k + QStringLiteral("cbje"), numberOrNull(q, 2));
        s.insert(k + QStringLiteral("outsl"), numberOrNull(q, 3));
    }
    for (Query q = db().query(QStringLiteral("select spno,cbsl,cbje,qcsl,qcje from goods")); !q.eof(); q.next()) {
        const QString k = QStringLiteral("goods %1 ").arg(q.str(0));
        s.insert(k + QStringLiteral("cbsl"), numberOrNull(q, 1));
        s.insert(k + QStringLiteral("cbje"), numberOrNull(q, 2));
        s.insert(k + QStringLiteral("qcsl"), numberOrNull(q, 3));
        s.insert(k + QStringLiteral("qcje"), numberOrNull(q, 4));
    }
    return s;
}

// Only the keys of want are walked, so keys that exist only in got go unreported; the callers that
// care compare the key lists on their own. A key missing from got reads NaN, and the negated
// comparison catches it because every comparison with NaN is false.
QStringList differences(const QMap<QString, double>& got, const QMap<QString, double>& want)
{
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        const double g = got.value(it.key(), std::nan(""));
        // The tolerance is relative, with a floor of 1: a wanted 1000 allows 0.001, and a wanted
        // 0.2 allows 1e-6. Two NULLs (-1e300 each) differ by 0 and pass, but a NULL against 0
        // fails.
        if (!(std::abs(g - *it) <= 1e-6 * std::max(1.0, std::abs(*it))))
            out << QStringLiteral("%1: %2, reference %3").arg(it.key()).arg(g, 0, 'g', 17).arg(*it, 0, 'g', 17);
    }
    return out;
}

/// A small random business over December 2023 to March 2024 with every kind of line the methods
/// treat apart: returns, zero and tiny quantities, goods without a goods row or balance rows, all
/// kinds of batch codes. Amounts are multiples of 1/16, so that sums do not depend on their order.
void makeBusiness(quint32 seed)
{
    // Everything below comes from this one generator, so a seed gives the same books on every
    // engine and to the reference and to the routine alike.
    QRandomGenerator rnd(seed);
    const QStringList goods{"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"};
    const QStringList stores{"01", "02"};
    QStringList batches;
    for (const QString& g : goods) {
        db().exec(QStringLiteral("insert into goods(spno,spname,qcsl,qcje) values(:g,:g,:a,:b)"),
                  {{"g", g}, {"a", double(rnd.bounded(5))}, {"b", rnd.bounded(100) * 0.5}});
        // G7 and G8 get goods rows but no balance rows. Lines for "GX" further down have neither.
        if (g == QLatin1String("G7") || g == QLatin1String("G8"))
            continue;  // goods without balance rows
        for (const QString& ck : stores) {
            // The opening quantity ranges from -2 to 22. A zero is stored as a NULL double, while
            // its amount, sl times the unit, stays 0.
            const int sl = rnd.bounded(25) - 2;
            // For example store "01" and goods "G3" give the batch code "00001G3".
            const QString pc = QStringLiteral("000") + ck + g;
            db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje,pccode) values(:ck,:g,:sl,:je,:pc)"),
                      {{"ck", ck}, {"g", g}, {"sl", sl == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(double(sl))},
                       {"je", sl * (rnd.bounded(400) * 0.25 + 1)}, {"pc", pc}});
            batches << pc;
        }
    }
    // The weights add up to 100 and pick lies between 0 and 99, so the loop always sets t. For
    // example, pick 40 passes "101" (40 ≥ 30, leaving 10) and stops at "102" (10 < 5 fails)... it
    // then passes "102" (leaving 5) and stops at "201" (5 < 28).
    const QList<QPair<int, const char*>> types{{30, "101"}, {5, "102"}, {28, "201"}, {5, "202"}, {10, "601"},
                                               {8, "301"},  {6, "302"}, {5, "501"},  {3, "502"}};
    // These codes match no balance row, and no receipt ever creates them, since pid*100+xh stays
    // at 16004 or below. The empty code is among them.
    batches << "ZZZ" << "" << "000NOPE" << "101999999";
    for (int pid = 1; pid <= 160; ++pid) {
        int pick = rnd.bounded(100);
        QString t;
        for (const auto& [w, code] : types) {
            if (pick < w) {
                t = QString::fromLatin1(code);
                break;
            }
            pick -= w;
        }
        // 0 stands for December 2023, with any of its 31 days. 1 to 3 stand for January to March
        // 2024, with days capped at 28 so that every date is valid.
        const int month = int(rnd.bounded(4));  // 0: December 2023
        const QDate date = month == 0 ? QDate(2023, 12, 1 + int(rnd.bounded(31))) : QDate(2024, month, 1 + int(rnd.bounded(28)));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,ckno2) values(:p,:t,:n,:d,'01','02')"),
                  {{"p", pid}, {"t", t}, {"n", QString::number(pid)}, {"d", date}});
        const int lines = 1 + int(rnd.bounded(4));
        for (int xh = 1; xh <= lines; ++xh) {
            // About one line in twenty names goods that have no goods row.
            const QString spno = rnd.bounded(20) == 0 ? QStringLiteral("GX") : goods[int(rnd.bounded(goods.size()))];
            // Kinds 0 to 13 give returns (negative quantities) and 14 to 16 give zero. Kinds 17
            // and 18 give 0.0005 only on type 301; on any other type those kinds keep the positive
            // quantity of 1 to 12.
            const int kind = int(rnd.bounded(100));
            double sl = 1 + rnd.bounded(12);
            if (kind < 14)
                sl = -sl;
            else if (kind < 17)
                sl = 0;
            else if (kind < 19 && t == QLatin1String("301"))
                sl = 0.0005;
            // Prices are multiples of 0.25, and the discount factor is 1, 0.75 or 0.5, so for
            // whole quantities je and zhje stay on sixteenths. For example 0.25 × 0.75 = 0.1875 =
            // 3/16.
            const double price = rnd.bounded(800) * 0.25;
            const double zkd = QList<double>{0, 25, 50}.at(int(rnd.bounded(3)));
            const double je = sl * price;
            QString pccode;
            qint64 pid2 = 0, xh2 = 0;
            if ((t == QLatin1String("101") || t == QLatin1String("102") || t == QLatin1String("302")) && sl > 0) {
                pccode = t + QString::number(pid * 100 + xh);
                batches << pccode;
            } else {
                pccode = batches[int(rnd.bounded(batches.size()))];
            }
            // About one line in four points pid2 and xh2 at itself; the others leave both at 0.
            if (rnd.bounded(4) == 0) {
                pid2 = pid;
                xh2 = xh;
            }
            // About a third of the lines start with a NULL cost, and every line starts with an
            // outsl of 0 to 2, so each calculation has to overwrite preset values.
            const QVariant cbje = rnd.bounded(3) == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(rnd.bounded(200) * 0.5);
            db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,zkd,je,zhje,cbje,outsl,pccode,pid2,xh2) "
                                     "values(:p,:x,:s,:sl,:ip,:zkd,:je,:zhje,:cb,:out,:pc,:p2,:x2)"),
                      {{"p", pid}, {"x", xh}, {"s", spno}, {"sl", sl}, {"ip", price}, {"zkd", zkd}, {"je", je},
                       {"zhje", je * (1 - zkd / 100)}, {"cb", cbje}, {"out", double(rnd.bounded(3))}, {"pc", pccode},
                       {"p2", pid2}, {"x2", xh2}});
        }
    }
}

struct CliResult {
    int code;
    QString out;
    QString err;
};

// The child gets an empty ZOVA_PASSWORD in its environment. stdout and stderr are trimmed, so
// tests compare exact texts without a trailing newline.
CliResult runCli(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOVA_PASSWORD"), QString());
    p.setProcessEnvironment(env);
    p.start(zova::test::CliPath(), args);
    // Waits up to two minutes for the tool to finish.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

/// Answers Yes, and before it lets another program do something to the books: what happens
/// between an operator's question and his answer.
class MeanwhilePrompt : public ScriptedPrompt {
public:
    // The callback is optional. Without one, the prompt only records the question and answers Yes.
    explicit MeanwhilePrompt(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile)) {}
    bool question(const QString& text, const QString& caption) override
    {
        // The question is recorded first, so texts() still shows it. Only then does the other
        // program act, after the operator has been asked and before the action goes on.
        ScriptedPrompt::question(text, caption);
        if (m_meanwhile)
            m_meanwhile();
        return true;
    }
private:
    std::function<void()> m_meanwhile;
};

/// The month of cbcalc for a first day, open ("") or closed ("已结账").
void addCostMonth(const QDate& S, const QString& endflag, Db& on = db())
{
    // edate is the last day of the month: 2024-02-01 gives 2024-02-29. The row is written through
    // on, which lets a test add it on another connection inside that connection's transaction.
    on.exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(:y,:m,:s,:e,'已计算',:f)"),
            {{"y", S.year()}, {"m", S.month()}, {"s", S}, {"e", S.addMonths(1).addDays(-1)}, {"f", endflag}});
}

/// The months of cbcalc as "month endflag", in stored order.
QStringList costMonths()
{
    // Rows come in pid order. A NULL flag reads as empty, and trimming makes an open month just
    // its number, for example "4", while a closed one reads "3 已结账".
    QStringList out;
    for (Query q = db().query(QStringLiteral("select xmonth,coalesce(endflag,'') from cbcalc order by pid")); !q.eof(); q.next())
        out << (q.str(0) + u' ' + q.str(1)).trimmed();
    return out;
}

} // namespace

class TestCosting : public QObject {
    Q_OBJECT
private slots:
    // Registered once, before any data or test function runs, so every scenario row can use the
    // cost actions.
    void initTestCase() { test::AddScenarioActions(costActions); }

    // The folder is a build-time macro, and one row is added per file and engine.
    void scenarios_data() { test::AddScenarioRows(QStringLiteral(ZOVA_COST_SCENARIOS)); }
    /// The worked examples of the methods, the month rule, closing and reopening, and balance
    /// maintenance: one file per case in costing/.
    void scenarios()
    {
        const QStringList failures = test::RunScenarioRow();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    void matchesReference_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("Z");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("engine");
        const char* names[] = {"average", "fifo", "batch"};
        for (DbEngine e : test::Engines())
            for (int m = 0; m < 3; ++m)
                for (int z = 0; z < 2; ++z)
                    for (quint32 seed : {11u, 29u})
                        QTest::addRow("%s Z=%d seed %u@%s", names[m], z, seed, e == DbEngine::Sqlite ? "sqlite" : "postgres")
                            << m << z << seed << int(e);
    }
    /// Month after month of a random business, each method gives what its statements give one by
    /// one, to the last digit that matters.
    void matchesReference()
    {
        // Each month is first run through the reference inside a transaction, snapshotted and
        // rolled back, and then run through CalcCost, which commits. So each month's reference
        // starts from the state that CalcCost left for the months before it, and the two are
        // compared on the same history.
        QFETCH(int, method);
        QFETCH(int, Z);
        QFETCH(quint32, seed);
        ZOVA_OPEN_BOOKS();
        makeBusiness(seed);
        // December 2023 is never costed here; its lines count only as earlier history for January.
        for (int month = 1; month <= 3; ++month) {
            const QDate S(2024, month, 1);
            const QDate E = S.addMonths(1).addDays(-1);
            db().begin();
            if (method == CostFifo)
                test::ReferenceCostFifo(Z, S, E);
            else if (method == CostBatch)
                test::ReferenceCostBatch(Z, S, E);
            else
                test::ReferenceCostAverage(Z, S, E);
            const QMap<QString, double> want = snapshot();
            db().rollback();
            {
                Transaction tx(db());
                CalcCost(method, Z, S, E);
                tx.commit();
            }
            const QStringList diff = differences(snapshot(), want);
            // The month number leads the message, and only the first twelve differences are shown.
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1: ").arg(month) + diff.mid(0, 12).join(u'\n')));
        }
    }

    void storedOpening_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<int>("engine");
        // stale says whether the opening that February stored for March must be gone after the
        // change: changes on or before February invalidate it, while a March document, the
        // discount flag or the method do not.
        const QList<QPair<const char*, bool>> changes{
            {"none", false},     {"later document", false}, {"back-dated document", true}, {"correction", true},
            {"void", true},      {"redated", true},         {"discount flag", false},      {"method", false},
            {"recalculated", false}};
        for (DbEngine e : test::Engines())
            for (const auto& [change, stale] : changes)
                QTest::addRow("%s@%s", change, e == DbEngine::Sqlite ? "sqlite" : "postgres") << QString::fromLatin1(change) << stale << int(e);
    }
    /// A month starts from the opening its predecessor stored, unless a document or line before
    /// it changed since (by any path, plain SQL included): then from every earlier line again.
    /// Either way the month comes out as its statements give it.
    void storedOpening()
    {
        QFETCH(QString, change);
        QFETCH(bool, stale);
        ZOVA_OPEN_BOOKS();
        makeBusiness(11);
        const auto calc = [](int method, int Z, const QDate& S) {
            Transaction tx(db());
            CalcCost(method, Z, S, S.addMonths(1).addDays(-1));
            tx.commit();
        };
        const QDate march(2024, 3, 1);
        // January and February are costed first (February with the batch method in the "method"
        // row), and costing February stores the opening that March starts from.
        calc(CostAverage, 0, QDate(2024, 1, 1));
        calc(change == QLatin1String("method") ? CostBatch : CostAverage, 0, QDate(2024, 2, 1));
        const QString storedForMarch = QStringLiteral("select count(*) from cbqc where sdate='2024-03-01'");
        // Checks that March's opening exists before anything changes, so a count of 0 later can
        // only come from the change itself.
        QVERIFY(test::Count(storedForMarch) > 0);

        // The earliest 101 or 201 document in January or February; the correction, void and
        // redating rows change that document.
        const qint64 pid = db().scalar(QStringLiteral("select min(pid) from djm where djtype in ('101','201') "
                                                      "and djdate between '2024-01-01' and '2024-02-29'")).toLongLong();
        // pid 900 lies above the 160 pids of the random business, so it cannot clash with them.
        const auto addDocument = [](const QString& date) {
            db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1) values(900,'101','900',:d,'01')"), {{"d", date}});
            db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,je,zhje) values(900,1,'G1',7,10,70,70)"));
        };
        if (change == QLatin1String("later document")) {
            addDocument(QStringLiteral("2024-03-10"));
        } else if (change == QLatin1String("back-dated document")) {
            addDocument(QStringLiteral("2024-01-20"));
        } else if (change == QLatin1String("correction")) {
            db().exec(QStringLiteral("update djd set sl=sl+1, je=je+8, zhje=zhje+8 where pid=:p"), {{"p", pid}});
        } else if (change == QLatin1String("void")) {
            // The void copies the document and its lines into djm11 and djd11 and then deletes
            // them, all in one transaction.
            Transaction tx(db());
            db().exec(QStringLiteral("insert into djm11 select * from djm where pid=:p"), {{"p", pid}});
            db().exec(QStringLiteral("insert into djd11 select * from djd where pid=:p"), {{"p", pid}});
            db().exec(QStringLiteral("delete from djd where pid=:p"), {{"p", pid}});
            db().exec(QStringLiteral("delete from djm where pid=:p"), {{"p", pid}});
            tx.commit();
        } else if (change == QLatin1String("redated")) {
            // Moves a document from before March into March, which changes what came before March.
            db().exec(QStringLiteral("update djm set djdate='2024-03-05' where pid=:p"), {{"p", pid}});
        } else if (change == QLatin1String("recalculated")) {
            calc(CostAverage, 0, march);  // computed, its row deleted, computed again
        }
        QCOMPARE(test::Count(storedForMarch) == 0, stale);

        // Only the "discount flag" row costs March with Z=1, and only the "method" row costs it
        // with FIFO, while the stored opening came from Z=0.
        const int Z = change == QLatin1String("discount flag") ? 1 : 0;
        const int method = change == QLatin1String("method") ? CostFifo : CostAverage;
        db().begin();
        if (method == CostFifo)
            test::ReferenceCostFifo(Z, march, march.addMonths(1).addDays(-1));
        else
            test::ReferenceCostAverage(Z, march, march.addMonths(1).addDays(-1));
        const QMap<QString, double> want = snapshot();
        db().rollback();
        calc(method, Z, march);
        const QStringList diff = differences(snapshot(), want);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.mid(0, 12).join(u'\n')));
        // what April starts from is stored, and is what the lines before April add up to
        QMap<QString, double> stored, summed;
        // March's calculation has to store April's opening. Each stored key is "type goods column
        // index", with indexes 2 to 4 standing for sl, je and cbje.
        for (Query q = db().query(QStringLiteral("select djtype,spno,sl,je,cbje from cbqc where sdate='2024-04-01'")); !q.eof(); q.next())
            for (int i = 2; i < 5; ++i)
                stored.insert(QStringLiteral("%1 %2 %3").arg(q.str(0), q.str(1)).arg(i), q.num(i));
        // The same keys, summed over the lines of the listed types dated before April that name
        // goods, must give exactly the stored keys and the same values within the tolerance.
        for (Query q = db().query(QStringLiteral("select m.djtype,d.spno,sum(d.sl),sum(d.je),sum(d.cbje) from djd d join djm m on d.pid=m.pid "
                                                 "where m.djtype in ('101','102','501','201','601','202') and m.djdate<'2024-04-01' "
                                                 "and d.spno is not null group by m.djtype,d.spno"));
             !q.eof(); q.next())
            for (int i = 2; i < 5; ++i)
                summed.insert(QStringLiteral("%1 %2 %3").arg(q.str(0), q.str(1)).arg(i), q.num(i));
        QCOMPARE(stored.keys(), summed.keys());
        const QStringList off = differences(stored, summed);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    }

    void monthsInOneRun_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("Z");
        QTest::addColumn<int>("engine");
        const char* names[] = {"average", "fifo", "batch"};
        for (DbEngine e : test::Engines())
            for (int m = 0; m < 3; ++m)
                QTest::addRow("%s@%s", names[m], e == DbEngine::Sqlite ? "sqlite" : "postgres") << m << (m == CostFifo ? 1 : 0) << int(e);
    }
    /// The months up to a given one costed in one run (one transaction, the opening carried in
    /// memory) come out as costed month after month: lines, goods rows and the opening stored for
    /// the month after; a cbcalc row and a log line per month after one question.
    void monthsInOneRun()
    {
        QFETCH(int, method);
        QFETCH(int, Z);
        ZOVA_OPEN_BOOKS();
        makeBusiness(29);
        test::LogInAs(QStringLiteral("张三"));
        // CalcMonthsAsked takes its method and discount flag from these parameters, not from
        // arguments.
        SetParam(ParamId::CostMethod, QString::number(method));
        SetParam(ParamId::CostAtDiscount, QString::number(Z));
        const auto stored = [] {
            QMap<QString, double> out;
            // Columns 3 to 6 (sl, zhje, je, cbje) are keyed by date, type, goods and column index.
            for (Query q = db().query(QStringLiteral("select sdate,djtype,spno,sl,zhje,je,cbje from cbqc")); !q.eof(); q.next())
                for (int i = 3; i < 7; ++i)
                    out.insert(QStringLiteral("%1 %2 %3 %4").arg(q.str(0), q.str(1), q.str(2)).arg(i), q.num(i));
            return out;
        };
        // The expected state comes from costing the four months one by one in one transaction,
        // which is then rolled back so the run below starts from the same books.
        db().begin();
        for (QDate S(2023, 12, 1); S <= QDate(2024, 3, 1); S = S.addMonths(1))
            CalcCost(method, Z, S, S.addMonths(1).addDays(-1));
        const QMap<QString, double> want = snapshot();
        const QMap<QString, double> wantStored = stored();
        db().rollback();
        // Guards against a comparison of two empty maps; only the batch method may store no
        // opening.
        QVERIFY(!wantStored.isEmpty() || method == CostBatch);

        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        // A single Yes has to be enough for all four months, and the text check below shows that
        // exactly one question was asked.
        prompt.answer(true);
        QList<CostPeriod> months;
        QCOMPARE(CalcMonthsAsked(QDate(2024, 3, 1), {}, &months), ActionOutcome::Done);
        QCOMPARE(prompt.texts(), (QStringList{"要计算2023-12-01至2024-03-31的成本吗？", "成本计算成功！"}));
        QCOMPARE(months.size(), 4);
        QCOMPARE(costMonths(), (QStringList{"12", "1", "2", "3"}));
        // The last log line names March, the last of the four months.
        QCOMPARE(test::LastLog(), QStringLiteral("计算成本:2024-03-01至2024-03-31"));
        QStringList diff = differences(snapshot(), want);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.mid(0, 12).join(u'\n')));
        const QMap<QString, double> got = stored();
        QCOMPARE(got.keys(), wantStored.keys());
        diff = differences(got, wantStored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.mid(0, 12).join(u'\n')));
    }

    /// Amounts added in another order differ in the last bits; the average unit cost must not move
    /// a cent for it (194.7 / 4 and 373.1 / 4 lie on a half cent).
    void unitCostIgnoresOrder()
    {
        // Every case sums four amounts to a total that, divided by 4, lands on a half cent, where
        // a rounding that depends on the order of the sums would split.
        const QList<QPair<QList<double>, double>> cases{{{18.54, 30.02, 27.82, 118.32}, 4}, {{53.9, 183.67, 58.15, 77.38}, 4}};
        for (const auto& [amounts, quantity] : cases) {
            // Sorting first lets next_permutation walk all 24 orders.
            QList<double> order = amounts;
            std::sort(order.begin(), order.end());
            QSet<double> sums, plain, units;
            do {
                double sum = 0;
                for (double a : order)
                    sum += a;
                sums << sum;
                plain << RoundAmount(sum / quantity, 2);
                units << UnitCost(sum, quantity);
            } while (std::next_permutation(order.begin(), order.end()));
            // The plain quotient must round differently for some orders; otherwise the case would
            // prove nothing about UnitCost.
            QVERIFY(sums.size() > 1 && plain.size() > 1);  // the case does show the fault
            QCOMPARE(units.size(), 1);
        }
        QCOMPARE(UnitCost(194.7, 4), 48.67);  // 48.675 is 48.67499… as a double, as RoundAmount reads it
        // A negative total is rounded like a positive one: -10/3 gives -3.33.
        QCOMPARE(UnitCost(-10, 3), -3.33);
    }

    void maintenanceManyRows_data() { test::AddEngineRows(); }
    /// Balance maintenance repairs far more rows than it writes at once: every balance row and
    /// party is put right, none is added twice (on PostgreSQL the writes must not cut the read of
    /// the rows short).
    void maintenanceManyRows()
    {
        ZOVA_OPEN_BOOKS();
        // 300 rows, so that maintenance has many rows to read and write back.
        constexpr int kRows = 300;
        {
            Transaction tx(db());
            for (int i = 0; i < kRows; ++i) {
                const QString g = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
                // Each balance row starts with wrong values of 99, which maintenance has to
                // replace from the lines.
                db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,grsl,xssl) values('01',:g,0,99,99)"), {{"g", g}});
                // Each document is verified=2 of type 101 with one line of 1 to 7 units, for goods
                // that only it names.
                db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,verified) values(:p,'101',:n,'2024-01-05','01',2)"),
                          {{"p", i + 1}, {"n", QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))}});
                db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(:p,1,:g,:sl)"), {{"p", i + 1}, {"g", g}, {"sl", i % 7 + 1}});
                // Buyers and sellers start with totals of 55 and no documents, so after
                // maintenance their totals must be 0.
                db().exec(QStringLiteral("insert into buyer(buyerno,buyername,hjje,hjfl) values(:b,:b,55,55)"),
                          {{"b", QStringLiteral("B%1").arg(i)}});
                db().exec(QStringLiteral("insert into seller(sellerno,sellername,hjje,hjfl) values(:b,:b,55,55)"),
                          {{"b", QStringLiteral("S%1").arg(i)}});
            }
            tx.commit();
        }
        {
            Transaction tx(db());
            RebuildBalancesAndRows();
            tx.commit();
        }
        // Still 300 balance rows, so maintenance added none twice.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from bala")).toInt(), kRows);
        // Each goods has exactly one line, so a count of 300 means every row took its line's
        // quantity in grsl and reset xssl to 0.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from bala b join djd d on d.spno=b.spno "
                                            "where b.grsl=d.sl and b.xssl=0")).toInt(), kRows);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from buyer where hjje=0 and hjfl=0")).toInt(), kRows);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from seller where hjje=0 and hjfl=0")).toInt(), kRows);
    }

    void maintenanceHoldsDocuments_data() { test::AddEngineRows(); }
    /// While balance or batch maintenance has read the lines and not yet committed, another
    /// program cannot add a line whose movement the written balances would then undo: it waits.
    void maintenanceHoldsDocuments()
    {
        ZOVA_OPEN_BOOKS();
        // The 201 document starts with no lines; each pass of the loop adds one line to it from
        // the other connection.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1) values(1,'201','000001','2024-01-05','01')"));
        Db other;
        // A wait on the lock ends after 200 ms with a DbError, so the insert fails quickly instead
        // of blocking the test.
        other.setLockTimeout(200);
        other.open(db().config());
        const std::function<void()> runs[] = {[] { RebuildBalancesAndRows(); }, [] { RebuildBatchOut(); }};
        int xh = 0;
        for (const auto& run : runs) {
            ++xh;
            // xh counts 1 and then 2, so the insert after each run adds a new line rather than a
            // duplicate.
            const Params line{{"x", xh}};
            {
                Transaction tx(db());
                run();
                // While maintenance has read the lines and not yet committed, the other connection
                // cannot add a line and gets a DbError.
                QVERIFY_THROWS_EXCEPTION(DbError, other.exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,:x,'G1',1)"), line));
                tx.commit();
            }
            // After the commit, the same insert goes through without waiting.
            other.exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,:x,'G1',1)"), line);
        }
        // Two lines, one per maintenance run, and no others.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 2LL);
    }

    void monthsChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<int>("engine");
        // Each row gives the action, the SQL that another connection runs between the question and
        // the answer, the last message expected, and the months expected afterwards.
        const struct {
            const char* name;
            const char* action;
            const char* meanwhile;
            const char* said;
            QStringList months;
        } rows[] = {
            {"close after the month was deleted", "close", "delete from cbcalc where xmonth=4", "2013年4月已被其他用户改动，没有结账", {"3 已结账"}},
            {"close after the month was closed", "close", "update cbcalc set endflag='已结账' where xmonth=4", "2013年4月已被其他用户改动，没有结账",
             {"3 已结账", "4 已结账"}},
            {"reopen after the month was reopened", "reopen", "update cbcalc set endflag='' where xmonth=3", "2013年3月已被其他用户改动，没有反结账",
             {"3", "4"}},
            {"calculation after the month was costed", "calc",
             "insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2013,5,'2013-05-01','2013-05-31','已计算','')",
             "2013-05-01至2013-05-31的成本已由其他用户计算，没有再次计算", {"3 已结账", "4", "5"}},
            {"deletion after a later month was costed", "delete",
             "insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2013,5,'2013-05-01','2013-05-31','已计算','')",
             "2013年4月已被其他用户改动，没有删除", {"3 已结账", "4", "5"}},
            {"deletion after the month was closed", "delete", "update cbcalc set endflag='已结账' where xmonth=4", "本月份已结账，不能删除！",
             {"3 已结账", "4 已结账"}},
        };
        for (DbEngine e : test::Engines())
            for (const auto& r : rows)
                QTest::addRow("%s@%s", r.name, e == DbEngine::Sqlite ? "sqlite" : "postgres")
                    << QString::fromLatin1(r.action) << QString::fromUtf8(r.meanwhile) << QString::fromUtf8(r.said) << r.months << int(e);
    }
    /// Another program changes the months between the operator's question and his answer: the
    /// action takes its month again under the hold of the months and, when it is no longer the
    /// one asked about, changes nothing, writes no log line and says so.
    void monthsChangedMeanwhile()
    {
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(QString, said);
        QFETCH(QStringList, months);
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("张三"));
        // A March 2013 document, so the books have a month to cost.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate) values(1,'201','000001','2013-03-15')"));
        // March is closed and April is costed but open, so close, reopen, calc and delete each
        // have a month to work on.
        addCostMonth(QDate(2013, 3, 1), QStringLiteral("已结账"));
        addCostMonth(QDate(2013, 4, 1), QString());
        // Counted before the action, so any log line that the refused action writes would show up
        // below.
        const qint64 logLines = test::Count(QStringLiteral("select count(*) from xlog"));
        Db other;
        other.open(db().config());
        // The other connection's statement runs inside question, after the operator was asked and
        // before the action goes on.
        MeanwhilePrompt prompt([&] { other.exec(meanwhile); });
        PromptScope scope(&prompt);
        const ActionOutcome r = action == QLatin1String("close")    ? MonthEndAsked(MonthEndMode::Close)
                                : action == QLatin1String("reopen") ? MonthEndAsked(MonthEndMode::Reopen)
                                : action == QLatin1String("calc")   ? CalcNextMonthAsked()
                                                                    : DeleteLastCostMonthAsked();
        // In every row the action notices that its month has changed and refuses, whatever the
        // other program did.
        QCOMPARE(r, ActionOutcome::Refused);
        QCOMPARE(prompt.last(), said);
        QCOMPARE(costMonths(), months);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logLines);
    }

    void holdOfTheMonths_data()
    {
        QTest::addColumn<bool>("changeHeld");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<int>("engine");
        for (DbEngine e : test::Engines()) {
            const char* on = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            // changeHeld says whether the other connection holds the months as a calculation
            // (Change) or as a save (Check); waits says whether the action has to give up.
            QTest::addRow("calculation beside a calculation@%s", on) << true << "calc" << true << int(e);
            QTest::addRow("month close beside a save@%s", on) << false << "close" << true << int(e);
            QTest::addRow("calculation beside a save@%s", on) << false << "calc" << true << int(e);
            if (e == DbEngine::Postgres)  // SQLite lets one transaction write at a time anyway
                QTest::addRow("save beside a save@%s", on) << false << "check" << false << int(e);
        }
    }
    /// Another program holds the months, as a calculation (Change: it has costed March and added
    /// its row, not yet committed) or a document's save (Check). A calculation or a month close
    /// waits for it (here until its lock wait runs out) and changes nothing; another save does not.
    /// Once the holder is gone the calculation costs the month after the holder's.
    void holdOfTheMonths()
    {
        QFETCH(bool, changeHeld);
        QFETCH(QString, action);
        QFETCH(bool, waits);
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("张三"));
        // One March document with a line, so that March has something to cost.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate) values(1,'201','000001','2013-03-15')"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,1,'G1',1)"));
        // February 2013 is costed and open, so the next month to cost is March.
        addCostMonth(QDate(2013, 2, 1), QString());
        Db other;
        other.open(db().config());
        other.begin();
        // The hold is taken inside the other connection's open transaction and stays until that
        // transaction commits or rolls back.
        HoldCostMonths(other, changeHeld ? CostMonthsHold::Change : CostMonthsHold::Check);
        if (changeHeld) {
            // Points db() at the other connection while this block runs, so March's costing and
            // its cbcalc row are written inside that connection's uncommitted transaction.
            MainDbScope scope(other);
            CalcCost(CostAverage, 0, QDate(2013, 3, 1), QDate(2013, 3, 31));
            addCostMonth(QDate(2013, 3, 1), QString(), other);
        }
        // A short lock wait turns a waiting action into a DbError and the outcome Failed within
        // about 300 ms; the longer wait is restored before the comparisons.
        db().setLockTimeout(300);
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        prompt.answer(true);
        ActionOutcome r = ActionOutcome::Done;
        if (action == QLatin1String("calc")) {
            r = CalcNextMonthAsked();
        } else if (action == QLatin1String("close")) {
            r = MonthEndAsked(MonthEndMode::Close);
        } else {
            // A second save takes the same Check hold and writes a document; on PostgreSQL it must
            // not wait for the first save.
            r = test::InTransaction([] {
                HoldCostMonths(db(), CostMonthsHold::Check);
                db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate) values(2,'201','000002','2013-03-16')"));
            });
        }
        db().setLockTimeout(10000);
        QCOMPARE(r, waits ? ActionOutcome::Failed : ActionOutcome::Done);
        // Nothing the main connection did changed the months, and the other connection's March row
        // is not committed yet.
        QCOMPARE(costMonths(), QStringList{"2"});
        if (changeHeld) {
            other.commit();
            prompt.answer(true);
            // Once the holder's March is committed, the next calculation costs April, not March
            // again.
            QCOMPARE(CalcNextMonthAsked(), ActionOutcome::Done);
            QCOMPARE(costMonths(), (QStringList{"2", "3", "4"}));
        } else {
            // The save-held rows end by dropping the other connection's hold.
            other.rollback();
        }
    }

    void workElsewhere_data()
    {
        QTest::addColumn<bool>("offThread");
        QTest::addColumn<int>("cancelAt");  // the step whose report cancels; 0: none
        QTest::addColumn<int>("engine");
        for (DbEngine e : test::Engines()) {
            const char* on = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            for (bool off : {false, true}) {
                const char* where = off ? "off thread" : "here";
                QTest::addRow("done %s@%s", where, on) << off << 0 << int(e);
                QTest::addRow("cancelled at reading %s@%s", where, on) << off << 1 << int(e);
                QTest::addRow("cancelled at writing back %s@%s", where, on) << off << 3 << int(e);
            }
        }
    }
    /// The calculation's work runs where the caller's runner puts it (a window: a thread of its
    /// own, on a connection of its own) and commits there; a cancel at any step rolls back the
    /// costs, the month and the log line, and says so.
    void workElsewhere()
    {
        QFETCH(bool, offThread);
        QFETCH(int, cancelAt);
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("张三"));
        // Ten units of G1 at an opening of 100 and an issue of 4 in March 2013, so the average
        // cost is 100/10 × 4 = 40.
        test::ExecAll({"insert into goods(spno,spname) values('G1','冰箱')",
                       "insert into bala(ckno,spno,qcsl,qcje) values('01','G1',10,100)",
                       "insert into djm(pid,djtype,djno,djdate,ckno1) values(1,'201','000001','2013-03-15','01')",
                       "insert into djd(pid,xh,spno,sl) values(1,1,'G1',4)"});
        const qint64 logLines = test::Count(QStringLiteral("select count(*) from xlog"));
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        prompt.answer(true);
        int steps = 0;
        // Counts the reported steps and cancels at step cancelAt. With a cancelAt of 0 it never
        // cancels, because the count starts at 1.
        const StepReporter report = [&](const QString&) {
            if (++steps == cancelAt)
                throw OperationCancelled{};
        };
        // The runner decides where the work runs: RunOffThread, or the default runner when the row
        // has offThread false.
        const ActionOutcome r = CalcNextMonthAsked(report, nullptr, offThread ? WorkRunner(&RunOffThread) : WorkRunner());
        if (cancelAt == 0) {
            QCOMPARE(r, ActionOutcome::Done);
            QCOMPARE(prompt.texts().last(), QStringLiteral("成本计算成功！"));
            QCOMPARE(costMonths(), QStringList{"3"});
            QCOMPARE(db().scalar(QStringLiteral("select cbje from djd where pid=1")).toDouble(), 40.0);
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logLines + 1);
        } else {
            QCOMPARE(r, ActionOutcome::Declined);
            // No step is reported after the cancel, so the count stops exactly at cancelAt.
            QCOMPARE(steps, cancelAt);
            QCOMPARE(prompt.texts().last(), QStringLiteral("2013-03-01至2013-03-31的成本计算已取消，没有改动"));
            QCOMPARE(costMonths(), QStringList());
            // Cost, month row and log line are all rolled back: the cost is still NULL, there is
            // no cbcalc row, and the log count is unchanged.
            QVERIFY(db().scalar(QStringLiteral("select cbje from djd where pid=1")).isNull());
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logLines);
        }
    }

    void closeBeforeMonthEnds_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("engine");
        const struct {
            const char* name;
            QDate month;
            QDate today;
            // An empty text means the month is closed. A refusal names the month's last day, for
            // example 2月29日 for February 2024.
            const char* said;  // empty: closed
        } rows[] = {
            {"on its first day", QDate(2026, 12, 1), QDate(2026, 12, 1), "2026年12月尚未结束（12月31日），不能结账"},
            {"in the middle", QDate(2026, 12, 1), QDate(2026, 12, 13), "2026年12月尚未结束（12月31日），不能结账"},
            {"the day before its last, leap February", QDate(2024, 2, 1), QDate(2024, 2, 28), "2024年2月尚未结束（2月29日），不能结账"},
            {"a month ahead", QDate(2027, 1, 1), QDate(2026, 12, 13), "2027年1月尚未结束（1月31日），不能结账"},
            {"on its last day", QDate(2026, 12, 1), QDate(2026, 12, 31), ""},
            {"the next day", QDate(2026, 12, 1), QDate(2027, 1, 1), ""},
            {"a year later", QDate(2026, 11, 1), QDate(2027, 11, 30), ""},
        };
        for (DbEngine e : test::Engines())
            for (const auto& r : rows)
                QTest::addRow("%s@%s", r.name, e == DbEngine::Sqlite ? "sqlite" : "postgres")
                    << r.month << r.today << QString::fromUtf8(r.said) << int(e);
    }
    /// A month may be costed before it ends, but is closed only from its last day on: earlier the
    /// refusal says until when, before the question, and nothing changes and nothing is logged.
    void closeBeforeMonthEnds()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, today);
        QFETCH(QString, said);
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("张三"));
        // A document nine days into the month makes that month the next one to cost.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate) values(1,'201','000001',:d)"), {{"d", month.addDays(9)}});
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        prompt.answer(true);
        // Costing succeeds whatever today is, since only closing waits for the month's end.
        QCOMPARE(CalcNextMonthAsked(), ActionOutcome::Done);
        // The log count and the prompt are taken fresh after the costing, so the checks below see
        // only the close.
        const qint64 logLines = test::Count(QStringLiteral("select count(*) from xlog"));
        prompt.clear();
        prompt.answer(true);
        const ActionOutcome r = MonthEndAsked(MonthEndMode::Close, today);
        const QString m = QString::number(month.month());
        if (said.isEmpty()) {
            QCOMPARE(r, ActionOutcome::Done);
            // On a close the only text is the confirmation question.
            QCOMPARE(prompt.texts(), QStringList{"确认操作吗？"});
            QCOMPARE(costMonths(), QStringList{m + QStringLiteral(" 已结账")});
            QCOMPARE(test::LastLog(), QStringLiteral("月末结账：%1年%2月").arg(month.year()).arg(month.month()));
        } else {
            QCOMPARE(r, ActionOutcome::Refused);
            // On a refusal the only text is the refusal, so the question was never asked and the
            // queued Yes goes unused.
            QCOMPARE(prompt.texts(), QStringList{said});
            QCOMPARE(costMonths(), QStringList{m});
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logLines);
        }
    }

    void closeBeforeMonthEndsCli_data() { test::AddEngineRows(); }
    /// zova-cli month close refuses the month after this one, whatever day it is today.
    void closeBeforeMonthEndsCli()
    {
        ZOVA_OPEN_BOOKS();
        const QDate today = QDate::currentDate();
        // The first day of next month: on 2026-12-13 it is 2027-01-01, and end is 2027-01-31.
        const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
        addCostMonth(next, QString());
        const QDate end = next.addMonths(1).addDays(-1);
        // --yes answers the question, so exit code 1 and the message can only come from the
        // refusal to close a month that has not ended.
        const CliResult r = runCli({"month", "close", "--yes", "--db", test::BooksArg(), "--operator", "001"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("%1年%2月尚未结束（%2月%3日），不能结账").arg(next.year()).arg(next.month()).arg(end.day()));
        QCOMPARE(costMonths(), QStringList{QString::number(next.month())});
    }

    void cli_data() { test::AddEngineRows(); }
    /// zova-cli: the months up to --until, closing and reopening, maintenance, and the rights of
    /// the navigator entries.
    void cli()
    {
        ZOVA_OPEN_BOOKS();
        makeBusiness(7);
        const QString books = test::BooksArg();
        // --until costs every month from the first one still uncosted up to the given month, and
        // prints one "start end" line per month.
        CliResult r = runCli({"cost", "calc", "--until", "2024-02", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2023-12-01 2023-12-31\n2024-01-01 2024-01-31\n2024-02-01 2024-02-29"));
        // Without --until, exactly one month is costed: the next after the last costed one.
        r = runCli({"cost", "calc", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2024-03-01 2024-03-31"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbcalc")), 4);
        // Without --yes the question is answered No, the tool exits with 1 after printing the
        // question on stderr, and no month is added.
        r = runCli({"cost", "calc", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 1);  // the question answered No
        QVERIFY2(r.err.contains(QStringLiteral("要计算2024-04-01至2024-04-30的成本吗？")), qPrintable(r.err));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbcalc")), 4);

        // Each close closes the earliest open month: first December, then January.
        r = runCli({"month", "close", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(test::LastLog(), QStringLiteral("月末结账：2023年12月"));
        r = runCli({"month", "close", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(LastClosedDate(), QDate(2024, 1, 31));
        // Deletion takes the last costed month: March, then February. January is closed, so the
        // third deletion is refused.
        r = runCli({"cost", "delete", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbcalc")), 3);
        r = runCli({"cost", "delete", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        r = runCli({"cost", "delete", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("本月份已结账，不能删除！"));
        // Reopening takes the last closed month, January, so the last closed date falls back to
        // the end of December.
        r = runCli({"month", "reopen", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(test::LastLog(), QStringLiteral("月末反结账：2024年1月"));
        QCOMPARE(LastClosedDate(), QDate(2023, 12, 31));

        // damaged movement columns and take-outs come back
        db().exec(QStringLiteral("update bala set xssl=999, outsl=999"));
        // The movement columns and take-outs are damaged on purpose; the two rebuilds have to
        // restore them from the lines.
        db().exec(QStringLiteral("update djd set outsl=999"));
        r = runCli({"rebuild", "balances", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(test::LastLog(), QStringLiteral("进行余额维护"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala where xssl=999")), 0);
        r = runCli({"rebuild", "batches", "--yes", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 0);
        QCOMPARE(test::LastLog(), QStringLiteral("进行批次余额维护"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where outsl=999")), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala where outsl=999")), 0);

        // an operator sees only the entries listed for him
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('007','王五','操作员','001','')"));
        // This operator is given a single role, and the loop below shows that it allows none of
        // these five commands.
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('王五',1604)"));
        const QList<QStringList> refused{{"month", "reopen"}, {"cost", "calc"}, {"cost", "delete"}, {"rebuild", "balances"}, {"rebuild", "batches"}};
        for (const QStringList& words : refused) {
            r = runCli(words + QStringList{"--yes", "--db", books, "--operator", "007"});
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QStringLiteral("无此功能权限"));
        }
        // The same operator may still close a month.
        r = runCli({"month", "close", "--yes", "--db", books, "--operator", "007"});
        QCOMPARE(r.code, 0);
        // An invalid month after --until makes the tool exit with 2, apart from a refusal (1).
        r = runCli({"cost", "calc", "--until", "2024-13", "--db", books, "--operator", "001"});
        QCOMPARE(r.code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCosting)
#include "tst_costing.moc"
