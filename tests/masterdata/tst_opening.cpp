#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "data/params.h"
#include "engine/stock.h"
#include "masterdata/frmqcye.h"
#include "masterdata/openingbalances.h"
#include "ui/datagrid.h"

#include <QAbstractButton>
#include <QApplication>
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
    void init()
    {
        prompt = ScriptedPrompt{};
        Prompt::install(&prompt);
        SystemParams = SystemParamsData{};
        test::LogInAs(QStringLiteral("chief"));
    }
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
