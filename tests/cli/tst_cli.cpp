/*
 * Runs the command-line program through test::RunCli against fresh books and checks its exit code,
 * its standard output and error, and whether the books changed. fingerprint condenses every table
 * a command could touch into one string, taken before and after a run. clerkBooks fills the books
 * with one ordinary operator and four documents for the commands to act on, and writeFile places
 * input files in the scratch folder. Three groups of cases follow: malformed lines must exit 2 and
 * name the offending part without touching the books; --help must print the options and exit 0;
 * and every command must be refused to an operator without its window's entry, then run once the
 * entry is granted.
 */
#include "common/cli.h"
#include "common/testdb.h"
#include "data/password.h"
#include "masterdata/goodsfixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zova;

namespace {

/// What any command that reads or writes would change: a refused command leaves all of it.
QString fingerprint()
{
    // Row counts of the log, document headers, document sub-tables, fees, cost results, operators,
    // goods and balances, plus sums of verification flags, balance quantities and print counts.
    // Any write or reversal by a command shifts at least one of them.
    QStringList parts;
    for (const char* sql : {"select count(*) from xlog", "select count(*) from djm", "select count(*) from djm11",
                            "select count(*) from djmfee", "select count(*) from cbcalc", "select count(*) from operator",
                            "select count(*) from goods", "select count(*) from bala", "select coalesce(sum(verified),0) from djm",
                            "select coalesce(sum(qcsl),0)+coalesce(sum(grsl),0)+coalesce(sum(xssl),0)+coalesce(sum(lssl),0) from bala",
                            "select coalesce(sum(prtcs_dj),0) from djm"})
        parts << QString::number(test::Count(QString::fromLatin1(sql)));
    // Operator 007's stored password hash ends the string, so a password change shows up as a
    // difference too.
    parts << db().scalar(QStringLiteral("select pwd from operator where operno='007'")).toString();
    return parts.join(u' ');
}

/// A shop whose ordinary operator 王五 (007, no password) made a retail sale (1), a receipt
/// awaiting verification (2) and two sales (3, 4).
void clerkBooks()
{
    // one commit: each row committed alone costs a sync of the file
    Transaction tx(db());
    // The password hashed is of an empty string, so 007 can log in with no password.
    db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('007','王五','操作员','001',:p)"),
              {{"p", HashPassword(QString())}});
    db().exec(QStringLiteral("update params set pvalue='1' where pid=32"));
    db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,inprice,xsprice,lsprice) values"
                             "('01','冰箱类','','',0,0,0),('0101','双门','','',0,0,0),('0101001','冰箱','BCD-1','台',80,100,120)"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje,qcfl) values('01001','华联商场','01',0,0,0,0)"));
    db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype,zkd) values('01001','海尔供应','01',0)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    // Opening stock of 10 in warehouse 01, with 1 sold at retail and 4 sold, matching the
    // documents below.
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje,lssl,xssl) values('01','0101001',10,800,1,4)"));
    // Document 1 is the retail sale, of type 601, with a total of 120 and two receipt amounts of
    // 50 and 20.
    db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,buyerno,psn1,hjje,skje,skje2) "
                             "values(1,'601','000001','2026-03-01','01','01001','王五',120,50,20)"));
    db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,xsprice,je) values(1,1,'0101001',1,120,120)"));
    // Document 2, of type 101, has no verification set, so it waits for verification.
    db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,sellerno,psn1) values(2,'101','000001','2026-03-02','01','01001','王五')"));
    db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,je) values(2,1,'0101001',5,80,400)"));
    // Documents 3 and 4 are sales of type 201. pid - 2 numbers them 000001 and 000002.
    for (int pid : {3, 4}) {
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,buyerno,psn1,hjje) values(:p,'201',:n,'2026-03-03','01','01001','王五',200)"),
                  {{"p", pid}, {"n", QStringLiteral("00000%1").arg(pid - 2)}});
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,xsprice,je) values(:p,1,'0101001',2,100,200)"), {{"p", pid}});
    }
    // Each maxno is set to the highest document number inserted for its type, so numbering a new
    // document continues after them.
    db().exec(QStringLiteral("update djparams set maxno=2 where djtype='201'"));
    db().exec(QStringLiteral("update djparams set maxno=1 where djtype in ('101','601')"));
    // Nothing is written to the books until this commit, so a failure part way leaves none of the
    // rows.
    tx.commit();
}

