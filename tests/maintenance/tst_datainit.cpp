/*
 * Exercises the maintenance actions that empty, move and back up a set of books: data
 * initialisation, migration to a PostgreSQL server, and server dump and restore, each through its
 * class, its window and the zova-cli command. Every test first opens fresh books, fills them with
 * fillBooks, runs one action, then checks table contents by counting rows. A ScriptedPrompt is
 * installed before each test and removed after it, so every question and message goes to it. The
 * test can script yes answers to the questions and read the messages back. Tests that need a
 * PostgreSQL server skip those steps when none is available.
 */
#include "common/cli.h"
#include "common/testdb.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "backupfixtures.h"
#include "data/schema.h"
#include "data/offthread.h"
#include "maintenance/datainit.h"
#include "maintenance/frmbackup2.h"
#include "maintenance/frminit.h"
#include "maintenance/migrate.h"
#include "maintenance/serverbackup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace zova;
using namespace zova::test;

namespace {

/// One row in every table that initialisation empties or resets, two in those with automatic ids.
void fillBooks(Db& d = db())
{
    // Every statement targets the currently open books unless another Db is passed. The ids in
    // xlog, cbcalc and skmx come out as 1 and 2, so later checks can see whether numbering
    // restarts or carries on.
    const QStringList sql = {
        "insert into djm(pid,djtype,djno,djdate,siteno,hjje) values(1,'201','0001','2024-01-05','001',100)",
        "insert into djd(pid,xh,spno,sl,je) values(1,1,'G1',2,100)",
        "insert into djm11(pid,djtype,djno,djdate) values(2,'201','0002','2024-01-06')",
        "insert into djd11(pid,xh,spno,sl) values(2,1,'G1',1)",
        "insert into djmfee(pid,djtype,djno,djdate,skje) values(3,'701','0001','2024-01-07',50)",
        "insert into djmfee11(pid,djtype,djno,djdate,skje) values(4,'702','0001','2024-01-07',20)",
        "insert into bala(ckno,spno,qcsl,xssl) values('01','G1',10,2)",
        "insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2024,1,'2024-01-01','2024-01-31','1','1')",
        "insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2024,2,'2024-02-01','2024-02-29','1','0')",
        "update djparams set maxno=7",
        "insert into goods(spno,spname,cbsl,cbje,inprice) values('G1','冰箱',5,500,90)",
        "insert into brand(brandno,brandname) values('B1','海')",
        "insert into buyertype(buyertype,typename) values('01','批发')",
        "insert into buyer(buyerno,buyername,qcje,qcfl,hjje,hjfl,zkd) values('C1','客户',10,1,20,2,0.9)",
        "insert into sellertype(sellertype,typename) values('01','厂家')",
        "insert into seller(sellerno,sellername,qcje,qcfl,hjje,hjfl) values('S1','厂商',30,3,40,4)",
        "insert into depart(bmno,bmname) values('01','门市')",
        "insert into person(psno,psname,bmno) values('P1','张三','01')",
        "insert into fptype(fptype,typename) values('01','普通')",
        "insert into jstype(jstype,typename) values('01','现金')",
        "insert into store(ckno,ckname) values('01','总库')",
        "insert into operator(operno,opername,operlevel,siteno,pwd) select '102','小张','操作员','002',pwd from operator where operno='001'",
        "insert into rolelist(opername,roleid) values('小张',1001)",
        "insert into rolelist2(opername,roleid,roleid2) values('小张',1101,11)",
        "insert into sites(siteno,sitename) values('002','东门店')",
        "insert into sitefs(siteno,fsno) values('001','002')",
        "insert into xlog(dt,opername,mm) values('2024-01-05 10:00:00','chief','新增')",
        "insert into xlog(dt,opername,mm) values('2024-01-05 10:01:00','chief','修改')",
        "insert into skmx(pid,djtype,skdate,skje) values(1,'201','2024-01-05',10)",
        "insert into skmx(pid,djtype,skdate,skje) values(1,'201','2024-01-06',5)",
    };
    // The operator insert copies the password of operator '001', so it adds a row only when fresh
    // books already hold that operator; the tests then expect 2 operators.
    for (const QString& s : sql)
        d.exec(s);
}

/// The tables each optional box empties (besides the documents, which always go).
const QList<QStringList>& emptiedBy()
{
    // The position in this list is the box index passed to DataInit::Run, and eachBox compares
    // each position with the box under test. Position 0 is empty because the documents box empties
    // only the document tables, which every run clears.
    static const QList<QStringList> t = {
        {}, {"goods"}, {"brand"}, {"buyer", "buyertype"}, {"seller", "sellertype"}, {"person", "depart"},
        {"fptype"}, {"jstype"}, {"store"}, {"rolelist"}, {"sitefs"},
    };
    return t;
}

} // namespace

