#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "data/params.h"
#include "engine/stock.h"
#include "masterdata/frmqcye.h"
#include "masterdata/openingbalances.h"
#include "common/cli.h"
#include "ui/datagrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using namespace zova;

namespace {

void books()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw) values('01','冰箱类','',''),"
                             "('0101001','冰箱','BCD-1','台'),('0101002','洗衣机','XQB-2','台'),('0101003','空调','KF-3','台')"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
}

/// Adds a row to the list open on a warehouse; false when its save was refused.
bool addRow(OpeningBalances& b, const char* spno, double qcsl, double qcje)
{
    const int row = b.append();
    return row >= 0 && b.setValue(row, QStringLiteral("spno"), QString::fromLatin1(spno)) && b.setValue(row, QStringLiteral("qcsl"), qcsl)
        && b.setValue(row, QStringLiteral("qcje"), qcje) && b.post();
}

QString batchOf(const char* ckno, const char* spno)
{
    return db().query(QStringLiteral("select pccode from bala where ckno=:c and spno=:s"),
                      {{QStringLiteral("c"), QString::fromLatin1(ckno)}, {QStringLiteral("s"), QString::fromLatin1(spno)}})
        .str(0);
}

} // namespace

class TestOpening : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init() { test::StartAs(prompt); }
    void cleanup() { Prompt::install(nullptr); }

    // Under the batch method each new row is an opening batch numbered per warehouse, whatever
    // the goods; the other methods give none. A change never renumbers it.
    void batchCodes_data()
    {
        test::AddEngineRows();
    }
    void batchCodes()
    {
        ZOVA_OPEN_BOOKS();
        books();
        SystemParams.CostMethod = CostBatch;
        OpeningBalances b;
        b.load(QStringLiteral("01"));
        QVERIFY(addRow(b, "0101002", 5, 200));
        QVERIFY(addRow(b, "0101001", 3, 300));
        QCOMPARE(batchOf("01", "0101002"), QStringLiteral("000010001"));
        QCOMPARE(batchOf("01", "0101001"), QStringLiteral("000010002"));
        QCOMPARE(test::LastLog(), QStringLiteral("新增期初商品[0101001]冰箱;仓库:01;期初数量3;期初金额300"));
        // changing the goods keeps the batch
        QCOMPARE(b.rows().str(1, QStringLiteral("spno")), QStringLiteral("0101001"));
        QVERIFY(b.setValue(1, QStringLiteral("spno"), QStringLiteral("0101003")));
        QVERIFY(b.setValue(1, QStringLiteral("qcsl"), 4.5));
        QVERIFY(b.post());
        QCOMPARE(batchOf("01", "0101003"), QStringLiteral("000010002"));
        QCOMPARE(test::LastLog(), QStringLiteral("修改期初商品[0101003]空调;仓库:01;期初数量4.5;期初金额300"));
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101003")), 4.5);
        // another warehouse counts from 1
        b.load(QStringLiteral("02"));
        QVERIFY(addRow(b, "0101001", 1, 100));
        QCOMPARE(batchOf("02", "0101001"), QStringLiteral("000020001"));

        SystemParams.CostMethod = CostAverage;
        QVERIFY(addRow(b, "0101002", 1, 100));
        QCOMPARE(batchOf("02", "0101002"), QString());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala where ckno='02' and spno='0101002' and pcno is null")), 1);
    }

    // The checks before a row is saved, in order, leave it in edit and write no log line; a row
    // that documents moved cannot be deleted.
    void refusals_data() { test::AddEngineRows(); }
    void refusals()
    {
        ZOVA_OPEN_BOOKS();
        books();
        db().exec(QStringLiteral("insert into bala(ckno,spno,grsl) values('01','0101001',5)"));
        OpeningBalances b;
        b.load(QStringLiteral("01"));
        const qint64 logs = test::Count(QStringLiteral("select count(*) from xlog"));
        const int row = b.append();
        QVERIFY(!b.post());
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品"));
        QVERIFY(b.setValue(row, QStringLiteral("spno"), QStringLiteral("0101001")));
        QVERIFY(!b.post());
        QCOMPARE(prompt.last(), QStringLiteral("商品已存在"));
        QVERIFY(b.setValue(row, QStringLiteral("spno"), QStringLiteral("0109999")));
        QVERIFY(!b.post());
        QCOMPARE(prompt.last(), QStringLiteral("编号不存在"));
        QCOMPARE(b.state(), OpeningBalances::State::Insert);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logs);
        b.cancel();

        // the moved row takes its opening quantity by a change; its movements stay
        QVERIFY(b.setValue(0, QStringLiteral("qcsl"), 7.0));
        QVERIFY(b.post());
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 12.0);
        prompt.answer(true);
        QVERIFY(!b.remove(0));
        QCOMPARE(prompt.last(), QStringLiteral("删除失败，正在使用！"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 1);
        QVERIFY(addRow(b, "0101002", 2, 20));
        prompt.answer(true);
        QVERIFY(b.remove(1));
        QCOMPARE(test::LastLog(), QStringLiteral("删除期初商品[0101002]洗衣机;仓库:01;期初数量2;期初金额20"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 1);
    }

    // An import runs every row through the window's checks: all rows, or none.
    void import_data() { test::AddEngineRows(); }
    void import()
    {
        ZOVA_OPEN_BOOKS();
        books();
        int failedAt = -1;
        QString refusal;
        QVERIFY(!OpeningBalances::Import({{"01", "0101001", 3, 30}, {"02", "0101001", 1, 10}, {"09", "0101002", 1, 1}}, &failedAt, &refusal));
        QCOMPARE(failedAt, 2);
        QCOMPARE(refusal, QStringLiteral("编号不存在"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 0);
        QVERIFY(OpeningBalances::Import({{"01", "0101001", 3, 30}, {"02", "0101001", 1, 10}}, &failedAt, &refusal));
        // a goods item already in the warehouse takes the new opening values
        QVERIFY(OpeningBalances::Import({{"01", "0101001", 4, 44}}, &failedAt, &refusal));
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 4.0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala where ckno='01'")), 1);
    }

    // A balance row holds the movements of its goods besides the opening: another goods code is
    // refused for a row that documents moved (or whose opening batch was drawn on), so that the
    // movements stay with their goods; a row with the opening alone takes other goods.
    void goodsChange_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("moved"); // what moved the row besides its opening
        for (DbEngine e : test::Engines())
            for (const char* moved : {"opening only", "documents", "batch drawn"})
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", moved) << int(e) << QString::fromLatin1(moved);
    }
    void goodsChange()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, moved);
        books();
        // an opening of 2, then (for a moved row) a receipt of 10 and a sale of 4
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','0101001',2,200)"));
        if (moved == QLatin1String("documents"))
            db().exec(QStringLiteral("update bala set grsl=10,xssl=4"));
        else if (moved == QLatin1String("batch drawn"))
            db().exec(QStringLiteral("update bala set outsl=1"));
        const double stock = StockQty(QStringLiteral("01"), QStringLiteral("0101001"));
        OpeningBalances b;
        b.load(QStringLiteral("01"));
        QVERIFY(b.setValue(0, QStringLiteral("spno"), QStringLiteral("0101002")));
        if (moved == QLatin1String("opening only")) {
            QVERIFY(b.post());
            QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 0.0);
            QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101002")), 2.0);
            return;
        }
        QVERIFY(!b.post());
        QCOMPARE(prompt.last(), QStringLiteral("商品已有出入库，不能修改商品编码"));
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), stock);
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101002")), 0.0);
        // its opening quantity and value still change
        b.cancel();
        QVERIFY(b.setValue(0, QStringLiteral("qcsl"), 3.0));
        QVERIFY(b.post());
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), stock + 1);
    }

    // Under the batch method an opening entered on a balance row that a document made first
    // becomes an opening batch like any other; a row with a batch keeps it.
    void batchOnMovedRow_data() { test::AddEngineRows(); }
    void batchOnMovedRow()
    {
        ZOVA_OPEN_BOOKS();
        books();
        SystemParams.CostMethod = CostBatch;
        db().exec(QStringLiteral("insert into bala(ckno,spno,grsl) values('01','0101001',5)"));
        OpeningBalances b;
        b.load(QStringLiteral("01"));
        QVERIFY(addRow(b, "0101002", 1, 50));
        QCOMPARE(batchOf("01", "0101002"), QStringLiteral("000010001"));
        QCOMPARE(b.rows().str(0, QStringLiteral("spno")), QStringLiteral("0101001"));
        QVERIFY(b.setValue(0, QStringLiteral("qcsl"), 3.0));
        QVERIFY(b.post());
        QCOMPARE(batchOf("01", "0101001"), QStringLiteral("000010002"));
        QCOMPARE(test::Count(QStringLiteral("select pcno from bala where spno='0101001'")), 2);
        QCOMPARE(b.rows().str(0, QStringLiteral("pccode")), QStringLiteral("000010002"));
        // the batch can be drawn on
        QCOMPARE(BatchRemaining(QStringLiteral("000010002"), 0, 0), 3.0);
        b.load(QStringLiteral("01"));
        QVERIFY(b.setValue(1, QStringLiteral("qcsl"), 4.0));
        QVERIFY(b.post());
        QCOMPARE(batchOf("01", "0101002"), QStringLiteral("000010001"));
    }

    // Goods and numbers the books cannot take are refused before anything is stored, in the
    // window and in an import: a category code (as the goods pickers refuse it), a quantity or
    // value that is no number or beyond what an amount may be.
    void refusedEntries_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("spno");
        QTest::addColumn<double>("qcsl");
        QTest::addColumn<double>("qcje");
        QTest::addColumn<QString>("refusal");
        for (DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s category", n) << int(e) << "01" << 3.0 << 30.0 << "请选择末级商品";
            QTest::addRow("%s infinite quantity", n) << int(e) << "0101001" << qInf() << 30.0 << "期初数量不是有效的数字";
            QTest::addRow("%s huge value", n) << int(e) << "0101001" << 1.0 << 1e308
                                              << "期初金额超出范围（绝对值不能大于1000000000000）";
            QTest::addRow("%s negative huge quantity", n) << int(e) << "0101001" << -2e12 << 1.0
                                                          << "期初数量超出范围（绝对值不能大于1000000000000）";
        }
    }
    void refusedEntries()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, spno);
        QFETCH(double, qcsl);
        QFETCH(double, qcje);
        QFETCH(QString, refusal);
        books();
        int failedAt = -1;
        QString why;
        QVERIFY(!OpeningBalances::Import({{"01", "0101002", 1, 10}, {"01", spno, qcsl, qcje}}, &failedAt, &why));
        QCOMPARE(failedAt, 1);
        QCOMPARE(why, refusal);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 0);
        OpeningBalances b;
        b.load(QStringLiteral("01"));
        const int row = b.append();
        QVERIFY(b.setValue(row, QStringLiteral("spno"), spno));
        const bool typed = b.setValue(row, QStringLiteral("qcsl"), qcsl) && b.setValue(row, QStringLiteral("qcje"), qcje);
        QVERIFY(!(typed && b.post()));
        QCOMPARE(prompt.last(), refusal);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 0);
    }

    // Once a month is closed the openings are those of the closed months: the window only shows
    // them and says why, and nothing adds, changes or deletes a row.
    void readOnlyAfterClose()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','0101001',2,200)"));
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,1,'2026-01-01','2026-01-31','已计算','已结账')"));
        const QString closed = QStringLiteral("2026-01-31以前的月份已结帐，期初余额不允许修改");
        TfrmQcye w;
        QVERIFY(w.balances().readOnly());
        for (const char* name : {"btnAdd", "btnEdit", "btnDelete"})
            QVERIFY2(!w.findChild<QAbstractButton*>(QString::fromLatin1(name))->isEnabled(), name);
        auto* note = w.findChild<QLabel*>(QStringLiteral("lblClosed"));
        QVERIFY(note && !note->isHidden());
        QCOMPARE(note->text(), closed);
        auto* model = w.grid()->model();
        QVERIFY(!(model->flags(model->index(0, 4)) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(model->index(0, 4), 5.0));
        QCOMPARE(prompt.last(), closed);
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 2.0);
    }

    // PostgreSQL: two imports at once into one warehouse number their opening batches one after
    // the other; no two rows share a batch code.
    void simultaneousImports()
    {
        if (!test::PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        test::OpenFreshBooks(DbEngine::Postgres);
        books();
        db().exec(QStringLiteral("update params set pvalue='2' where pid=21"));
        constexpr int rows = 150;
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            QJsonArray entries;
            for (int n = 0; n < rows; ++n) {
                const QString spno = QStringLiteral("02%1").arg(i * rows + n, 5, 10, QLatin1Char('0'));
                db().exec(QStringLiteral("insert into goods(spno,spname) values(:s,'货')"), {{QStringLiteral("s"), spno}});
                entries.append(QJsonObject{{"ckno", "01"}, {"spno", spno}, {"qcsl", 1}, {"qcje", 10}});
            }
            files << test::ScratchDir() + QStringLiteral("/opening%1.json").arg(i);
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(entries).toJson());
        }
        const DbConfig& c = db().config();
        const QString books = QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
        QList<QProcess*> clerks;
        const auto cleanup = qScopeGuard([&] { qDeleteAll(clerks); });
        for (const QString& file : files) {
            auto* p = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZOVA_PASSWORD"), QString());
            p->setProcessEnvironment(env);
            clerks << p;
            p->start(test::CliPath(), {QStringLiteral("opening"), QStringLiteral("import"), file, QStringLiteral("--db"), books,
                                     QStringLiteral("--operator"), QStringLiteral("001")});
        }
        for (QProcess* p : clerks) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala where ckno='01'")), 2 * rows);
        QCOMPARE(test::Count(QStringLiteral("select count(distinct pccode) from bala where ckno='01'")), 2 * rows);
        QCOMPARE(test::Count(QStringLiteral("select count(distinct pcno) from bala where ckno='01'")), 2 * rows);
    }

    // The window: the warehouses in the tree, the rows of the chosen one, a row added and saved
    // through the toolbar, the names of its goods.
    void window()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        SystemParams.CostMethod = CostBatch;
        TfrmQcye w;
        QCOMPARE(w.tree()->topLevelItemCount(), 2);
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("[01]一号库"));
        w.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click();
        QCOMPARE(w.balances().state(), OpeningBalances::State::Insert);
        auto* model = w.grid()->model();
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("0101002")));
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("洗衣机"));
        QVERIFY(model->setData(model->index(0, 4), 6.0));
        QVERIFY(model->setData(model->index(0, 5), 600.0));
        w.findChild<QAbstractButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(w.balances().state(), OpeningBalances::State::Browse);
        QCOMPARE(model->data(model->index(0, 6)).toString(), QStringLiteral("000010001"));
        QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("6.00"));
        w.tree()->setCurrentItem(w.tree()->topLevelItem(1));
        QCOMPARE(model->rowCount(), 0);
    }
};

QTEST_MAIN(TestOpening)
#include "tst_opening.moc"