/// The files the commands that read one take.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = test::ScratchDir() + u'/' + name;
    QFile f(path);
    // A failed open or a short write stops the whole test run, since the cases that use the file
    // could not mean anything without it.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

/// zova-cli: every command declares its options and operands, refuses a line that does not fit
/// them before it touches anything, and acts as a logged-in operator with the right of its window.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    // A mistyped option, a missing value, a value of the wrong form: exit 2, the option named,
    // nothing done. One row or more for every command.
    void usageErrors_data()
    {
        // Each row holds the full command line and a text that standard error must contain, naming
        // the offending option or operand.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        // BOOKS stands for the test's books; the commands that act as an operator get chief
        const auto row = [](const char* name, QStringList args, const char* named) {
            // Commands that act as an operator get the books and operator 001 appended. init,
            // check, migrate, print and demo take neither, except when the second word is doc, as
            // in print doc. The rows that test --db or --operator on those commands give them
            // explicitly.
            if (!QStringList{"init", "check", "migrate", "print", "demo"}.contains(args.first()) || args.value(1) == QLatin1String("doc"))
                args << "--db" << "BOOKS" << "--operator" << "001";
            QTest::newRow(name) << args << QString::fromUtf8(named);
        };
        row("unknown command", {"frobnicate"}, "frobnicate");
        row("init without its path", {"init"}, "路径");
        row("init with two paths", {"init", "a.mdb", "b.mdb"}, "b.mdb");
        row("init on books given by --db", {"init", "a.mdb", "--db", "BOOKS"}, "--db");
        row("check with an unknown option", {"check", "--bogus", "--db", "BOOKS"}, "--bogus");
        row("check as an operator", {"check", "--db", "BOOKS", "--operator", "001"}, "--operator");
        row("doc void of a text", {"doc", "void", "x", "--yes"}, "单据ID");
        row("doc void with a flag given a value", {"doc", "void", "1", "--cash=1", "--yes"}, "--cash");
        row("doc void with an unknown option", {"doc", "void", "1", "--cahs", "--yes"}, "--cahs");
        row("doc reverse of id 0", {"doc", "reverse", "0", "--yes"}, "单据ID");
        row("doc verify asks nothing", {"doc", "verify", "2", "--yes"}, "--yes");
        row("doc unverify of a decimal", {"doc", "unverify", "1.5"}, "1.5");
        row("stock with a number where a code is expected", {"stock", "01", "1.5"}, "1.5");
        row("stock without the goods", {"stock", "01"}, "商品编码");
        row("balance buyer of a code with a dash", {"balance", "buyer", "01-001"}, "01-001");
        row("balance seller with --operator missing its value", {"balance", "seller", "01001", "--operator"}, "--operator");
        row("outstanding of a negative id", {"outstanding", "-3"}, "-3");
        row("goods import without its file", {"goods", "import"}, "文件");
        row("backup asks nothing", {"backup", "dir", "--yes"}, "--yes");
        row("restore with --server given a value", {"restore", "a.bak", "--server=1", "--yes"}, "--server");
        row("init-data with a mistyped part", {"init-data", "--goodz", "--yes"}, "--goodz");
        row("migrate without --to", {"migrate", "--from", "BOOKS"}, "--to");
        row("cost calc with a mistyped option", {"cost", "calc", "--untill=2025-12", "--yes"}, "--untill");
        row("cost calc with a month of 13", {"cost", "calc", "--until", "2025-13", "--yes"}, "--until");
        row("cost calc with a short month", {"cost", "calc", "--until", "2025-1", "--yes"}, "--until");
        row("cost calc with a date for a month", {"cost", "calc", "--until", "2025-12-01", "--yes"}, "--until");
        row("cost calc with --until missing its value", {"cost", "calc", "--until", "--yes"}, "--until");
        row("cost delete with an operand", {"cost", "delete", "2025-12", "--yes"}, "2025-12");
        row("month close with an unknown option", {"month", "close", "--yes", "--bogus"}, "--bogus");
        // Giving a flag twice is a usage error in itself, even though the flag is otherwise valid.
        row("month reopen with an option twice", {"month", "reopen", "--yes", "--yes"}, "--yes");
        row("rebuild balances with an unknown option", {"rebuild", "balances", "--yes", "--nope"}, "--nope");
        row("rebuild batches with an unknown option", {"rebuild", "batches", "--yes", "--nope"}, "--nope");
        row("doc import without its file", {"doc", "import", "--yes"}, "文件.json");
        row("doc show of a text", {"doc", "show", "abc"}, "abc");
        // A number with leading zeros is read as a document number, which needs --type, not as an
        // id.
        row("doc show of an id written like a number", {"doc", "show", "000001"}, "--type");
        row("doc show with a type but no number", {"doc", "show", "--type", "201"}, "--no");
        row("doc list of a type it does not list", {"doc", "list", "--type", "401"}, "--type");
        row("doc list --voided with a customer", {"doc", "list", "--voided", "--buyer", "01001"}, "--buyer");
        row("log of a kind it does not know", {"log", "--kind", "送货单"}, "--kind");
        row("delivery done without --person", {"delivery", "done", "1", "1"}, "--person");
        row("install sign of line 0", {"install", "sign", "1", "0", "--person", "张三"}, "行号");
        row("install undo with a person", {"install", "undo", "1", "1", "--person", "张三"}, "--person");
        row("opening import asks nothing", {"opening", "import", "a.json", "--yes"}, "--yes");
        row("operator add with an unknown level", {"operator", "add", "012", "小李", "--level", "经理", "--site", "001"}, "--level");
        row("operator add without --site", {"operator", "add", "012", "小李", "--level", "操作员"}, "--site");
        row("operator passwd with an operand", {"operator", "passwd", "新密码"}, "新密码");
        row("report of an unknown class", {"report", "TfrmNoSuch"}, "TfrmNoSuch");
        row("report with a date of another form", {"report", "TfrmBook", "--from", "2026/03/01"}, "--from");
        row("report with a condition it does not have", {"report", "TfrmKcfb", "--buyer", "01001"}, "--buyer");
        row("report with a number where a code is expected", {"report", "TfrmJxcSl", "--ck", "01,1.5"}, "--ck");
        row("report with a check box given a value", {"report", "TfrmKcfb", "--detail=1"}, "--detail");
        row("report with two outputs", {"report", "TfrmKcfb", "--csv", "--xls", "a.xls"}, "--xls");
        row("report --list with a class", {"report", "TfrmKcfb", "--list"}, "--list");
        row("print without --pdf", {"print", "销售单"}, "--pdf");
        row("print with a page number", {"print", "销售单", "--pdf", "a.pdf", "--page", "2"}, "--page");
        row("print doc of a text", {"print", "doc", "x", "--pdf", "a.pdf"}, "单据ID");
        row("print make-templates without its folder", {"print", "make-templates"}, "文件夹");
        row("demo without its path", {"demo"}, "路径");
        row("demo on books given by --db", {"demo", "a.mdb", "--db", "BOOKS"}, "--db");
        row("demo as an operator", {"demo", "a.mdb", "--operator", "001"}, "--operator");
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        // Each row starts from new books filled by clerkBooks, so the fingerprint compared has
        // known contents.
        test::OpenFreshBooks(DbEngine::Sqlite);
        clerkBooks();
        const QString before = fingerprint();
        // BOOKS is swapped for the real books argument only here, after the rows were built.
        const test::ProgramResult r = test::RunCli(args.replaceInStrings(QStringLiteral("BOOKS"), test::BooksArg()));
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        // Refusal must happen before any work, so not even a log row may be added.
        QCOMPARE(fingerprint(), before);
    }

    // --help lists a command's options on standard output and exits 0; so does the list of
    // commands. A report's options are its condition boxes.
    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("shown");
        // The bare --help lists the commands by name, including two-word commands.
        QTest::newRow("all commands") << QStringList{"--help"} << QStringList{"cost calc", "doc import", "report"};
        QTest::newRow("help word") << QStringList{"help", "cost", "calc"} << QStringList{"--until yyyy-MM", "--yes", "--operator"};
        QTest::newRow("a command") << QStringList{"cost", "calc", "--help"} << QStringList{"--until yyyy-MM", "--yes", "--operator"};
        // --help wins over an earlier mistyped option: the exit is 0 and the real option is
        // listed.
        QTest::newRow("help before a mistake") << QStringList{"cost", "calc", "--untill", "--help"} << QStringList{"--until"};
        QTest::newRow("a report") << QStringList{"report", "TfrmBook", "--help"}
                                  << QStringList{"--from yyyy-MM-dd", "--ck 编码", "--spno 编码", "--xlsx 文件"};
        // A report whose box takes several warehouses shows the comma list form in its help.
        QTest::newRow("a report with several warehouses") << QStringList{"report", "TfrmJxcSl", "--help"} << QStringList{"--ck 编码[,编码…]"};
        QTest::newRow("init-data") << QStringList{"init-data", "--help"} << QStringList{"--goods", "--sites"};
    }
    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, shown);
        const test::ProgramResult r = test::RunCli(args);
        // Help goes to standard output with exit 0, and standard error stays empty.
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        for (const QString& s : shown)
            QVERIFY2(r.out.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + r.out));
        // a report names only the options of its own boxes
        if (args.value(1) == QLatin1String("TfrmBook"))
            QVERIFY(!r.out.contains(QStringLiteral("--buyer")));
    }

    // Every command acts as its window: an ordinary operator without the window's entry is
    // refused with "无此功能权限" and the books stay as they were; granted the entry, it runs.
    void rights_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("roleid");
        QTest::addColumn<int>("grantedCode");
        // The files are written once, while the rows are built, and their paths go into the
        // command lines.
        const QString opening = writeFile(QStringLiteral("opening.json"), R"([{"ckno": "01", "spno": "0101001", "qcsl": 3, "qcje": 240}])");
        const QString docs = writeFile(QStringLiteral("docs.json"), R"([{"djtype": "201", "djdate": "2026-03-05", "buyerno": "01001",
            "ckno1": "01", "lines": [{"spno": "0101001", "sl": 1, "xsprice": 100}]}])");
        const QString goods = test::WriteGoodsWorkbook(QStringLiteral("goods"), SheetFileType::Xls, {{"0101002", "洗衣机"}});
        const QString folder = test::ScratchDir() + QStringLiteral("/backups");
        QDir().mkpath(folder);
        const struct {
            const char* name;
            QStringList args;
            int roleid;
            // -1 accepts exit 0 or 1 because a backup on a server can fail after the right check
            // has passed.
            int grantedCode; ///< the exit once granted (1: refused by a rule of the window, not the right; -1: either)
        } cases[] = {
            {"stock", {"stock", "01", "0101001"}, 1405, 0},
            {"balance buyer", {"balance", "buyer", "01001"}, 1210, 0},
            {"balance seller", {"balance", "seller", "01001"}, 1107, 0},
            {"outstanding", {"outstanding", "1"}, 1301, 0},
            {"doc show", {"doc", "show", "1"}, 1301, 0},
            {"doc list", {"doc", "list"}, 1403, 0},
            {"doc list --voided", {"doc", "list", "--voided"}, 1404, 0},
            {"log", {"log"}, 1809, 0},
            {"delivery done (not to deliver)", {"delivery", "done", "3", "1", "--person", "张三"}, 1701, 1},
            {"install undo (not installed)", {"install", "undo", "3", "1"}, 1702, 1},
            {"doc void", {"doc", "void", "3", "--yes"}, 1201, 0},
            {"doc reverse", {"doc", "reverse", "4", "--yes"}, 1201, 0},
            {"doc verify (no sub-right)", {"doc", "verify", "2"}, 1101, 1},
            {"doc unverify (not verified)", {"doc", "unverify", "2"}, 1101, 1},
            {"doc import", {"doc", "import", docs, "--yes"}, 1201, 0},
            {"opening import", {"opening", "import", opening}, 1014, 0},
            {"goods import", {"goods", "import", goods}, 1001, 0},
            {"print doc", {"print", "doc", "3", "--pdf", test::ScratchDir() + QStringLiteral("/doc.pdf")}, 1201, 0},
            {"report", {"report", "TfrmKcfb"}, 1405, 0},
            {"backup", {"backup", folder}, 1805, -1}, // on a server: as far as pg_dump gets
            {"restore (not an archive)", {"restore", opening, "--yes"}, 1807, 1},
            {"init-data", {"init-data", "--yes"}, 1808, 0},
            {"cost calc", {"cost", "calc", "--yes"}, 1603, 0},
            {"cost delete (nothing calculated)", {"cost", "delete", "--yes"}, 1603, 1},
            {"month close (nothing calculated)", {"month", "close", "--yes"}, 1604, 1},
            {"month reopen (nothing closed)", {"month", "reopen", "--yes"}, 1605, 1},
            {"rebuild balances", {"rebuild", "balances", "--yes"}, 1810, 0},
            {"rebuild batches", {"rebuild", "batches", "--yes"}, 1811, 0},
            {"operator add (never an ordinary operator)", {"operator", "add", "012", "小李", "--level", "操作员", "--site", "001"}, 1802, 1},
            {"operator passwd", {"operator", "passwd"}, 1804, 0},
        };
        // Every case runs on each engine test::Engines gives, and the row name starts with that
        // engine.
        for (DbEngine e : test::Engines())
            for (const auto& c : cases)
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", c.name) << int(e) << c.args << c.roleid << c.grantedCode;
    }
    void rights()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QStringList, args);
        QFETCH(int, roleid);
        QFETCH(int, grantedCode);
        clerkBooks();
        // Every case runs as operator 007, the ordinary operator clerkBooks adds.
        const QStringList as{"--db", test::BooksArg(), "--operator", "007"};
        // The same environment, with a new password, goes to both runs of every case.
        const QMap<QString, QString> env{{"ZOVA_NEW_PASSWORD", "新的"}};
        // a grant of another entry is no grant of this one
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('王五',1002)"));
        const QString before = fingerprint();
        test::ProgramResult r = test::RunCli(args + as, env);
        QCOMPARE(r.code, 1);
        // The refusal must be the last thing on standard error, and nothing may reach standard
        // output.
        QVERIFY2(r.err.endsWith(QStringLiteral("无此功能权限")), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QCOMPARE(fingerprint(), before);

        // After granting the window's entry, the same command line runs again on the same books.
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('王五',:r)"), {{"r", roleid}});
        r = test::RunCli(args + as, env);
        // An exit of 1 is accepted only where the case expects a rule of the window to refuse.
        // With -1, any code up to 1 passes.
        QVERIFY2(r.code == grantedCode || (grantedCode < 0 && r.code <= 1), qPrintable(r.err));
        // Operator commands may still report the missing right, since an ordinary operator never
        // adds operators even when granted the entry.
        QVERIFY2(!r.err.contains(QStringLiteral("无此功能权限")) || args.first() == QLatin1String("operator"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
