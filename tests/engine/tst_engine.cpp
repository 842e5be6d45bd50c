/*
 * Exercises the document engine against real books: scenario cases, the document-type tables,
 * saves and changes that collide across connections, threads and processes, and the zova-cli
 * commands end to end. Almost every slot opens fresh books, fills tables with plain SQL, then
 * calls engine functions or runs zova-cli and compares table contents, printed output, prompt
 * texts and log lines. The collision tests pair the main thread with a second thread or with child
 * processes, and poll pg_locks so that one party is proven to wait before the other finishes. The
 * helpers in the anonymous namespace build the --db argument for the open books, read one scalar
 * as text and perform one sales save.
 */
#include "scenario.h"

#include "base/prompt.h"
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "engine/docops.h"
#include "engine/numbering.h"

#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QThread>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

using namespace zova;

namespace {

/// How zova-cli reaches the books the test has open.
QString booksArg()
{
    // SQLite books are named by their file path. Books on a server are named by a URL built from
    // the open connection's user, host, port and database, and the URL carries no password.
    const DbConfig& c = db().config();
    if (c.engine == DbEngine::Sqlite)
        return c.path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
}

// Runs a one-value query on the open books and renders the value through test::ScenarioText, so
// the checks below compare strings such as "2" or "0" instead of variants.
QString text(const QString& sql, const Params& p = {}) { return test::ScenarioText(db().scalar(sql, p)); }

/// One simulated save of a new sales document on its own connection: id and number under the
/// numbering lock, master row, number confirmed.
void saveOn(Db& conn, qint64* pid, QString* no, const std::function<void()>& whileLocked = {})
{
    // One transaction covers drawing the number, drawing the id, the master row and the
    // confirmation. The commit comes only at the end, so whatever NextDocNo holds is released only
    // after the number is confirmed.
    Transaction tx(conn);
    *no = NextDocNo(conn, QStringLiteral("201"));
    *pid = NextDocPid(conn);
    // The callback runs after the number and id are drawn but before the row is written, which
    // lets a test start a competing save while this one is still inside its transaction.
    if (whileLocked)
        whileLocked();
    // Only the master row is written: no lines and no date, which is all the numbering checks
    // need.
    conn.exec(QStringLiteral("insert into djm(pid,djtype,djno) values(:p,'201',:n)"), {{"p", *pid}, {"n", *no}});
    // The confirmation takes the number as an integer, so "000001" is confirmed as 1.
    ConfirmDocNo(conn, QStringLiteral("201"), no->toLongLong());
    tx.commit();
}

} // namespace

