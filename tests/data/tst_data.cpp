/*
 * Tests the data layer with QtTest as a process without a GUI. Most functions are data-driven:
 * their _data slot adds one row per engine, and ZOVA_OPEN_BOOKS opens a fresh copy of the template
 * books. Each case therefore runs on SQLite, and on PostgreSQL too when a server is configured.
 * The cases cover the schema and its upgrade, fixed rows, parameter binding, transactions, saving
 * a RowSet, loading system parameters, and the CLI's init and check words, which run as child
 * processes. The statistics and startup cases open SQLite books themselves. rowSetModel, textCodes
 * and namedParamTranslation use no database.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "data/bulkrows.h"
#include "data/db.h"
#include "data/password.h"
#include "data/rowset.h"
#include "data/schema.h"
#include "data/textcodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace zova;

namespace {
} // namespace

// Each private slot is a test function; QtTest runs each slot named X_data first to build X's
// rows.
class TestData : public QObject {
    Q_OBJECT
private slots:
    void schemaShape_data() { test::AddEngineRows(); }
    void schemaShape()
    {
        ZOVA_OPEN_BOOKS();
        QCOMPARE(SchemaTables().size(), 32);
        QCOMPARE(db().tables().size(), 33);  // and the stored opening of the cost calculation
        QVERIFY(CostCarryPresent(db()));
        QVERIFY2(CheckSchema(db()).isEmpty(), qPrintable(CheckSchema(db()).join(u'\n')));
        // archives take a live row as it stands
        for (const char* pair : {"djm:djm11", "djd:djd11", "djmfee:djmfee11"}) {
            // Splits a pair such as djm:djm11 into the live table and its archive. The column
            // lists are compared in order, which upgradeOlderBooks relies on when it copies a row
            // with select *.
            const QStringList t = QString::fromLatin1(pair).split(u':');
            QCOMPARE(db().columns(t[1]), db().columns(t[0]));
        }
        QVERIFY(db().columns(QStringLiteral("goods")).contains(QStringLiteral("grade")));
        QVERIFY(db().columns(QStringLiteral("djd11")).contains(QStringLiteral("sh_qspsn")));
    }

    // Books of an earlier version, without the columns appended since: "check" names what is
    // missing without changing anything, opening the books adds the columns at the ends of the
    // live and archive tables alike and fills them as the documents stand, and opening them
    // again changes nothing.
    void upgradeOlderBooks_data() { test::AddEngineRows(); }
    void upgradeOlderBooks()
    {
        ZOVA_OPEN_BOOKS();
        // Takes away the schema parts that an upgrade must put back, starting with this index.
        db().exec(QStringLiteral("drop index ix_djm_hc"));
        // nor the stored opening of the cost calculation with its triggers
        if (db().engine() == DbEngine::Postgres) {
            // cascade also drops the triggers that depend on the function.
            db().exec(QStringLiteral("drop function cbqc_stale() cascade"));
        } else {
            // The trigger names are collected first and dropped after the read loop has finished,
            // so no drop runs while sqlite_master is being read.
            QStringList triggers;
            for (Query q = db().query(QStringLiteral("select name from sqlite_master where type='trigger'")); !q.eof(); q.next())
                triggers << q.str(0);
            for (const QString& t : triggers)
                db().exec(QStringLiteral("drop trigger %1").arg(t));
        }
        db().exec(QStringLiteral("drop table cbqc"));
        // The same two columns are dropped from the live table and its archive.
        for (const char* t : {"djm", "djm11"})
            for (const char* c : {"hc_pid", "kc_posted"})
                db().exec(QStringLiteral("alter table %1 drop column %2").arg(QLatin1String(t), QLatin1String(c)));
        const QStringList missing{QStringLiteral("表 djm 缺少列 hc_pid,kc_posted（打开账套时会自动补上）"),
                                  QStringLiteral("表 djm11 缺少列 hc_pid,kc_posted（打开账套时会自动补上）")};
        // Only the missing columns appear in the list: the dropped index, triggers and cbqc table
        // are not reported by CheckSchema.
        QCOMPARE(CheckSchema(db()), missing);
        // receipts waited for verification: only the verified one is in the stock
        db().exec(QStringLiteral("update params set pvalue='1' where pid=32"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,verified) values(1,'101','000001',2),(2,'101','000002',1),"
                                 "(3,'102','000001',null),(4,'201','000001',null),(5,'401','000001',null)"));
        db().exec(QStringLiteral("insert into djm11(pid,djtype,djno) values(6,'201','000002')"));
        // Only an SQLite file can be passed here by its path.
        if (db().engine() == DbEngine::Sqlite) {
            const QString books = db().config().path;
            test::ProgramResult r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), books});
            QCOMPARE(r.code, 1);
            QCOMPARE(r.out.trimmed().split(u'\n'), missing);
            QCOMPARE(db().columns(QStringLiteral("djm")).size(), 44);
        }
        // The upgrade returns one line per change it made.
        const QStringList upgraded = UpgradeSchema(db());
        QCOMPARE(upgraded.size(), 6);
        QVERIFY(upgraded.contains(QStringLiteral("表 djm 增加索引 ix_djm_hc")));
        QVERIFY(CostCarryPresent(db()));
        QVERIFY2(CheckSchema(db()).isEmpty(), qPrintable(CheckSchema(db()).join(u'\n')));
        QStringList posted;
        for (Query q = db().query(QStringLiteral("select pid,kc_posted,hc_pid from djm order by pid")); !q.eof(); q.next())
            posted << QStringLiteral("%1:%2%3").arg(q.str(0), q.str(1), q.value(2).isNull() ? QString() : QStringLiteral("!"));
        QCOMPARE(posted.join(u' '), QStringLiteral("1:1 2:0 3:0 4:1 5:1"));
        // The archived 201 row gets kc_posted 0, while the live 201 row (pid 4) gets 1.
        QCOMPARE(test::Count(QStringLiteral("select kc_posted from djm11")), 0LL);
        // A second upgrade finds nothing to do.
        QVERIFY(UpgradeSchema(db()).isEmpty());
        // Works only because the archive now has the live table's columns in the same order.
        db().exec(QStringLiteral("insert into djm11 select * from djm where pid=4"));
        if (db().engine() == DbEngine::Sqlite)
            QCOMPARE(test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), db().config().path}).code, 0);
    }

    void fixedRows_data() { test::AddEngineRows(); }
    void fixedRows()
    {
        ZOVA_OPEN_BOOKS();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djparams where maxno=0")), 14LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djparams where djtype='602'")), 0LL);
        Query op = db().query(QStringLiteral("select * from operator where operno='001'"));
        QVERIFY(!op.eof());
        QCOMPARE(op.str("opername"), QStringLiteral("chief"));
        QCOMPARE(op.str("operlevel"), QStringLiteral("管理员"));
        // The stored value is a password hash, and it matches the empty password.
        QVERIFY(IsPasswordHash(op.str("pwd")));
        QVERIFY(PasswordMatches(op.str("pwd"), QString()));
        QCOMPARE(db().scalar(QStringLiteral("select sitename from sites where siteno='001'")).isNull(), false);
        QCOMPARE(db().scalar(QStringLiteral("select frmname from roles where roleid=1101")).toString(), QStringLiteral("TfrmDjCg"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from roles2 where roleid=1101 and roleid2 in (11,12)")), 2LL);
        // every entry sits on one of the tabs 10 to 18 and opens in one of the two ways
        QCOMPARE(test::Count(QStringLiteral("select count(*) from roles where pid<10 or pid>18 or showtype not in ('0','1')")), 0LL);
        for (int tab = 10; tab <= 18; ++tab)
            QVERIFY2(test::Count(QStringLiteral("select count(*) from roles where pid=:p"), {{"p", tab}}) > 0, qPrintable(QString::number(tab)));
        // the shortcut entries
        QCOMPARE(test::Count(QStringLiteral("select count(*) from roles where roleid in (1101,1201,1203,1301,1302)")), 5LL);
        QCOMPARE(GetParam(18), QStringLiteral("晴鹭家电"));
    }

    void flagsAreZeroOrOne_data() { test::AddEngineRows(); }
    void flagsAreZeroOrOne()
    {
        ZOVA_OPEN_BOOKS();
        // A bound C++ bool must be stored as 1 to be counted by isbad=1 on both engines.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,isbad) values(1,'601','000001',:b)"), {{"b", true}});
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno) values(2,'601','000002')"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where isbad=1")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where isbad=0")), 1LL); // the default
        // A value other than 0 or 1 is rejected by the books with a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(QStringLiteral("update djm set isbad=-1 where pid=2")));
    }

    void namedParameters_data() { test::AddEngineRows(); }
    void namedParameters()
    {
        ZOVA_OPEN_BOOKS();
        // The value holds a single quote, double quotes and :x. Because it is bound, none of these
        // can be read as SQL or as a parameter.
        const QString name = QStringLiteral("O'Brien 的 \"冰箱\" :x");
        db().exec(QStringLiteral("insert into goods(spno,spname,inprice,xsprice) values(:spno,:name,:p,:p)"),
                  {{"spno", "0101001"}, {"name", name}, {"p", 12.5}});
        // The :y inside the quoted literal x:y must not be taken as a parameter.
        Query q = db().query(QStringLiteral("select * from goods where spname=:name and spno<>'x:y'"), {{"name", name}});
        QVERIFY(!q.eof());
        QCOMPARE(q.str("spname"), name);
        QCOMPARE(q.num("xsprice"), 12.5);
        QCOMPARE(q.num("lprice1"), 0.0);        // numeric NULL reads 0
        QCOMPARE(q.str("barcode"), QString());  // text NULL reads empty
        QVERIFY(q.value("barcode").isNull());
        q.next();
        QVERIFY(q.eof());
        // an aggregate over no rows reads as 0
        Query m = db().query(QStringLiteral("select max(pid) as m from djm"));
        QCOMPARE(m.num("m"), 0.0);
        // A named parameter with no value throws instead of running.
        QVERIFY_THROWS_EXCEPTION(DbError, db().query(QStringLiteral("select * from goods where spno=:missing")));
        // dates travel as text on both engines
        db().exec(QStringLiteral("insert into djm(pid,djtype,djdate) values(7,'201',:d)"), {{"d", QDate(2026, 3, 9)}});
        // between works on text, so this passes only if the stored text sorts in date order on
        // both engines.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where djdate between :a and :b"),
                       {{"a", QDate(2026, 3, 1)}, {"b", QDate(2026, 3, 31)}}),
                 1LL);
    }

    void statementsInsideReads_data() { test::AddEngineRows(); }
    /// A loop over the rows of a query may run other statements on the books (reads, writes, a
    /// kept statement of the same text) and still sees every row.
    void statementsInsideReads()
    {
        ZOVA_OPEN_BOOKS();
        for (int p = 1; p <= 5; ++p)
            db().exec(QStringLiteral("insert into djm(pid,djtype,mm) values(:p,'201','')"), {{"p", p}});
        const QString read = QStringLiteral("select pid from djm where pid>=:a order by pid");
        QList<qint64> seen;
        // The reads, writes and inner queries all run inside one transaction on the same
        // connection.
        Transaction tx(db());
        for (Query q = db().query(read, {{"a", 1}}); !q.eof(); q.next()) {
            seen << q.integer(0);
            db().exec(QStringLiteral("update djm set mm=:m where pid=:p"), {{"m", QStringLiteral("看过")}, {"p", q.integer(0)}});
            // The pids are 1 to 5 with no gaps, so the count of pids up to p equals p (for
            // example, 3 for p=3).
            QCOMPARE(db().scalar(QStringLiteral("select count(*) from djm where pid<=:p"), {{"p", q.integer(0)}}).toLongLong(), q.integer(0));
            // A second query with the same text as the outer one starts its own read at p, without
            // disturbing the outer loop.
            QCOMPARE(db().query(read, {{"a", q.integer(0)}}).integer(0), q.integer(0));
        }
        tx.commit();
        QCOMPARE(seen, QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where mm='看过'")), 5LL);
    }

    // Books of some size keep statistics for the query planner, so a month of a year's documents
    // is read through the index of their dates: none below a thousand document lines, gathered
    // at the opening that finds a thousand, again once the lines have doubled since.
    void statisticsOfLargerBooks()
    {
        // SQLite only, because the planner statistics are read from sqlite_stat1.
        test::OpenFreshBooks(DbEngine::Sqlite);
        const DbConfig books = db().config();
        {
            // a year of documents of three types, a hundred a month
            Transaction tx(db());
            for (int p = 1; p <= 1200; ++p)
                db().exec(QStringLiteral("insert into djm(pid,djtype,djdate) values(:p,:t,:d)"),
                          {{"p", p}, {"t", QStringList{"101", "201", "601"}[p % 3]}, {"d", DateText(QDate(2025, 1 + (p - 1) / 100, 1 + p % 28))}});
            tx.commit();
        }
        int lines = 0;
        const auto linesUpTo = [&](int n) {
            Transaction tx(db());
            // Inserts pids lines+1 to n. The loop ends with lines at n+1, so the decrement leaves
            // lines equal to n, the pid the next call starts after.
            for (++lines; lines <= n; ++lines)
                db().exec(QStringLiteral("insert into djd(pid,xh,spno) values(:p,1,'A')"), {{"p", lines}});
            --lines;
            tx.commit();
        };
        // the rows of the document lines when their statistics were gathered, 0 without
        const auto reopened = [&]() -> qint64 {
            db().open(books);
            // sqlite_stat1 exists only after statistics have been gathered at least once.
            if (test::Count(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")) == 0)
                return 0;
            qint64 rows = 0;
            for (Query q = db().query(QStringLiteral("select stat from sqlite_stat1 where tbl='djd'")); !q.eof(); q.next())
                rows = std::max(rows, q.str(0).section(u' ', 0, 0).toLongLong());
            return rows;
        };
        const auto monthPlan = [] {
            QStringList plan;
            for (Query q = db().query(QStringLiteral("explain query plan select pid from djm where djtype='201' and djdate>=:s and djdate<=:e"),
                                      {{"s", QStringLiteral("2025-03-01")}, {"e", QStringLiteral("2025-03-31")}});
                 !q.eof(); q.next())
                plan << q.str(3);
            return plan.join(u';');
        };
        linesUpTo(999);
        // At 999 lines, below the threshold of a thousand, no statistics exist.
        QCOMPARE(reopened(), 0LL);
        linesUpTo(1000);
        QCOMPARE(reopened(), 1000LL);
        QVERIFY2(monthPlan().contains(QLatin1String("ix_djm_date")), qPrintable(monthPlan()));
        linesUpTo(1999);
        // 1999 lines is still below twice the 1000 counted at the last gathering, so the old
        // figure stays.
        QCOMPARE(reopened(), 1000LL);
        linesUpTo(2000);
        QVERIFY(reopened() > 1000); // gathered again (from a sample, so the count is an estimate)
    }

    void transactions_data() { test::AddEngineRows(); }
    void transactions()
    {
        ZOVA_OPEN_BOOKS();
        {
            Transaction tx(db());
            db().exec(QStringLiteral("insert into brand(brandno,brandname) values('01','海尔')"));
            {
                Transaction inner(db()); // joins the outer one
                db().exec(QStringLiteral("insert into brand(brandno,brandname) values('02','美的')"));
                // Committing the inner transaction does not commit the outer one, which still
                // decides for both rows.
                inner.commit();
            }
            // no commit: both rows go
        }
        // The outer transaction was destroyed without a commit, so it rolled back.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from brand")), 0LL);
        {
            Transaction tx(db());
            db().exec(QStringLiteral("insert into brand(brandno,brandname) values('01','海尔')"));
            tx.commit();
        }
        QCOMPARE(test::Count(QStringLiteral("select count(*) from brand")), 1LL);
        QVERIFY(!db().inTransaction());
    }

    void autonumberRestart_data() { test::AddEngineRows(); }
    void autonumberRestart()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("chief"));
        WriteLog(QStringLiteral("一"));
        WriteLog(QStringLiteral("二"));
        // Two log lines give xid 1 and 2.
        QCOMPARE(test::Count(QStringLiteral("select max(xid) from xlog")), 2LL);
        db().exec(QStringLiteral("delete from xlog"));
        // After the delete and restart, the next line gets xid 1 again rather than 3.
        db().restartAutonumber(QStringLiteral("xlog"), QStringLiteral("xid"));
        WriteLog(QStringLiteral("三"));
        Query q = db().query(QStringLiteral("select * from xlog"));
        QCOMPARE(q.integer("xid"), 1LL);
        QCOMPARE(q.str("opername"), QStringLiteral("chief"));
        QCOMPARE(q.str("mm"), QStringLiteral("三"));
        QVERIFY(TextToDateTime(q.str("dt")).isValid());
        QCOMPARE(q.str("dt").size(), 19);
    }

    void params_data() { test::AddEngineRows(); }
    void params()
    {
        ZOVA_OPEN_BOOKS();
        SetParam(18, QStringLiteral("张三's 电器"));
        QCOMPARE(GetParam(18), QStringLiteral("张三's 电器"));
        SetParam(99, QStringLiteral("x")); // no row: nothing is created
        QCOMPARE(GetParam(99), QString());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from params where pid=99")), 0LL);
    }

    void rowSetCommits_data() { test::AddEngineRows(); }
    void rowSetCommits()
    {
        ZOVA_OPEN_BOOKS();
        for (int xh = 1; xh <= 3; ++xh)
            db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(5,:xh,:sp,1)"), {{"xh", xh}, {"sp", QStringLiteral("A%1").arg(xh)}});
        RowSet rs;
        // extra is a computed column that djd does not have; saving below still succeeds with it
        // loaded.
        rs.load(db(), QStringLiteral("select djd.*, 'look-up' as extra from djd where pid=:pid order by xh"), {{"pid", 5}});
        QCOMPARE(rs.rowCount(), 3);
        rs.setValue(0, QStringLiteral("sl"), 4.5);           // changed
        rs.remove(1);                                         // deleted
        const int n = rs.append();                            // new
        rs.setValue(n, QStringLiteral("pid"), 5);
        rs.setValue(n, QStringLiteral("xh"), 2);              // takes the deleted line's key
        rs.setValue(n, QStringLiteral("spno"), QStringLiteral("B"));
        QVERIFY(rs.isDirty());
        {
            Transaction tx(db());
            // pid and xh are the key used to find the changed and deleted rows in djd.
            rs.applyTo(db(), QStringLiteral("djd"), {QStringLiteral("pid"), QStringLiteral("xh")});
            tx.commit();
        }
        rs.acceptChanges();
        QVERIFY(!rs.isDirty());
        Query q = db().query(QStringLiteral("select xh,spno,sl from djd where pid=5 order by xh"));
        QStringList got;
        for (; !q.eof(); q.next())
            got << QStringLiteral("%1:%2:%3").arg(q.integer(0)).arg(q.str(1)).arg(q.num(2));
        // Row 1 has its new quantity, row 2 is replaced by B whose unset sl reads 0, and row 3 is
        // untouched.
        QCOMPARE(got, QStringList({"1:A1:4.5", "2:B:0", "3:A3:1"}));
    }

    void rowSetRollsBack_data() { test::AddEngineRows(); }
    void rowSetRollsBack()
    {
        ZOVA_OPEN_BOOKS();
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(5,1,'A',1)"));
        RowSet rs;
        rs.load(db(), QStringLiteral("select * from djd where pid=5"));
        rs.setValue(0, QStringLiteral("sl"), 9);
        // Both new rows use key (5,2) so that the second insert fails.
        for (int i = 0; i < 2; ++i) { // the second new line repeats the key: the batch fails
            const int r = rs.append();
            rs.setValue(r, QStringLiteral("pid"), 5);
            rs.setValue(r, QStringLiteral("xh"), 2);
        }
        bool failed = false;
        try {
            Transaction tx(db());
            rs.applyTo(db(), QStringLiteral("djd"), {QStringLiteral("pid"), QStringLiteral("xh")});
            tx.commit();
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(!db().inTransaction());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 1LL);
        // The change of sl to 9, made earlier in the same batch, was undone with the failed
        // insert.
        QCOMPARE(db().scalar(QStringLiteral("select sl from djd")).toDouble(), 1.0);
        QVERIFY(rs.isDirty()); // still pending: the clerk may mend and save again
        // Rows 1 and 2 are the two new rows. Removing index 2 drops the duplicate, so the retry
        // adds one row for a total of 2.
        rs.remove(2);
        {
            Transaction tx(db());
            rs.applyTo(db(), QStringLiteral("djd"), {QStringLiteral("pid"), QStringLiteral("xh")});
            tx.commit();
        }
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 2LL);
    }

    void rowSetModel()
    {
        // A RowSet built from column names alone, with no database behind it.
        RowSet rs(QStringList{"spno", "sl"});
        for (double v : {3.0, 1.0, 2.0}) {
            const int r = rs.append();
            rs.setValue(r, QStringLiteral("spno"), QStringLiteral("S%1").arg(v));
            rs.setValue(r, QStringLiteral("sl"), v);
        }
        RowSetModel m(&rs);
        // The display order puts sl in model column 0, so the headers and indexes below follow
        // that order.
        m.setDisplayColumns({"sl", "spno"}, {"数量", "编码"});
        QCOMPARE(m.columnCount(), 2);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("数量"));
        // Sorts ascending on sl (values 3, 1, 2), so the first row shows S1.
        m.sort(0);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("S1"));
        // A new model starts read-only, so nothing is editable until setReadOnly(false) and
        // setEditable are called.
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        m.setReadOnly(false);
        m.setEditable({"sl"});
        QVERIFY(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(m.setData(m.index(2, 0), 7.0));
        // The write through model row 2 lands in row 2 of the RowSet, so sorting has reordered the
        // RowSet's own rows.
        QCOMPARE(rs.num(2, QStringLiteral("sl")), 7.0);
    }

    // numbers stay those first given while the table grows past its first size many times;
    // NULL is apart from the empty text only when asked for
    void textCodes()
    {
        TextCodes codes;
        // Codes are handed out in order of first sight from 0, so the empty text gets 0 and the
        // list index is the expected code.
        QList<QByteArray> texts{"", "冰箱BCD-216", "0101"};
        for (int i = 0; i < 5000; ++i)
            texts << QByteArray::number(i * 7919) + (i % 3 ? "" : "彩电");
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(codes.of(texts[i]), i);
        // Asking again, in reverse order, returns the same codes and adds no entries.
        for (int i = texts.size() - 1; i >= 0; --i) {
            QCOMPARE(codes.of(texts[i]), i);
            QCOMPARE(codes.find(texts[i]), i);
            QCOMPARE(codes.name(i), QString::fromUtf8(texts[i]));
        }
        QCOMPARE(codes.find("不存在"), -1);
        // With the null flag, the empty text is looked up as NULL, which has no code yet.
        QCOMPARE(codes.find("", true), -1);
        // NULL gets the next free code, 5003, after all the texts.
        const int null = codes.of(QByteArrayView(), true);
        QCOMPARE(null, int(texts.size()));
        QVERIFY(codes.isNull(null) && !codes.isNull(0));
        // Without the flag, an empty view is the empty text, code 0.
        QCOMPARE(codes.of(QByteArrayView()), 0);
        QCOMPARE(codes.size(), int(texts.size()) + 1);
    }

    void namedParamTranslation()
    {
        QStringList names;
        // Colons inside single or double quotes and the :: cast stay as they are. Each parameter
        // use becomes ? and is listed in order, so a appears twice.
        const QString out = TranslateNamedParams(QStringLiteral("select ':a', x::text, \":b\" from t where a=:a and b=:b_2 and c=:a"), &names);
        QCOMPARE(out, QStringLiteral("select ':a', x::text, \":b\" from t where a=? and b=? and c=?"));
        QCOMPARE(names, QStringList({"a", "b_2", "a"}));
    }

    void startupFailures()
    {
        // a missing file is an error with the engine's message, and no file appears
        test::OpenFreshBooks(DbEngine::Sqlite);
        Db::main().close();
        QDir(AppDir()).mkpath(QStringLiteral("data"));
        const QString path = AppPath(QStringLiteral("data/devari.mdb"));
        QFile::remove(path);
        const QString msg = ConnectMainDb();
        // The prefix and the closing bracket are 10 characters together, so a size above 10 means
        // the engine's message between them is not empty.
        QVERIFY2(msg.startsWith(QStringLiteral("连接数据库库失败(")) && msg.endsWith(u')') && msg.size() > 10, qPrintable(msg));
        QVERIFY(!QFile::exists(path));
        // a file that is not a database
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a database at all, just some text...........................................");
        junk.close();
        QVERIFY(ConnectMainDb().startsWith(QStringLiteral("连接数据库库失败(")));
        QFile::remove(path);
        // A fresh copy at the expected path connects, and the empty string means success.
        QVERIFY(QFile::copy(test::FreshSqliteFile(), path));
        QCOMPARE(ConnectMainDb(), QString());
    }

    void loadSystemParams_data() { test::AddEngineRows(); }
    void loadSystemParams()
    {
        ZOVA_OPEN_BOOKS();
        ScriptedPrompt prompt;
        // Prompts raised by LoadSystemParams go to the scripted prompt while scope lives.
        PromptScope scope(&prompt);
        QVERIFY(LoadSystemParams());
        QCOMPARE(SystemParams.BuyerTypeLen, 2);
        QCOMPARE(SystemParams.GoodsLevelLen[3], 3);
        QCOMPARE(SystemParams.DocNoWidth, 6);
        QCOMPARE(SystemParams.MaxDiscount, 100.0);
        QCOMPARE(SystemParams.EditAfterSave, 1);
        QVERIFY(prompt.entries().isEmpty());

        // a strict switch with bad text stops the loading there
        SetParam(28, QStringLiteral("是"));
        QVERIFY(!LoadSystemParams());
        QCOMPARE(prompt.entries().size(), 1);
        QCOMPARE(prompt.last(), QStringLiteral("'是' 不是有效的整数值"));
        QCOMPARE(SystemParams.StrictPrepay, 0);
        // It was 1 before, so the fields after the failing one are left at 0 rather than at their
        // earlier values.
        QCOMPARE(SystemParams.EditAfterSave, 0);
        QCOMPARE(SystemParams.CostMethod, 0);
        QCOMPARE(SystemParams.MaxDiscount, 100.0); // loaded before the failure

        // an empty params table: the error for pid 15, lengths read as 0
        prompt.clear();
        db().exec(QStringLiteral("delete from params"));
        QVERIFY(!LoadSystemParams());
        QCOMPARE(prompt.entries().size(), 1);
        // The failure is reported once, with the error caption.
        QCOMPARE(prompt.entries().first().caption, QStringLiteral("错误"));
        QCOMPARE(SystemParams.BuyerTypeLen, 0);
        QCOMPARE(SystemParams.GoodsLevelLen[1], 0);
        QCOMPARE(SystemParams.DocNoWidth, 0);
        QCOMPARE(SystemParams.SiteLimit, 0);
        QCOMPARE(SystemParams.VerifyReceipts, 0);
    }

    void cliInitOnServer()
    {
        if (!test::PostgresAvailable())
            QSKIP("PostgreSQL 未启动");
        // The process id keeps this database apart from those of other test runs.
        const QString name = QStringLiteral("zova_init_%1").arg(QCoreApplication::applicationPid());
        const QString host = qEnvironmentVariable("ZOVA_TEST_PGHOST", QStringLiteral("127.0.0.1"));
        const QString port = qEnvironmentVariable("ZOVA_TEST_PGPORT");
        const QString user = qEnvironmentVariable("ZOVA_TEST_PGUSER", QStringLiteral("postgres"));
        {
            Db admin;
            DbConfig c;
            c.engine = DbEngine::Postgres;
            c.host = host;
            c.port = port.toInt();
            c.user = user;
            c.database = QStringLiteral("postgres");
            admin.open(c);
            admin.exec(QStringLiteral("drop database if exists %1").arg(name));
            admin.exec(QStringLiteral("create database %1").arg(name));
        }
        // The same address form as BooksArg, built here from the environment.
        const QString url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host, port, name);
        test::ProgramResult r = test::RunCli({QStringLiteral("init"), url});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), url});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        r = test::RunCli({QStringLiteral("init"), url}); // tables there: never overwritten
        QCOMPARE(r.code, 1);

        // the program finds the server through zova.ini
        test::OpenFreshBooks(DbEngine::Sqlite);
        Db::main().close();
        // These settings go to the test's zova.ini, and ConnectMainDb reads them from there to
        // reach the server.
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Engine"), QStringLiteral("postgresql"));
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Host"), host);
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Port"), port);
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Name"), name);
        WriteIniString(QStringLiteral("Database"), QStringLiteral("User"), user);
        QCOMPARE(ConnectMainDb(), QString());
        QCOMPARE(Db::main().engine(), DbEngine::Postgres);
        QCOMPARE(GetParam(18), QStringLiteral("晴鹭家电"));
        Db::main().close();
    }

    void cliInitAndCheck()
    {
        // Neither folder exists yet, and one has a non-ASCII name, so init must create them.
        const QString path = QDir(test::ScratchDir()).filePath(QStringLiteral("cli/新建/devari.mdb"));
        test::ProgramResult r = test::RunCli({QStringLiteral("init"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(path));
        // Apart from the books, no file with .new added to the path remains.
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
        r = test::RunCli({QStringLiteral("init"), path});
        QCOMPARE(r.code, 1); // never overwrites books
        r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), path});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        r = test::RunCli({QStringLiteral("--db"), path, QStringLiteral("check")}); // options before the words
        QCOMPARE(r.code, 0);
        {
            Db d;
            DbConfig c;
            c.path = path;
            d.open(c);
            d.exec(QStringLiteral("alter table goods drop column grade"));
            d.exec(QStringLiteral("delete from roles where roleid=1101"));
            // Writes the WAL changes back into the main file before the CLI opens it in another
            // process.
            d.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        }
        r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), path});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("goods")), qPrintable(r.out));
        r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), path + QStringLiteral(".missing")});
        QCOMPARE(r.code, 1);
        // The connection error goes to standard error, and no file is created for the missing
        // path.
        QVERIFY(r.err.startsWith(QStringLiteral("连接数据库库失败(")));
        QVERIFY(!QFile::exists(path + QStringLiteral(".missing")));
        // An unknown word and no arguments at all both end with code 2, unlike the code 1 that
        // check gives for differences.
        QCOMPARE(test::RunCli({QStringLiteral("frobnicate")}).code, 2);
        QCOMPARE(test::RunCli({}).code, 2);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application created.
QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