// Holds the ScriptedPrompt that init installs as the global prompt, so each test sees only its own
// questions and messages. A question is refused unless the test first calls prompt.answer(true).
class TestDataInit : public QObject {
    Q_OBJECT

    ScriptedPrompt prompt;

private slots:
    void init()
    {
        Prompt::install(&prompt);
        prompt.clear();
    }
    // Uninstalls the prompt so no later code keeps a pointer to this member.
    void cleanup() { Prompt::install(nullptr); }

    // Gives one row per engine and per entry of DataInit::Parts, so adding a part to DataInit also
    // adds a test row.
    void eachBox_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("box");
        for (DbEngine e : Engines())
            for (int box = 0; box < DataInit::Parts().size(); ++box)
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", qPrintable(DataInit::Parts()[box].option))
                    << int(e) << box;
    }
    void eachBox()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, box);
        fillBooks();
        // The roles count is read before the run because no box names roles, and the run must
        // leave it unchanged.
        const qint64 roles = Count(QStringLiteral("select count(*) from roles"));
        prompt.answer(true);
        // Box 0 is the always-checked documents box, so it is sent as an empty list rather than as
        // {0}.
        QCOMPARE(DataInit::Run(box ? QList<int>{box} : QList<int>{}), ActionOutcome::Done);
        // Exactly two messages must appear, the confirmation question and the success notice; a
        // third message would fail this check.
        QCOMPARE(prompt.texts(), (QStringList{QStringLiteral("数据删除后将不可恢复，继续吗？"), QStringLiteral("删除成功")}));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("成功"));

        // These tables are emptied whichever box is chosen.
        for (const char* t : {"djm", "djd", "djm11", "djd11", "djmfee", "djmfee11", "bala", "cbcalc", "xlog", "skmx"})
            QVERIFY2(Count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) == 0, t);
        // djparams keeps all 14 of its rows; only the maxno counters go back to 0, so the 7 set in
        // fillBooks is gone.
        QCOMPARE(Count(QStringLiteral("select count(*) from djparams where maxno<>0")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from djparams")), 14);
        // Rows that survive in goods, buyer and seller still lose their cost and balance figures,
        // because those belong to the documents.
        QCOMPARE(Count(QStringLiteral("select count(*) from goods where cbsl<>0 or cbje<>0")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from buyer where qcje<>0 or qcfl<>0 or hjje<>0 or hjfl<>0")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from seller where qcje<>0 or qcfl<>0 or hjje<>0 or hjfl<>0")), 0);
        // what no box names stays
        QCOMPARE(Count(QStringLiteral("select count(*) from roles")), roles);
        QCOMPARE(Count(QStringLiteral("select count(*) from rolelist2")), 1);
        // zkd and inprice are not reset. The fillBooks value is gone only when box 3 or box 1
        // deletes the whole row.
        QCOMPARE(Count(QStringLiteral("select count(*) from buyer where zkd=0.9")), box == 3 ? 0 : 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from goods where inprice=90")), box == 1 ? 0 : 1);
        // For example, with box 4 only seller and sellertype are empty, and each of the other nine
        // lists keeps its single fillBooks row.
        for (int other = 1; other < emptiedBy().size(); ++other)
            for (const QString& t : emptiedBy()[other])
                QVERIFY2(Count(QStringLiteral("select count(*) from %1").arg(t)) == (other == box ? 0 : 1), qPrintable(t));
        // Box 9 removes the added operator '102' but keeps 'chief'. Box 10 removes site '002' but
        // keeps '001'.
        QCOMPARE(Count(QStringLiteral("select count(*) from operator")), box == 9 ? 1 : 2);
        QCOMPARE(Count(QStringLiteral("select count(*) from operator where opername='chief'")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from sites")), box == 10 ? 1 : 2);
        QCOMPARE(Count(QStringLiteral("select count(*) from sites where siteno='001'")), 1);

        // the automatic ids start again at 1
        db().exec(QStringLiteral("insert into xlog(dt,opername,mm) values('2024-02-01 08:00:00','chief','x')"));
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth) values(2024,3)"));
        db().exec(QStringLiteral("insert into skmx(pid,djtype) values(9,'201')"));
        // Each table now holds one row, so this reads that row's id. The value 1 shows the
        // numbering restarted after fillBooks had reached 2.
        QCOMPARE(Count(QStringLiteral("select xid from xlog")), 1);
        QCOMPARE(Count(QStringLiteral("select pid from cbcalc")), 1);
        QCOMPARE(Count(QStringLiteral("select xid from skmx")), 1);
    }

    // No to the question, or a statement that fails, leaves every row where it was.
    void nothingChanges_data() { AddEngineRows(); }
    void nothingChanges()
    {
        ZOVA_OPEN_BOOKS();
        fillBooks();
        // No yes was scripted, so the question is refused. Run returns Declined and asks nothing
        // further.
        QCOMPARE(DataInit::Run({1, 2, 3}), ActionOutcome::Declined);
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("数据删除后将不可恢复，继续吗？")});
        QCOMPARE(Count(QStringLiteral("select count(*) from djm")), 1);

        // cancelled halfway, here or on a thread of its own: rolled back
        for (const WorkRunner& run : {WorkRunner(), WorkRunner(&RunOffThread)}) {
            prompt.answer(true);
            int told = 0;
            // The first progress report passes. The next report with a percentage above 0 throws
            // OperationCancelled, so the cancel lands after some deletes have already run.
            QCOMPARE(DataInit::Run({1, 2, 3}, [&](int percent) {
                         if (++told > 1 && percent > 0)
                             throw OperationCancelled{};
                     }, run),
                     ActionOutcome::Declined);
            QCOMPARE(prompt.last(), QStringLiteral("已取消，数据没有删除"));
            QCOMPARE(Count(QStringLiteral("select count(*) from djm")), 1);
            QCOMPARE(Count(QStringLiteral("select count(*) from goods")), 1);
        }

        // Without store, the statements for box 8 fail after those for the documents and box 1
        // have run.
        db().exec(QStringLiteral("drop table store"));
        prompt.answer(true);
        // The failure is reported with the error caption, and the message starts with the failure
        // text followed by the error detail in brackets.
        QCOMPARE(DataInit::Run({1, 8}), ActionOutcome::Failed);
        QVERIFY2(prompt.last().startsWith(QStringLiteral("删除失败(")), qPrintable(prompt.last()));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("错误"));
        QCOMPARE(Count(QStringLiteral("select count(*) from djm")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from goods")), 1);
        // The rolled-back run must not restart the xlog numbering either: the highest id is still
        // 2, and the next insert gets 3, not 1.
        QCOMPARE(Count(QStringLiteral("select max(xid) from xlog")), 2);
        db().exec(QStringLiteral("insert into xlog(dt,opername,mm) values('2024-02-01 08:00:00','chief','x')"));
        QCOMPARE(Count(QStringLiteral("select max(xid) from xlog")), 3);
    }

    void windowAndCli()
    {
        OpenFreshBooks(DbEngine::Sqlite);
        fillBooks();
        TfrmInit w;
        // The window shows one box per part. The documents box is always checked and cannot be
        // unchecked.
        QCOMPARE(w.boxes().size(), 11);
        QVERIFY(w.boxes()[0]->isChecked() && !w.boxes()[0]->isEnabled());
        // the window says before asking that the opening balances go with the documents
        QCOMPARE(w.boxes()[0]->text(), QStringLiteral("所有单据（含期初余额）"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("lblNote"))->text().contains(QStringLiteral("期初余额也将清空")));
        // Box 2 is brand. Clicking delete with only that box checked empties brand but keeps
        // goods.
        w.boxes()[2]->setChecked(true);
        prompt.answer(true);
        w.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
        QCOMPARE(prompt.last(), QStringLiteral("删除成功"));
        QCOMPARE(Count(QStringLiteral("select count(*) from brand")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from goods")), 1);

        // Fresh books again, so the window's deletions do not affect the command-line checks.
        OpenFreshBooks(DbEngine::Sqlite);
        fillBooks();
        const QString path = db().config().path;
        // CliExit returns 0 on success and 1 when the command is refused or fails, putting the
        // message in err; operator '102' from fillBooks has no permission for this command.
        QString err;
        // an operator without the entry is refused with the main window's words
        QCOMPARE(CliExit({QStringLiteral("init-data"), QStringLiteral("--yes"), QStringLiteral("--operator"), QStringLiteral("102"),
                         QStringLiteral("--db"), path},
                        &err),
                 1);
        QCOMPARE(err, QStringLiteral("无此功能权限"));
        // An unknown option such as --colour gives exit code 2, a usage error, before anything is
        // asked.
        QCOMPARE(CliExit({QStringLiteral("init-data"), QStringLiteral("--colour"), QStringLiteral("--yes"), QStringLiteral("--operator"),
                         QStringLiteral("001"), QStringLiteral("--db"), path},
                        &err),
                 2);
        // Without --yes the command cannot confirm. It exits with 1, err starts with the question
        // text, and no rows are touched.
        QCOMPARE(CliExit({QStringLiteral("init-data"), QStringLiteral("--goods"), QStringLiteral("--operator"), QStringLiteral("001"),
                         QStringLiteral("--db"), path},
                        &err),
                 1);
        QVERIFY(err.startsWith(QStringLiteral("数据删除后将不可恢复，继续吗？")));
        QCOMPARE(Count(QStringLiteral("select count(*) from djm")), 1);
        // Both option boxes apply together with the documents, while brand, which no option named,
        // keeps its row.
        QCOMPARE(CliExit({QStringLiteral("init-data"), QStringLiteral("--goods"), QStringLiteral("--stores"), QStringLiteral("--yes"),
                         QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"), path},
                        &err),
                 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from djm")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from goods")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from store")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from brand")), 1);
    }

    // A set of books moves to an empty server database whole, autonumber positions included.
    void migrateToServer()
    {
        if (!PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        OpenFreshBooks(DbEngine::Sqlite);
        fillBooks();
        // After this delete the highest xid is 1, but the next number stays 3. The check after
        // migration shows the number carries over rather than being rebuilt from the highest row.
        db().exec(QStringLiteral("delete from xlog where xid=2")); // the position is 2, the highest row 1
        // The quotes, the NULL and the 1/3 value must come through unchanged on the server.
        db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,inprice) values('G2','O''Neil \"洗衣机\"',NULL,1.0/3)"));
        const QString path = db().config().path;
        const DbConfig target = EmptyPgDatabase();
        QString err;
        QCOMPARE(CliExit({QStringLiteral("migrate"), QStringLiteral("--from"), path, QStringLiteral("--to"), BooksArg(target)}, &err), 0);

        Db to;
        to.open(target);
        bool equal = false;
        // Compare sets equal only when the figures of both sets of books match. It returns one
        // line per table, as the size check below confirms.
        const QStringList lines = Migration::Compare(Migration::Figures(db()), Migration::Figures(to), &equal);
        QVERIFY(equal);
        QCOMPARE(lines.size(), SchemaTables().size());
        QVERIFY(CheckSchema(to).isEmpty());
        QCOMPARE(to.scalar(QStringLiteral("select spname from goods where spno='G2'")).toString(), QStringLiteral("O'Neil \"洗衣机\""));
        to.exec(QStringLiteral("insert into xlog(dt,opername,mm) values('2024-02-01 08:00:00','chief','x')"));
        QCOMPARE(to.scalar(QStringLiteral("select max(xid) from xlog")).toLongLong(), 3);
        to.exec(QStringLiteral("insert into cbcalc(xyear,xmonth) values(2024,3)"));
        // cbcalc held pids 1 and 2, so the first new row on the server must get 3.
        QCOMPARE(to.scalar(QStringLiteral("select max(pid) from cbcalc")).toLongLong(), 3);

        // the comparison sees a changed amount
        to.exec(QStringLiteral("update djm set hjje=hjje+0.01"));
        // An amount changed by only 0.01 must still make the figures unequal.
        Migration::Compare(Migration::Figures(db()), Migration::Figures(to), &equal);
        QVERIFY(!equal);
        // a database with tables is never written to
        QCOMPARE(CliExit({QStringLiteral("migrate"), QStringLiteral("--from"), path, QStringLiteral("--to"), BooksArg(target)}, &err), 1);
        // A second migration into the now filled target is refused with exit code 1.
        QVERIFY2(err.contains(QStringLiteral("不会覆盖")), qPrintable(err));
    }

    // A database name typed into "数据库名称" stays one value of the connection string.
    void connInfoQuotes()
    {
        DbConfig c;
        c.host = QStringLiteral("10.0.0.5");
        c.port = 5433;
        c.user = QStringLiteral("shop");
        c.database = QStringLiteral("zova");
        // Every value is single-quoted, a connect_timeout of 10 is always added, and an empty name
        // keeps the configured database.
        QCOMPARE(ServerBackup::ConnInfo(c, {}), QStringLiteral("host='10.0.0.5' port='5433' dbname='zova' connect_timeout='10' user='shop'"));
        // A single quote inside the name is escaped with a backslash, so the whole text stays
        // inside the dbname value and adds no host.
        QCOMPARE(ServerBackup::ConnInfo(c, QStringLiteral("x' host='evil")),
                 QStringLiteral("host='10.0.0.5' port='5433' dbname='x\\' host=\\'evil' connect_timeout='10' user='shop'"));
        // A backslash is doubled, so it is read back as one backslash and does not escape the
        // closing quote.
        QCOMPARE(ServerBackup::ConnInfo(c, QStringLiteral("a\\b")), QStringLiteral("host='10.0.0.5' port='5433' dbname='a\\\\b' connect_timeout='10' user='shop'"));
    }

    // pg_dump into a folder, pg_restore into an empty database.
    void serverBackup()
    {
        OpenFreshBooks(DbEngine::Sqlite);
        {
            // The checks for an empty path and for SQLite books need no server, so they run before
            // the skip.
            TfrmBackup2 w;
            w.findChild<QLineEdit*>(QStringLiteral("edtPath"))->clear();
            w.backup();
            QCOMPARE(prompt.last(), QStringLiteral("请填写路径！"));
            w.findChild<QLineEdit*>(QStringLiteral("edtPath"))->setText(ScratchDir());
            w.backup();
            QVERIFY2(prompt.last().startsWith(QStringLiteral("备份失败：数据库备份只用于数据库服务器上的数据")), qPrintable(prompt.last()));
        }
        if (!PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        OpenFreshBooks(DbEngine::Postgres);
        fillBooks();
        const QString folder = QDir(ScratchDir()).filePath(QStringLiteral("dumps"));
        QDir().mkpath(folder);
        TfrmBackup2 w;
        w.findChild<QLineEdit*>(QStringLiteral("edtPath"))->setText(folder);
        w.backup();
        QCOMPARE(prompt.last(), QStringLiteral("备份成功！"));
        const QString name = w.findChild<QLineEdit*>(QStringLiteral("edtName"))->text();
        // The archive name is 14 digits followed by .bak.
        QVERIFY(name.contains(QRegularExpression(QStringLiteral("^\\d{14}\\.bak$"))));
        // Hidden files are counted too, so the folder must hold only the one archive.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // zova-cli backup on server books writes the same kind of archive, and remembers its
        // folder and database in the test's settings, never in those of the build's program
        const QString buildIni = QFileInfo(CliPath()).absoluteDir().filePath(QStringLiteral("zova.ini"));
        // The ini file next to the zova-cli program is recorded, both whether it exists and its
        // contents, so the test can show the command left it alone.
        const bool buildIniThere = QFile::exists(buildIni);
        const QByteArray buildSettings = FileBytes(buildIni);
        // DbName is cleared first, so the later read shows that the backup command itself wrote
        // it.
        WriteIniString(QStringLiteral("System"), QStringLiteral("DbName"), QString());
        QCOMPARE(CliExit({QStringLiteral("backup"), folder, QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"),
                         BooksArg()}),
                 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // The command stored the books' database name in the test's settings, while the file next
        // to the program is unchanged.
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("DbName"), QString()), db().config().database);
        QCOMPARE(QFile::exists(buildIni), buildIniThere);
        QCOMPARE(FileBytes(buildIni), buildSettings);

        const DbConfig target = EmptyPgDatabase();
        QString err;
        const QString file = QDir(folder).filePath(name);
        // Restore without --yes is refused with 1 and leaves the target empty, so the next call
        // can still restore into it.
        QCOMPARE(CliExit({QStringLiteral("restore"), QStringLiteral("--server"), file, QStringLiteral("--db"), BooksArg(target)}, &err), 1);
        QCOMPARE(CliExit({QStringLiteral("restore"), QStringLiteral("--server"), file, QStringLiteral("--yes"), QStringLiteral("--db"), BooksArg(target)}, &err), 0);
        Db to;
        to.open(target);
        bool equal = false;
        Migration::Compare(Migration::Figures(db()), Migration::Figures(to), &equal);
        QVERIFY(equal);
        // not into books that have tables, and not from a file that is no dump
        QCOMPARE(CliExit({QStringLiteral("restore"), QStringLiteral("--server"), file, QStringLiteral("--yes"), QStringLiteral("--db"), BooksArg(target)}, &err), 1);
        // A second restore into the now filled target fails with a message saying it can only
        // restore into an empty database.
        QVERIFY2(err.contains(QStringLiteral("只能恢复到空的数据库")), qPrintable(err));
        const DbConfig another = EmptyPgDatabase();
        // The zova-cli program file is used as input because it exists but is not a server dump.
        // The restore must reject it with exit code 1.
        QCOMPARE(CliExit({QStringLiteral("restore"), QStringLiteral("--server"), zova::test::CliPath(), QStringLiteral("--yes"),
                         QStringLiteral("--db"), BooksArg(another)},
                        &err),
                 1);
        QVERIFY2(err.contains(QStringLiteral("不是数据库服务器的备份文件")), qPrintable(err));
    }
};

// Generates main, which builds the application object the window tests need and runs every private
// slot in turn.
QTEST_MAIN(TestDataInit)
#include "tst_datainit.moc"