// Qt Test driver for the engine: each private slot is one test, and a slot with the _data suffix
// supplies the rows its partner runs once each.
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // One row per scenario file found under the folder that the ZOVA_SCENARIOS build macro names.
    void scenarios_data() { test::AddScenarioRows(QStringLiteral(ZOVA_SCENARIOS)); }
    /// Documents in by plain SQL, the engine's actions, then stock, batches, archives, numbers,
    /// balances, messages and log lines out: one file per case in scenarios/.
    void scenarios()
    {
        // RunScenarioRow returns one text per mismatch, so an empty list means the case passed;
        // the texts are joined by newlines for the failure message.
        const QStringList failures = test::RunScenarioRow();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // Expected title, short name and batch behaviour of each document type, including codes with
    // no title (602 and 999), which must give empty strings.
    void docTypes_data()
    {
        QTest::addColumn<QString>("djtype");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("outflowAt");  // quantities (-1, 0, 1) whose lines draw on a batch
        QTest::addColumn<QString>("draws");      // what lines of -2, 0 and 2 draw from the batch they name
        // For a receipt only a line of -1 draws on a batch, and a line of -2 draws 2 while lines
        // of 0 and 2 draw nothing. For the sales-like types (201, 202, 301, 601) only a line of 1
        // draws, and a line of -2 draws -2 while a line of 2 draws 2.
        QTest::newRow("101") << "101" << "入库单" << "购入" << "-1" << "2,0,0";
        QTest::newRow("102") << "102" << "非购单" << "非购" << "-1" << "2,0,0";
        QTest::newRow("201") << "201" << "销售单" << "销售" << "1" << "-2,0,2";
        QTest::newRow("202") << "202" << "非销单" << "非销" << "1" << "-2,0,2";
        QTest::newRow("301") << "301" << "调拨单" << "调拨" << "1" << "-2,0,2";
        QTest::newRow("302") << "302" << "盘点单" << "盘点" << "-1" << "2,0,0";
        // Settlement, cost-adjustment and cash types draw on no batch at any quantity, so their
        // outflow column is empty and all their draws are 0.
        QTest::newRow("401") << "401" << "客户结算单" << "" << "" << "0,0,0";
        QTest::newRow("402") << "402" << "厂商结算单" << "" << "" << "0,0,0";
        QTest::newRow("501") << "501" << "库存成本调整单" << "库存" << "" << "0,0,0";
        QTest::newRow("502") << "502" << "销售成本调整单" << "调整" << "" << "0,0,0";
        QTest::newRow("601") << "601" << "零售单" << "零售" << "1" << "-2,0,2";
        QTest::newRow("602") << "602" << "" << "" << "" << "0,0,0";
        QTest::newRow("701") << "701" << "其它收入单" << "" << "" << "0,0,0";
        QTest::newRow("702") << "702" << "费用支出单" << "" << "" << "0,0,0";
        QTest::newRow("703") << "703" << "资金转帐单" << "" << "" << "0,0,0";
        QTest::newRow("999") << "999" << "" << "" << "" << "0,0,0";
    }
    void docTypes()
    {
        QFETCH(QString, djtype);
        QFETCH(QString, title);
        QFETCH(QString, shortName);
        QFETCH(QString, outflowAt);
        // Titles and short names are compared as exact strings, so an empty expected value
        // requires an empty result.
        QCOMPARE(DocTypeTitle(djtype), title);
        QCOMPARE(DocTypeShortName(djtype), shortName);
        QStringList at;
        // Collects the quantities among -1, 0 and 1 for which a line counts as a batch outflow, in
        // that order; for type 201 only 1 qualifies, giving "1", and for 401 none do, giving "".
        for (double sl : {-1.0, 0.0, 1.0})
            if (IsBatchOutflow(djtype, sl))
                at << QString::number(sl);
        QCOMPARE(at.join(u','), outflowAt);
        QFETCH(QString, draws);
        QStringList drawn;
        for (double sl : {-2.0, 0.0, 2.0})
            drawn << QString::number(BatchDraw(djtype, sl) + 0.0);
        QCOMPARE(drawn.join(u','), draws);
    }

    /// Two clerks saving at once on a server never share an id or a number: the second waits
    /// for the first to commit.
    void simultaneousSaves()
    {
        // Needs a PostgreSQL server because the test watches pg_locks; without one the test is
        // skipped with a message.
        if (!test::PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        // Fresh books, so the first id and number drawn are 1 and "000001".
        test::OpenFreshBooks(DbEngine::Postgres);
        // The system parameters must load before the engine can number documents.
        QVERIFY(LoadSystemParams());
        // Copied so that the second thread can open a connection of its own to the same books.
        const DbConfig config = db().config();
        // Atomics because the second thread writes these flags while the main thread reads them.
        std::atomic<bool> secondStarted{false};
        std::atomic<bool> secondDone{false};
        qint64 pid2 = 0;
        QString no2;
        QString error2;
        std::thread second;
        // Joins the second thread on every way out of the function, including an early return from
        // a failed check, so a joinable std::thread is never destroyed, which would call
        // std::terminate.
        const auto joinSecond = qScopeGuard([&] {
            if (second.joinable())
                second.join();
        });
        qint64 pid1 = 0;
        QString no1;
        QString error1;
        try {
        // The first clerk saves on the main connection. Its callback runs while that save is still
        // inside its transaction, so the second clerk starts and is expected to block.
        saveOn(db(), &pid1, &no1, [&] {
            // the first clerk holds the lock: the second one starts now and has to wait
            second = std::thread([&] {
                try {
                    // Each thread needs its own connection; the second clerk must not share the
                    // first one's transaction.
                    Db conn;
                    conn.open(config);
                    secondStarted = true;
                    // This save is expected to block in the numbering until the first clerk
                    // commits, and then to draw id 2 and number "000002".
                    saveOn(conn, &pid2, &no2);
                } catch (const std::exception& e) {
                    // Errors are stored and checked on the main thread after the join, because a
                    // failed check inside this thread could not stop the test.
                    error2 = QString::fromUtf8(e.what());
                }
                // Set whether the save succeeded or threw, so the wait loop below ends early in
                // either case.
                secondDone = true;
            });
            // The state of the locks is read through a third connection.
            Db watcher;
            watcher.open(config);
            QElapsedTimer t;
            t.start();
            // Polls every 20 ms until some advisory lock request is waiting (the second clerk is
            // blocked), the second clerk has finished, or 30 seconds have passed.
            while (watcher.scalar(QStringLiteral("select count(*) from pg_locks where locktype='advisory' and not granted")).toInt() == 0
                   && !secondDone && t.elapsed() < 30000)
                QThread::msleep(20);
            // If the second save had already finished while the first still held its transaction,
            // the two did not serialize.
            QVERIFY2(!secondDone, "the second save did not wait for the first");
        });
        } catch (const std::exception& e) {
            error1 = QString::fromUtf8(e.what());
        }
        // Joined before the second clerk's results are read; after this the scope guard has
        // nothing left to join.
        second.join();
        QVERIFY2(error1.isEmpty(), qPrintable(error1));
        QVERIFY2(error2.isEmpty(), qPrintable(error2));
        // The first clerk gets id 1 and number "000001", and the second gets id 2 and number
        // "000002", so neither id nor number was shared.
        QCOMPARE(pid1, 1);
        QCOMPARE(no1, QStringLiteral("000001"));
        QCOMPARE(pid2, 2);
        QCOMPARE(no2, QStringLiteral("000002"));
        // The last number issued for type 201 is recorded as 2.
        QCOMPARE(text(QStringLiteral("select maxno from djparams where djtype='201'")), QStringLiteral("2"));
    }

    /// Clerks in several programs on one SQLite file reverse different sales at the same moment:
    /// each waits for the others' write lock instead of failing, and every copy gets an id and a
    /// number of its own.
    void programsShareOneFile()
    {
        // File-based books, which several processes open at once.
        test::OpenFreshBooks(DbEngine::Sqlite);
        constexpr int n = 20;
        // The sales quantity starts at 20, one unit for each of the 20 sales below, so after all
        // of them are reversed it should come back to 0.
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,xssl) values('01','A',100,:n)"), {{"n", n}});
        for (int i = 1; i <= n; ++i) {
            // Sale i gets id i and a six-digit number padded with zeros; for example, i = 7 gives
            // "000007".
            db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,psn1) values(:p,'201',:no,'2026-03-01','01','chief')"),
                      {{"p", i}, {"no", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
            db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(:p,1,'A',1)"), {{"p", i}});
        }
        // The numbering starts after the 20 numbers already used, so the reversal copies take
        // "000021" to "000040".
        db().exec(QStringLiteral("update djparams set maxno=:n where djtype='201'"), {{"n", n}});
        const QString books = db().config().path;
        QList<QProcess*> clerks;
        const auto cleanup = qScopeGuard([&] { qDeleteAll(clerks); });
        for (int i = 1; i <= n; ++i) {
            auto* p = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The CLI reads the operator's password from ZOVA_PASSWORD; it is set to empty here so
            // that no process waits for input.
            env.insert(QStringLiteral("ZOVA_PASSWORD"), QString());
            p->setProcessEnvironment(env);
            clerks << p;
            // All 20 processes are started before any of them is waited for, so their reversals
            // overlap on the one file.
            p->start(test::CliPath(), {QStringLiteral("doc"), QStringLiteral("reverse"), QString::number(i), QStringLiteral("--yes"),
                                     QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("001")});
        }
        QStringList failures;
        for (QProcess* p : clerks) {
            // Each process gets up to two minutes, which leaves time for the waits on the other
            // processes' write locks.
            QVERIFY(p->waitForFinished(120000));
            // Only failed processes contribute their standard error to the failure message.
            if (p->exitCode() != 0)
                failures << QString::fromUtf8(p->readAllStandardError()).trimmed();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Every original sale is marked with the id of its reversal copy.
        QCOMPARE(text(QStringLiteral("select count(*) from djm where hc_pid is not null")), QString::number(n));
        // 20 originals plus 20 copies give 40 distinct numbers and, below, 40 distinct ids, so no
        // two processes drew the same one.
        QCOMPARE(text(QStringLiteral("select count(distinct djno) from djm")), QString::number(2 * n));
        QCOMPARE(text(QStringLiteral("select count(distinct pid) from djm")), QString::number(2 * n));
        QCOMPARE(text(QStringLiteral("select maxno from djparams where djtype='201'")), QString::number(2 * n));
        // Each reversal took back its one unit, so 20 - 20 = 0.
        QCOMPARE(text(QStringLiteral("select xssl from bala")), QStringLiteral("0"));
        // One log line per reversal, counted by the line's fixed prefix.
        QCOMPARE(text(QStringLiteral("select count(*) from xlog where mm like '红冲单据:%'")), QString::number(n));
    }

    void simultaneousChanges_data()
    {
        // For the row that voids, the other clerk voids first, so grsl falls from 5 to 0 and this
        // clerk's void returns false. For the row that verifies, the other clerk verifies first,
        // so grsl rises from 0 to 5 and this clerk's call returns true without posting again.
        QTest::addColumn<bool>("voiding");
        QTest::addColumn<QString>("grsl");
        QTest::addColumn<bool>("result");
        QTest::newRow("void") << true << "0" << false;
        QTest::newRow("verify") << false << "5" << true;
    }
    /// A clerk voids or verifies a receipt while another clerk is doing the same to it: the second
    /// waits, then finds the receipt voided (and fails) or verified (and posts nothing again).
    void simultaneousChanges()
    {
        QFETCH(bool, voiding);
        QFETCH(QString, grsl);
        QFETCH(bool, result);
        // Needs a PostgreSQL server because the other clerk waits on pg_locks.
        if (!test::PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        test::OpenFreshBooks(DbEngine::Postgres);
        test::LogInAs(QStringLiteral("张三"));
        // The same parameter that the cli test sets so that receipts need verification.
        db().exec(QStringLiteral("update params set pvalue='1' where pid=32"));
        QVERIFY(LoadSystemParams());
        // The receipt's verified flag (2 when voiding, 1 when verifying) and the starting grsl
        // below differ by row.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,ckno1,psn1,verified) values(1,'101','000001','01','张三',:v)"),
                  {{"v", voiding ? 2 : 1}});
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,1,'A',5)"));
        db().exec(QStringLiteral("insert into bala(ckno,spno,grsl) values('01','A',:g)"), {{"g", voiding ? 5 : 0}});
        const DbConfig config = db().config();
        QString error;
        std::atomic<bool> holding{false};
        // The other clerk takes the receipt's row lock first, waits until this thread's engine
        // call is blocked on it, and then performs the change by hand in the same transaction.
        std::thread other([&] {
            try {
                Db conn;
                conn.open(config);
                Transaction tx(conn);
                // The lock is held until the commit below, which forces the main thread's void or
                // verify to wait.
                conn.lockRow(QStringLiteral("djm"), QStringLiteral("pid"), 1);
                // Lets the main thread start its engine call only once the row is locked.
                holding = true;
                QElapsedTimer t;
                t.start();
                // Polls until some lock request anywhere is waiting (the main thread is blocked on
                // the row) or until 30 seconds have passed.
                while (conn.scalar(QStringLiteral("select count(*) from pg_locks where not granted")).toInt() == 0 && t.elapsed() < 30000)
                    QThread::msleep(20);
                // A void done by hand: 5 taken from grsl, the master and its lines copied into the
                // archive tables djm11 and djd11, then deleted.
                if (voiding) {
                    conn.exec(QStringLiteral("update bala set grsl=grsl-5"));
                    conn.exec(QStringLiteral("insert into djm11 select * from djm where pid=1"));
                    conn.exec(QStringLiteral("insert into djd11 select * from djd where pid=1"));
                    conn.exec(QStringLiteral("delete from djd where pid=1"));
                    conn.exec(QStringLiteral("delete from djm where pid=1"));
                } else {
                    // A verification done by hand: the flag set to 2 and the 5 units added to
                    // grsl.
                    conn.exec(QStringLiteral("update djm set verified=2 where pid=1"));
                    conn.exec(QStringLiteral("update bala set grsl=grsl+5"));
                }
                tx.commit();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            // Set again after the try, so the main thread's wait loop also ends when the
            // transaction failed before the lock was taken.
            holding = true;
        });
        while (!holding)
            QThread::msleep(5);
        // Blocks on the row lock until the other clerk commits, then has to see the receipt as
        // already voided or already verified.
        const bool ok = voiding ? VoidDocument(1) : SetVerified(1, Verification::Verified);
        other.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(ok, result);
        // grsl shows that the posting happened once: 0 after the void and 5 after the
        // verification.
        QCOMPARE(text(QStringLiteral("select grsl from bala")), grsl);
        // Only the other clerk's void archived the receipt, so there is one archived master when
        // voiding and none otherwise.
        QCOMPARE(text(QStringLiteral("select count(*) from djm11")), voiding ? QStringLiteral("1") : QStringLiteral("0"));
        // No log line at all, because the other clerk's change was done by hand and the engine's
        // second attempt logged nothing.
        QCOMPARE(text(QStringLiteral("select count(*) from xlog")), QStringLiteral("0"));
    }

    // One row per available database engine.
    void storedOpeningKept_data() { test::AddEngineRows(); }
    /// A row lock is no change: reversing or verifying an older document keeps the stored
    /// openings of the months after it (only the copy dated today makes later ones stale).
    void storedOpeningKept()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("张三"));
        const QDate today = QDate::currentDate();
        // A sale (pid 1, unverified) and a verified receipt (pid 2), both dated 60 days ago, so
        // the month of the stored opening below comes after them.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,psn1,verified) values(1,'201','000001',:d,'01','张三',0),"
                                 "(2,'101','000001',:d,'01','张三',1)"),
                  {{"d", today.addDays(-60)}});
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,1,'A',2),(2,1,'A',5)"));
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,xssl) values('01','A',10,2)"));
        // A stored opening dated 30 days ago, in a later month than the documents.
        db().exec(QStringLiteral("insert into cbqc(sdate,djtype,spno,sl,zhje,je,cbje) values(:d,'201','A',2,0,0,0)"),
                  {{"d", today.addDays(-30)}});
        {
            // Locking rows inside a transaction must not count as a change. lockRow returns true
            // for the existing document and false for pid 9, which does not exist.
            Transaction tx(db());
            QVERIFY(db().lockRow(QStringLiteral("djm"), QStringLiteral("pid"), 1));
            QVERIFY(db().lockRow(QStringLiteral("djd"), QStringLiteral("pid"), 1));
            QVERIFY(!db().lockRow(QStringLiteral("djm"), QStringLiteral("pid"), 9));
            tx.commit();
        }
        // The stored opening survived the locks.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbqc")), 1);
        QString why;
        // The reversal and the verification fill why with the reason when they fail, and that
        // reason becomes the failure message.
        QVERIFY2(RedReverseDocument(1, 3, QStringLiteral("000002"), QStringLiteral("201"), &why), qPrintable(why));
        QVERIFY2(SetVerified(2, Verification::Verified, &why), qPrintable(why));
        // Still one row: the reversal copy is dated today, so only months after today would go
        // stale, and there are none.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbqc")), 1);
        // a change of an older line does make them stale
        db().exec(QStringLiteral("update djd set sl=3 where pid=1"));
        // Changing a quantity on the older document clears the stored opening.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from cbqc")), 0);
    }

    void cli_data() { test::AddEngineRows(); }
    /// Books filled by plain SQL, then voided, reversed, verified and read through zova-cli.
    void cli()
    {
        ZOVA_OPEN_BOOKS();
        // The same books the test has open, as file path or URL.
        const QString books = booksArg();
        // An operator with an empty password, which matches the empty ZOVA_PASSWORD the CLI runs
        // get unless a test overrides it.
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('007','王五','操作员','001','')"));
        db().exec(QStringLiteral("update params set pvalue='1' where pid=32")); // receipts need verification
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','A',10)"));
        // Retail sale with total 100.1 and payments of 50 and 20, which leaves 30.1 outstanding.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,buyerno,psn1,hjje,skje,skje2) "
                                 "values(1,'601','000001','2026-03-01','01','B1','王五',100.1,50,20)"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,1,'A',4)"));
        // The retail quantity 4 and, below, the sales quantity 2 are recorded against the starting
        // stock of 10; the receipt of 5 is not verified and counts for nothing yet.
        db().exec(QStringLiteral("update bala set lssl=4 where ckno='01' and spno='A'"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,sellerno,psn1) values(2,'101','000001','2026-03-02','01','S1','王五')"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(2,1,'A',5)"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,buyerno,psn1) values(3,'201','000001','2026-03-03','01','B1','王五')"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(3,1,'A',2)"));
        db().exec(QStringLiteral("update bala set xssl=2 where ckno='01' and spno='A'"));
        // A customer settlement for B1 with skje 100 and flje 10, which the buyer balance below
        // prints as "100 10".
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,buyerno,skje,flje) values(4,'401','000001','2026-03-04','B1',100,10)"));
        // Sets the last number of every document type to 1, so the next number issued is "000002".
        db().exec(QStringLiteral("update djparams set maxno=1"));
        // the entries of the windows the commands stand for
        for (int roleid : {1107, 1101, 1201, 1210, 1301, 1405, 1501})
            db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('王五',:r)"), {{"r", roleid}});
        const QStringList op{QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("王五")};

        // 10 on hand - 4 retail - 2 sold = 4.
        test::ProgramResult r = test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("4"));
        r = test::RunCli(QStringList{QStringLiteral("outstanding"), QStringLiteral("1")} + op);
        // 100.1 - 50 - 20 = 30.1.
        QCOMPARE(r.out, QStringLiteral("30.1"));
        r = test::RunCli(QStringList{QStringLiteral("balance"), QStringLiteral("buyer"), QStringLiteral("B1")} + op);
        QCOMPARE(r.out, QStringLiteral("100 10"));
        // An unknown seller has no documents, so the balance prints as two zeros.
        r = test::RunCli(QStringList{QStringLiteral("balance"), QStringLiteral("seller"), QStringLiteral("无此厂商")} + op);
        QCOMPARE(r.out, QStringLiteral("0 0"));

        // usage errors
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("x")} + op).code, 2);
        QCOMPARE(test::RunCli({QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1"), QStringLiteral("--db"), books}).code, 2);
        // a login that fails
        r = test::RunCli({QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1"), QStringLiteral("--yes"), QStringLiteral("--db"), books,
                    QStringLiteral("--operator"), QStringLiteral("无名")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("编码或姓名不存在！"));
        r = test::RunCli({QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1"), QStringLiteral("--yes"), QStringLiteral("--db"), books,
                    QStringLiteral("--operator"), QStringLiteral("007")},
                   {{QStringLiteral("ZOVA_PASSWORD"), QStringLiteral("错的")}});
        // A wrong password supplied through ZOVA_PASSWORD is refused with its own message.
        QCOMPARE(r.err, QStringLiteral("密码不正确"));

        // without --yes the confirmation is not given: nothing changes
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1")} + op);
        // Without --yes the confirmation question goes to standard error, the exit code is 1, and
        // the document is still there.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("确认要删除吗？")), qPrintable(r.err));
        QCOMPARE(text(QStringLiteral("select count(*) from djm where pid=1")), QStringLiteral("1"));

        // voiding the retail sale (options after the words, --yes before)
        r = test::RunCli(QStringList{QStringLiteral("--yes"), QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1")} + op);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.err, QStringLiteral("作废成功"));
        QCOMPARE(r.out, QString());
        QCOMPARE(text(QStringLiteral("select count(*) from djm11 where pid=1")), QStringLiteral("1"));
        // The void returned the 4 retail units: 10 - 2 = 8.
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op).out, QStringLiteral("8"));

        // the receipt was never verified: voiding it leaves the stock alone
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("verify"), QStringLiteral("2")} + op);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("此操作无权限"));
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('王五',1101,11)"));
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("verify"), QStringLiteral("2")} + op);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.err, QStringLiteral("审核成功"));
        // The verified receipt adds 5: 8 + 5 = 13.
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op).out, QStringLiteral("13"));
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("2"), QStringLiteral("--yes")} + op);
        QCOMPARE(r.code, 1);
        // A verified receipt cannot be voided.
        QCOMPARE(r.err, QStringLiteral("单据已审核，不能作废"));
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("unverify"), QStringLiteral("2")} + op);
        QCOMPARE(r.err, QStringLiteral("弃审成功"));
        // Unverifying removes the 5 again, so the stock is back to 8.
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op).out, QStringLiteral("8"));
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("2"), QStringLiteral("--yes")} + op);
        QCOMPARE(r.code, 0);
        // Voiding the unverified receipt leaves the stock at 8, because that receipt was never
        // posted.
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op).out, QStringLiteral("8"));

        // red reversal of the sale prints the new id and number
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("reverse"), QStringLiteral("3"), QStringLiteral("--yes")} + op);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.err, QStringLiteral("红冲成功"));
        // The copy gets id 5, after ids 1 to 4, and number "000002", after the maxno of 1 set
        // earlier.
        QCOMPARE(r.out, QStringLiteral("5 000002"));
        // The reversal returns the 2 sold units: 8 + 2 = 10.
        QCOMPARE(test::RunCli(QStringList{QStringLiteral("stock"), QStringLiteral("01"), QStringLiteral("A")} + op).out, QStringLiteral("10"));

        // a cash document; another operator's document is refused with the window's text
        db().exec(QStringLiteral("insert into djmfee(pid,djtype,djno,djdate,skje,psn1) values(1,'701','000001','2026-03-05',80,'chief')"));
        // --cash selects the cash document with id 1, and 王五 is refused because chief made it.
        r = test::RunCli(QStringList{QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("1"), QStringLiteral("--cash"), QStringLiteral("--yes")} + op);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("不能作废别人做的单子"));
        // Here --cash comes before the id and chief is the operator, so the void goes through and
        // the document moves to djmfee11.
        r = test::RunCli({QStringLiteral("doc"), QStringLiteral("void"), QStringLiteral("--cash"), QStringLiteral("1"), QStringLiteral("--yes"),
                    QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("chief")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(text(QStringLiteral("select count(*) from djmfee11")), QStringLiteral("1"));

        // One log line per successful action, in order, as operator:message; the refused attempts
        // wrote none.
        Query log = db().query(QStringLiteral("select opername,mm from xlog order by xid"));
        QStringList lines;
        for (; !log.eof(); log.next())
            lines << log.str(0) + u':' + log.str(1);
        QCOMPARE(lines, QStringList({"王五:作废单据:零售单[000001]", "王五:审核单据:入库单[000001]", "王五:弃审单据:入库单[000001]",
                                     "王五:作废单据:入库单[000001]", "王五:红冲单据:销售单[000001]", "chief:作废单据:其它收入单[000001]"}));
    }
};

// The engine tests create no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
