/*
 * Tests the transfer, stocktake and cost adjustment documents against a tiny shop, under average
 * costing and then under batches. Each test seeds the books with shopBooks, builds a document
 * through enter, and saves it. It then checks the texts recorded by the shared ScriptedPrompt, the
 * stock per warehouse, the remaining batch quantities and the last log line. Prompt texts build up
 * across steps within a test, so a test clears them before comparing the next group.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/params.h"
#include "documents/costadjustdocument.h"
#include "documents/costeddocument.h"
#include "engine/stock.h"

#include <QTest>

using namespace zova;

namespace {

/// Two warehouses; 3 of the first goods item in warehouse 01, in the opening batch "QC1".
void shopBooks()
{
    // Each document line takes the goods' inprice as its price, so the transfer of 5 is valued at
    // 5 × 80 = 400.
    db().exec(QStringLiteral("insert into goods(spno,spname,inprice) values('0101001','冰箱',80),('0101002','洗衣机',40)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
    // Only goods 0101001 has opening stock (3 in warehouse 01, batch QC1); 0101002 has none
    // anywhere, so any issue of it is short.
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,pccode) values('01','0101001',3,'QC1')"));
}

/// Starts a new document on the warehouses with lines of (goods, quantity), all posted.
void enter(CostedDocument& doc, const QString& from, const QString& to, const QList<QPair<const char*, double>>& lines)
{
    doc.add();
    doc.setField(QStringLiteral("ckno1"), from);
    // A null target (QString()) leaves ckno2 unset, as a stocktake works on a single warehouse.
    if (!to.isNull())
        doc.setField(QStringLiteral("ckno2"), to);
    bool first = true;
    for (const auto& [spno, sl] : lines) {
        // add() already opened one line, so the first pair fills that line and only later pairs
        // append.
        const int row = first ? doc.currentLine() : doc.appendLine();
        first = false;
        // Every line is given the name 冰箱 whatever its code, which is why the shortage text for
        // 0101002 further down reads "[0101002]冰箱".
        QVERIFY(doc.chooseGoods(row, QString::fromLatin1(spno), QStringLiteral("冰箱"), {}, {}));
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), sl));
    }
}

double stock(const char* ckno, const char* spno) { return StockQty(QString::fromLatin1(ckno), QString::fromLatin1(spno)); }

} // namespace

class TestCostedDocuments : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 4);
    }
    // Uninstalls the prompt so nothing from one test answers or records in the next.
    void cleanup() { Prompt::install(nullptr); }

    // A transfer moves stock from one warehouse to the other, at the goods' cost; short stock
    // warns, and under batches it refuses.
    void transfer_data() { test::AddEngineRows(); }
    void transfer()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        TransferDocument doc;
        // Same warehouse on both sides and 5 issued against a stock of 3, so one save meets both
        // checks.
        enter(doc, QStringLiteral("01"), QStringLiteral("01"), {{"0101001", 5}});
        QVERIFY(doc.postLine());
        QCOMPARE(doc.amount(QStringLiteral("hjje")), 400.0);
        QVERIFY(!doc.save());
        // the stock is checked before the master
        QCOMPARE(prompt.texts(), (QStringList{"商品：[0101001]冰箱 库存不足！", "调入调出仓库不能相同"}));
        prompt.clear();
        QVERIFY(doc.setField(QStringLiteral("ckno2"), QStringLiteral("02")));
        QVERIFY(doc.save());
        // Under average costing the shortage only warns and the save goes through: 3 − 5 = −2
        // remain in 01 and 5 arrive in 02.
        QCOMPARE(prompt.texts(), QStringList{"商品：[0101001]冰箱 库存不足！"});
        QCOMPARE(stock("01", "0101001"), -2.0);
        QCOMPARE(stock("02", "0101001"), 5.0);
        QCOMPARE(test::LastLog(), QStringLiteral("调拨单[0001]新增明细:商品[0101001];数量5;单价80;金额400"));

        // found by its number only, and asked for that only
        doc.setField(QStringLiteral("fpno"), QStringLiteral("X1"));
        // The scripted answer is consumed by the input box that locate() opens, and the number
        // 0001 finds the saved transfer.
        prompt.answerInput(QStringLiteral("0001"));
        QVERIFY(doc.locate());
        QCOMPARE(prompt.entries().last().caption + u':' + prompt.last(), QStringLiteral("定位:请输入单据号！！！"));
        db().exec(QStringLiteral("update djm set fpno='FP9'"));
        prompt.answerInput(QStringLiteral("FP9"));
        // The only document's fpno is now FP9, but locate searches by number alone, so this answer
        // finds nothing.
        QVERIFY(!doc.locate());

        // under batches the same shortage refuses
        SystemParams.CostMethod = CostBatch;
        enter(doc, QStringLiteral("02"), QStringLiteral("01"), {{"0101002", 1}});
        // A batch is chosen so that the line passes the batch requirement, and the refusal then
        // comes from the stock check.
        QVERIFY(doc.chooseBatch(0, QStringLiteral("X"), 0, 0));
        QVERIFY(!doc.save());
        QCOMPARE(prompt.last(), QStringLiteral("商品：[0101002]冰箱 库存不足！"));
    }

    // Transfers under batches draw on the issuing batch, and a transferred line cannot go below
    // what was issued from it in the receiving warehouse.
    void transferBatches()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SystemParams.CostMethod = CostBatch;
        TransferDocument doc;
        enter(doc, QStringLiteral("01"), QStringLiteral("02"), {{"0101001", 2}});
        // With batch costing, a line cannot be posted until it names a batch.
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品批号"));
        QVERIFY(doc.canChooseBatch(0));
        QVERIFY(doc.chooseBatch(0, QStringLiteral("QC1"), 0, 0));
        QVERIFY(doc.save());
        // QC1 held 3 and the transfer issued 2 from it, leaving 1.
        QCOMPARE(BatchRemaining(QStringLiteral("QC1"), 0, 0), 1.0);
        // Marks both transferred units as already issued from the receiving warehouse. Lowering
        // the line to 1 and voiding the document are then both refused.
        db().exec(QStringLiteral("update djd set outsl=2 where pid=:p"), {{QStringLiteral("p"), doc.pid()}});
        doc.open(doc.pid());
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 1));
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("商品已出库"));
        doc.cancel();
        // The scripted Yes answers the void confirmation, so the refusal that follows comes from
        // the issued check and not from the question.
        prompt.answer(true);
        QCOMPARE(doc.voidDocument(), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("商品已出库，不能作废"));
    }

    // A stocktake books gains and losses of one warehouse; under batches gains become batches
    // named after the number and losses are taken from the batch they name.
    void stocktake_data() { test::AddEngineRows(); }
    void stocktake()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        StocktakeDocument doc;
        // A loss of 4 against a stock of 3 only warns, leaving −1; the gain of 2 books stock of
        // 0101002 that had none.
        enter(doc, QStringLiteral("01"), QString(), {{"0101001", -4}, {"0101002", 2}});
        QVERIFY(doc.save());
        QCOMPARE(prompt.texts(), QStringList{"商品：[0101001]冰箱 库存不足！"});
        QCOMPARE(stock("01", "0101001"), -1.0);
        QCOMPARE(stock("01", "0101002"), 2.0);

        SystemParams.CostMethod = CostBatch;
        // With maxno at 6 for type 302, the next stocktake is numbered 0007.
        db().exec(QStringLiteral("update djparams set maxno=6 where djtype='302'"));
        // Raises QC1 to 10 so the loss of 2 taken from it is covered, leaving 10 − 2 = 8.
        db().exec(QStringLiteral("update bala set qcsl=10 where pccode='QC1'"));
        prompt.clear();
        enter(doc, QStringLiteral("01"), QString(), {{"0101002", 1}, {"0101001", -2}});
        // Row 0 is a gain (+1), and only loss lines take a batch.
        QVERIFY(!doc.canChooseBatch(0));
        QCOMPARE(prompt.last(), QStringLiteral("只有盘亏时才需要选择批号"));
        // The loss line cannot be posted without a batch, so no line is appended.
        QCOMPARE(doc.appendLine(), -1); // the loss line names no batch yet
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品批号"));
        QVERIFY(doc.canChooseBatch(1));
        QVERIFY(doc.chooseBatch(1, QStringLiteral("QC1"), 0, 0));
        const int row = doc.appendLine();
        QVERIFY(doc.chooseGoods(row, QStringLiteral("0101002"), {}, {}, {}));
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), 3));
        QVERIFY(doc.save());
        QCOMPARE(doc.djno(), QStringLiteral("0007"));
        // Gain lines get new batch codes built from the document; the first and third rows become
        // 302701 and 302703.
        QCOMPARE(doc.lines().str(0, QStringLiteral("pccode")), QStringLiteral("302701"));
        QCOMPARE(doc.lines().str(2, QStringLiteral("pccode")), QStringLiteral("302703"));
        QCOMPARE(BatchRemaining(QStringLiteral("QC1"), 0, 0), 8.0);
    }

    // A cost adjustment: goods and signed amounts, a total, no stock moved.
    void costAdjustment_data() { test::AddEngineRows(); }
    void costAdjustment()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        // '01' is a goods category rather than a leaf item, which gives the leaf-goods refusal
        // below.
        db().exec(QStringLiteral("insert into goods(spno,spname) values('01','电器')"));
        CostAdjustDocument doc;
        doc.add();
        QVERIFY(doc.setField(QStringLiteral("ckno1"), QStringLiteral("01")));
        // The amount is entered before any goods, so posting refuses for the missing goods.
        QVERIFY(doc.setLineValue(0, QStringLiteral("je"), -500.0));
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品"));
        QVERIFY(doc.chooseGoods(0, QStringLiteral("01"), {}, {}, {}));
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("请选择末级商品"));
        QVERIFY(doc.chooseGoods(0, QStringLiteral("0101001"), QStringLiteral("冰箱"), {}, {}));
        // Choosing the goods fills _sysl with its current stock of 3 in warehouse 01.
        QCOMPARE(doc.lines().num(0, QStringLiteral("_sysl")), 3.0);
        const int row = doc.appendLine();
        QVERIFY(doc.chooseGoods(row, QStringLiteral("0101002"), {}, {}, {}));
        QVERIFY(doc.setLineValue(row, QStringLiteral("je"), 200.0));
        QVERIFY(doc.save());
        // The signed amounts add up: −500 + 200 = −300.
        QCOMPARE(doc.amount(QStringLiteral("hjje")), -300.0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm='新增单据:库存成本调整单[0001];合计-300'")), 1);
        QCOMPARE(test::LastLog(), QStringLiteral("库存成本调整单[0001]新增明细:商品[0101002];金额200"));
        QCOMPARE(stock("01", "0101001"), 3.0);
        // No stock row is added or changed: bala still holds only the opening row.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from bala")), 1);
    }
};

QTEST_GUILESS_MAIN(TestCostedDocuments)
#include "tst_costed_documents.moc"
