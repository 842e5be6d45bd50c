/*
 * Tests the goods master data: code checks against the configured code levels, code stepping and
 * the format label, saving, editing and deleting with their log lines, importing from rows and
 * from workbook files, the command-line import, the code tree, batch listing and batch choice, and
 * stock and help-code lookups. Before each test, init installs the scripted prompt, sets a 2-2-3
 * code level scheme and logs in as chief. cleanup removes the prompt again. Tests that have a
 * _data companion run once per row it adds. Each of those tests opens its own books before
 * touching the database.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "goodsfixtures.h"
#include "documents/batchlist.h"
#include "engine/balances.h"
#include "masterdata/goods.h"
#include "masterdata/goodstree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

using namespace zova;

namespace {
// Resets all system parameters, then fills GoodsLevelLen starting at index 1 and leaves index 0
// unset. For example, levels({2, 2, 3}) sets slots 1..3 to 2, 2 and 3 and the count to 3, so valid
// codes are 2, 4 or 7 characters long.
void levels(std::initializer_list<int> lens)
{
    // The reset keeps level lengths or other parameters from an earlier test from leaking into
    // this one.
    SystemParams = SystemParamsData{};
    int k = 1;
    for (int l : lens)
        SystemParams.GoodsLevelLen[k++] = l;
    SystemParams.GoodsLevelCount = int(lens.size());
}

// Builds an entry whose prices are text, so Save and Import must parse them. The log-line
// expectations below depend on the prices 1000 and 1200.5.
Goods::Entry entry(const QString& code, const QString& name, const QString& model = {})
{
    Goods::Entry e;
    e.spno = code;
    e.spname = name;
    e.spmodal = model;
    e.inprice = QStringLiteral("1000");
    e.xsprice = QStringLiteral("1200.5");
    return e;
}
} // namespace

// The prompt member lives as long as the test object; each test queues its answers on it before
// calling code that asks.
class TestGoods : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        // Installing the prompt before clearing it means no answers queued by a previous test
        // reach this one.
        Prompt::install(&prompt);
        prompt.clear();
        levels({2, 2, 3});
        test::LogInAs(QStringLiteral("chief"));
    }
    // Uninstalls the prompt so that no test ends with it still installed.
    void cleanup() { Prompt::install(nullptr); }

    // An empty refusal means the entry is accepted. Under the 2-2-3 scheme the 5-character code
    // matches no level. Code 0101 is rejected as taken when new but passes when it is the entry's
    // own code.
    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << "冰箱" << true << "编码不能为空";
        QTest::newRow("level 1") << "02" << "冰箱" << true << "";
        QTest::newRow("level 2") << "0201" << "冰箱" << true << "";
        QTest::newRow("level 3") << "0201001" << "冰箱" << true << "";
        QTest::newRow("length 5") << "02010" << "冰箱" << true << "编码不正确";
        QTest::newRow("letters") << "02a1" << "冰箱" << true << "编码必须是数字";
        QTest::newRow("no name") << "0201" << "" << true << "名称不能为空";
        QTest::newRow("taken") << "0101" << "电视" << true << "编码已存在";
        QTest::newRow("own code kept") << "0101" << "电视" << false << "";
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, isNew);
        QFETCH(QString, refusal);
        // Each row gets fresh books, so the taken-code row sees only the one goods row inserted
        // next.
        test::OpenFreshBooks(DbEngine::Sqlite);
        db().exec(QStringLiteral("insert into goods(spno,spname) values('0101','电视')"));
        // The third argument is the code being edited, which is given only for an existing entry.
        QCOMPARE(Goods::Check(entry(code, name), isNew, isNew ? QString() : QStringLiteral("0101")), refusal);
    }

    void nextCodeAndFormat()
    {
        // Stepping keeps the width and carries like a number: 01099 becomes 01100 and 0199999
        // becomes 0200000.
        QCOMPARE(Goods::NextCode(QStringLiteral("01099")), QStringLiteral("01100"));
        QCOMPARE(Goods::NextCode(QStringLiteral("0199999")), QStringLiteral("0200000"));
        // A code with letters, or no code at all, gives an empty result rather than a next code.
        QCOMPARE(Goods::NextCode(QStringLiteral("A01")), QString());
        QCOMPARE(Goods::NextCode(QString()), QString());
        // The label lists six level slots; those left unset by levels() show as 0.
        QCOMPARE(Goods::FormatLabel(), QStringLiteral("格式：2-2-3-0-0-0"));
    }

    void saveModifyDelete_data() { test::AddEngineRows(); }
    void saveModifyDelete()
    {
        ZOVA_OPEN_BOOKS();
        // The apostrophe in the name checks that the text goes into SQL without breaking it.
        Goods::Entry e = entry(QStringLiteral("0101001"), QStringLiteral("海尔's 冰箱"), QStringLiteral("BCD-216"));
        e.barcode = QStringLiteral("690123");
        QCOMPARE(Goods::Save(e, true, QString()), QString());
        // The lower limit fields appear in the log by name only because the entry leaves them
        // empty.
        QCOMPARE(test::LastLog(), QStringLiteral("新增商品[0101001]海尔's 冰箱;进货单价1000;销售单价1200.5;最低限价1;最低限价2;最低限价3"));
        QVERIFY(Goods::ModelExists(QStringLiteral("BCD-216")));
        Query q = db().query(QStringLiteral("select * from goods where spno='0101001'"));
        QCOMPARE(q.num("xsprice"), 1200.5);
        // An empty lower limit is stored as 0.
        QCOMPARE(q.num("lprice1"), 0.0);
        QVERIFY(q.value("brandno").isNull()); // no brand chosen
        e.inprice = QStringLiteral("abc");
        // A bad price stops the save and returns the parse message; nothing is written.
        QCOMPARE(Goods::Save(e, false, QStringLiteral("0101001")), QStringLiteral("'abc' 不是有效的浮点数值"));
        e.inprice = QStringLiteral("900");
        e.spno = QStringLiteral("0101002");
        QCOMPARE(Goods::Save(e, false, QStringLiteral("0101001")), QString()); // a code not yet used may change
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods where spno='0101002' and barcode='690123'")), 1LL);
        // once on a document line or in stock, the code stays and the goods cannot go
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','0101002',3)"));
        e.spno = QStringLiteral("0101003");
        QCOMPARE(Goods::Save(e, false, QStringLiteral("0101002")), QStringLiteral("商品已被单据或库存使用，不能修改编码"));
        bool deleted = false;
        // Delete asks for confirmation through the prompt, so one answer is queued for each call;
        // it is refused anyway while stock exists.
        prompt.answer(true);
        QCOMPARE(Goods::Delete(QStringLiteral("0101002"), &deleted), QStringLiteral("删除失败，正在使用！"));
        db().exec(QStringLiteral("delete from bala"));
        prompt.answer(true);
        // With the stock row gone, the same confirmed delete succeeds, sets deleted and writes its
        // own log line.
        QCOMPARE(Goods::Delete(QStringLiteral("0101002"), &deleted), QString());
        QVERIFY(deleted);
        QCOMPARE(test::LastLog(), QStringLiteral("删除商品[0101002]海尔's 冰箱"));
    }

    void import_data() { test::AddEngineRows(); }
    void import()
    {
        ZOVA_OPEN_BOOKS();
        // The old row carries a barcode so the test can show that an update overwrites it with the
        // sheet's empty cell.
        db().exec(QStringLiteral("insert into goods(spno,spname,inprice,barcode) values('0101001','旧名',5,'keep')"));
        const QStringList header = Goods::GridColumns();
        // Pads each row to 18 cells so short literals still fill every grid column.
        auto row = [](QStringList cells) {
            while (cells.size() < 18)
                cells << QString();
            return cells;
        };
        // Sheet rows count from 1 at the header, so the bad-price row is row 5. That is the number
        // the error message uses.
        QList<QStringList> rows{
            header,
            row({"01", "冰箱类"}),                                                                    // added
            row({"0101001", "新名", "bx", "BCD", "台", "", "A", "经销", "品牌名被忽略", "某供应商", "厂商名被忽略", "1000"}), // updated
            row({"01010", "长度不对"}),                                                               // skipped silently
            row({"0101002", "坏价格", "", "", "", "", "", "", "", "", "", "十元"}),                   // fails
            row({"0101003", "洗衣机", "xyj", "", "台", "", "", "", "", "", "", "", "2000.5"}),        // added
            row({"", "空编码到此结束"}),
            row({"0101004", "不再读取"}),
        };
        // Only added and updated rows count as imported. The wrong-length code is skipped with no
        // error, and reading stops at the first empty code, so 0101004 is never read.
        const Goods::ImportResult r = Goods::Import(rows);
        QCOMPARE(r.added, 2);
        QCOMPARE(r.updated, 1);
        QCOMPARE(r.errors, QStringList{QStringLiteral("第5行导入出错('十元' 不是有效的浮点数值)")});
        QCOMPARE(r.message(), QStringLiteral("第5行导入出错('十元' 不是有效的浮点数值)\n导入完毕，共导入：3行\n新增：2行\n更新：1行"));
        Query q = db().query(QStringLiteral("select * from goods where spno='0101001'"));
        QCOMPARE(q.str("spname"), QStringLiteral("新名"));
        QCOMPARE(q.str("grade"), QStringLiteral("A"));
        QCOMPARE(q.str("barcode"), QString()); // the sheet's empty cell is what the row now says
        QCOMPARE(q.num("inprice"), 1000.0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods where spno in ('01010','0101002','0101004')")), 0LL);
        QCOMPARE(db().scalar(QStringLiteral("select xsprice from goods where spno='0101003'")).toDouble(), 2000.5);
        // a sheet whose first data row has no code imports nothing
        const Goods::ImportResult none = Goods::Import({header, row({"", "x"}), row({"0102", "y"})});
        QCOMPARE(none.message(), QStringLiteral("导入完毕，共导入：0行\n新增：0行\n更新：0行"));

        // cancelled before the sheet's fifth row: the rows before it stay imported, the rest is not begun
        db().exec(QStringLiteral("delete from goods"));
        // The callback throws once progress reaches 40. Import catches the cancellation, records
        // the sheet row it stopped at and keeps the rows saved before it. Because goods was
        // emptied first, both earlier rows count as added.
        const Goods::ImportResult part = Goods::Import(rows, header, [](int percent) {
            if (percent >= 40)
                throw OperationCancelled{};
        });
        QCOMPARE(part.cancelledAt, 5);
        QCOMPARE(part.message(), QStringLiteral("已取消：第5行起未导入\n导入完毕，共导入：2行\n新增：2行\n更新：0行"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods")), 2LL);
    }

    // Real workbooks, as LibreOffice or Excel save them, in both formats: the rows land as the
    // grid's columns say, and one log line tells what the import did.
    void importFile_data()
    {
        // One row per engine and file format. The engine is passed as an int, and the format is
        // cast back to SheetFileType below.
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("type");
        for (DbEngine e : test::Engines())
            for (SheetFileType t : {SheetFileType::Xls, SheetFileType::Xlsx})
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", t == SheetFileType::Xls ? "xls" : "xlsx")
                    << int(e) << int(t);
    }
    void importFile()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, type);
        // Same pre-existing row as in import, so the mixed workbook updates one row and adds the
        // others.
        db().exec(QStringLiteral("insert into goods(spno,spname,inprice,barcode) values('0101001','旧名',5,'keep')"));
        const QString path = test::WriteGoodsWorkbook(QStringLiteral("mixed"), SheetFileType(type), test::MixedGoodsRows());
        Goods::ImportResult r;
        QString error;
        QVERIFY2(Goods::ImportFile(path, &r, &error), qPrintable(error));
        QCOMPARE(r.message(), QString::fromUtf8(test::kMixedSummary));
        Query q = db().query(QStringLiteral("select * from goods where spno='0101001'"));
        QCOMPARE(q.str("spname"), QStringLiteral("新名"));
        QCOMPARE(q.str("spmodal"), QStringLiteral("BCD-216"));
        QCOMPARE(q.str("gys"), QStringLiteral("某供应商"));
        QCOMPARE(q.str("grade"), QStringLiteral("A")); // the hidden column counts
        QCOMPARE(q.str("brandno"), QString());       // brand and supplier names are not codes
        QCOMPARE(q.num("inprice"), 1000.0);
        QCOMPARE(q.num("xsprice"), 1200.5);
        // The apostrophe in the workbook's name cell survives the import unchanged.
        QCOMPARE(db().scalar(QStringLiteral("select spname from goods where spno='0101003'")).toString(), QStringLiteral("O'Neil 洗衣机"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods where spno in ('01010','0101002','01a1','0101004')")), 0LL);
        // One log line for the whole import names the file and gives the added, updated and error
        // counts.
        QCOMPARE(test::LastLog(), QStringLiteral("导入商品[%1]新增2行;更新1行;出错2行").arg(QFileInfo(path).fileName()));
    }

    // Covers two cases, text saved under a sheet extension and a path that does not exist. Both
    // fail before any row is read.
    void importUnreadableFile()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        const QString junk = QDir(test::ScratchDir()).filePath(QStringLiteral("junk.xls"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain comma-separated text, not a workbook, despite the .xls name.
        f.write("spno,spname\n0101001,冰箱\n");
        f.close();
        for (const QString& path : {junk, QDir(test::ScratchDir()).filePath(QStringLiteral("missing.xlsx"))}) {
            Goods::ImportResult r;
            QString error;
            QVERIFY(!Goods::ImportFile(path, &r, &error));
            QVERIFY2(error.startsWith(QStringLiteral("无法读取文件")), qPrintable(error));
            // A failed read leaves the result empty; the two counts below show no goods row and no
            // log row were written.
            QCOMPARE(r.added + r.updated, 0);
        }
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods")), 0LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 0LL);
    }

    // Runs the program as a separate process against a fresh SQLite file. It then reopens that
    // file here to check what the process wrote.
    void commandLine()
    {
        const QString books = test::FreshSqliteFile();
        auto cli = [&](const QStringList& args, QString* out, QString* err) {
            const test::ProgramResult r = test::RunCli(QStringList{QStringLiteral("--db"), books} + args);
            *out = r.out;
            *err = r.err;
            return r.code;
        };
        const QString path = test::WriteGoodsWorkbook(QStringLiteral("cli"), SheetFileType::Xlsx, test::MixedGoodsRows());
        QString out, err;
        // Exit code 2 when --operator is missing. Exit code 1 when the file can't be read, with
        // the reason on stderr. Exit code 0 on success, with the import message on stdout.
        QCOMPARE(cli({"goods", "import", path}, &out, &err), 2); // who imports must be said
        QCOMPARE(cli({"goods", "import", path + QStringLiteral(".none"), "--operator", "001"}, &out, &err), 1);
        QVERIFY2(err.startsWith(QStringLiteral("无法读取文件")), qPrintable(err));
        QCOMPARE(cli({"goods", "import", path, "--operator", "001"}, &out, &err), 0);
        // In the fresh file there is no 0101001 yet, so all three imported rows are added. Rows 5
        // and 6 fail.
        QCOMPARE(out, QStringLiteral("第5行导入出错('十元' 不是有效的浮点数值)\n第6行导入出错(编码必须是数字)\n"
                                     "导入完毕，共导入：3行\n新增：3行\n更新：0行"));
        DbConfig c;
        c.path = books;
        db().open(c);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from goods")), 3LL);
        // The log row written by the separate process records chief as the operator.
        QCOMPARE(db().scalar(QStringLiteral("select opername from xlog")).toString(), QStringLiteral("chief"));
        QCOMPARE(test::LastLog(), QStringLiteral("导入商品[cli.xlsx]新增3行;更新0行;出错2行"));
    }

    void tree()
    {
        // Nodes keep the input order. A node's parent is the node whose code is the next shorter
        // level's prefix of its own.
        GoodsTree t;
        t.build({{"01", "冰箱"}, {"0101", "海尔"}, {"0101001", "BCD-216", "双门"}, {"0102001", "孤儿"},
                 {"012", "长度不合"}, {"02", "电视"}, {"0201", "TCL"}});
        const QList<GoodsNode>& n = t.nodes();
        QCOMPARE(n.size(), 7);
        // Node 2 (0101001) has 7 characters and hangs under node 1, whose code 0101 is its first
        // 4.
        QCOMPARE(n[2].parent, 1);                     // 7 characters hang under the first 4
        // The caption is the code in brackets, then the name, then the model in parentheses when
        // one is given.
        QCOMPARE(n[2].caption, QStringLiteral("[0101001]BCD-216(双门)"));
        QCOMPARE(n[3].parent, -1);                    // its parent 0102 is missing: top level
        QCOMPARE(n[4].parent, -1);                    // a length matching no level: top level
        QCOMPARE(n[6].parent, 5);
        // Top-level nodes are the real roots plus the orphan and the wrongly sized code, in input
        // order.
        QCOMPARE(t.topLevel(), (QList<int>{0, 3, 4, 5}));
        QCOMPARE(n[0].children, QList<int>{1});

        const QString path = QDir(test::ScratchDir()).filePath(QStringLiteral("goods.tree"));
        QString error;
        QVERIFY(t.save(path, &error));
        GoodsTree back;
        // The round trip must keep captions, parents and children for every node index.
        QVERIFY(back.load(path));
        QCOMPARE(back.nodes().size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(back.nodes()[i].caption, n[i].caption);
            QCOMPARE(back.nodes()[i].parent, n[i].parent);
            QCOMPARE(back.nodes()[i].children, n[i].children);
        }
        // a file that is not ours is not a tree
        for (const QByteArray& junk : {QByteArray("hello"), QByteArray("ZOVA-GOODS-TREE 2\n\n5\ta\tb\tc\n")}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
            f.close();
            // A failed load also empties a tree that held nodes, since back still had 7 nodes from
            // the round trip.
            QVERIFY(!back.load(path));
            QVERIFY(back.nodes().isEmpty());
        }
    }

    void batches_data() { test::AddEngineRows(); }
    void batches()
    {
        ZOVA_OPEN_BOOKS();
        // The opening batch QC1 is fully shipped (outsl equals qcsl).
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,outsl,pccode) values('01','0101001',3,3,'QC1')"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djdate,ckno1) values(1,'101','2026-03-02','01'),"
                                 "(2,'101','2026-03-01','01'),(3,'301','2026-02-01','02'),(4,'302','2026-03-05','01')"));
        // Document 3 moves goods from warehouse 02 into 01, so its batch B3 counts for warehouse
        // 01. B3 is also fully shipped.
        db().exec(QStringLiteral("update djm set ckno2='01' where pid=3"));
        // Document 4 has a loss line (-2, P1) and a gain line (+2, P2).
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,outsl,pccode) values"
                                 "(1,1,'0101001',10,0,'B1'),(2,1,'0101001',3,0,'B2'),(3,1,'0101001',4,4,'B3'),"
                                 "(4,1,'0101001',-2,0,'P1'),(4,2,'0101001',2,0,'P2')"));
        // Without the flag, used-up batches and negative lines are left out. The rest come oldest
        // document first, so B2 comes before B1.
        QList<BatchRow> list = BatchList(QStringLiteral("01"), QStringLiteral("0101001"), false);
        QStringList codes;
        for (const BatchRow& b : list)
            codes << b.pccode;
        QCOMPARE(codes, (QStringList{"B2", "B1", "P2"})); // used-up and losses left out, oldest first
        QCOMPARE(list[0].pid2, 2LL);
        QCOMPARE(list[0].pctype, QStringLiteral("入库"));
        // For document type 201, only the first listed batch may be chosen. The chosen quantity
        // must also fit its remaining 3.
        QCOMPARE(CheckBatchChoice(list, 1, 5, false, QStringLiteral("201")), QStringLiteral("只能选择第一行批次"));
        QCOMPARE(CheckBatchChoice(list, 0, 5, false, QStringLiteral("201")), QStringLiteral("可用量不足"));
        QCOMPARE(CheckBatchChoice(list, 0, 3, false, QStringLiteral("201")), QString());
        // Type 101 skips the first-row rule.
        QCOMPARE(CheckBatchChoice(list, 1, 5, false, QStringLiteral("101")), QString()); // purchase returns choose
        // With the flag, used-up batches come back too: the opening batch first, then the rest by
        // age, each shown with its batch type.
        list = BatchList(QStringLiteral("01"), QStringLiteral("0101001"), true);
        codes.clear();
        for (const BatchRow& b : list)
            codes << b.pctype + b.pccode;
        QCOMPARE(codes, (QStringList{"期初QC1", "调入B3", "入库B2", "入库B1", "盘盈P2"}));
        // A negative quantity on the full list is accepted for any row.
        QCOMPARE(CheckBatchChoice(list, 3, -2, true, QStringLiteral("201")), QString()); // a return takes any
    }

    void stockAndHelpCode_data() { test::AddEngineRows(); }
    void stockAndHelpCode()
    {
        ZOVA_OPEN_BOOKS();
        db().exec(QStringLiteral("insert into goods(spno,spname,hlpcode,spmodal) values('0101001','冰箱','ABX','M1'),"
                                 "('0101002','冰柜','abg',''),('0102001','彩电','cd','')"));
        db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
        // The null quantities in warehouse 02 must count as zero.
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,grsl,xssl) values('01','0101001',5,10,3),('02','0101001',null,2,null)"));
        const QList<Goods::StockRow> stock = Goods::StockByWarehouse(QStringLiteral("0101001"));
        QCOMPARE(stock.size(), 2);
        // The total of 14 matches 5 + 10 − 3 in warehouse 01 plus 2 in warehouse 02.
        QCOMPARE(stock[0].qmsl + stock[1].qmsl, 14.0);
        // The help-code search ignores case: ab finds both ABX and abg. The quote in x' must not
        // break the query and simply finds nothing.
        QCOMPARE(Goods::FindByHelpCode(QStringLiteral("ab")).size(), 2);
        QCOMPARE(Goods::FindByHelpCode(QStringLiteral("C")).value(0).value("spno").toString(), QStringLiteral("0102001"));
        QCOMPARE(Goods::FindByHelpCode(QStringLiteral("x'")).size(), 0);
        // A category code has goods when some goods code lies beneath it; a full goods code has
        // none beneath it.
        QVERIFY(CategoryHasGoods(QStringLiteral("0101")));
        QVERIFY(!CategoryHasGoods(QStringLiteral("0101001")));
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
