#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/params.h"
#include "documents/purchasedocument.h"
#include "engine/stock.h"

#include <QTest>

using namespace zova;

namespace {

/// A supplier, two goods with purchase prices, one warehouse.
void shopBooks()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,inprice,xsprice) values('0101001','冰箱',80,100),('0101002','洗衣机',40,50)"));
    db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype,zkd) values('010001','海尔','01',0)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
}

/// A receipt from the supplier into the warehouse with lines of (goods, quantity), all posted.
void enter(PurchaseDocument& doc, const QList<QPair<const char*, double>>& lines, const QString& supplier = QStringLiteral("010001"))
{
    doc.add();
    doc.setField(QStringLiteral("sellerno"), supplier);
    doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
    bool first = true;
    for (const auto& [spno, sl] : lines) {
        const int row = first ? doc.currentLine() : doc.appendLine();
        first = false;
        QVERIFY(doc.chooseGoods(row, QString::fromLatin1(spno), {}, {}, {}));
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), sl));
    }
}

double received(const char* spno)
{
    return test::Count(QStringLiteral("select coalesce(sum(grsl),0) from bala where spno=:s"), {{QStringLiteral("s"), QString::fromLatin1(spno)}});
}

} // namespace

class TestPurchaseDocument : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 4);
    }
    void cleanup() { Prompt::install(nullptr); }

    // Under the batch method each receipt line becomes a batch named after the number; a return
    // draws on the batch it names and may not take more than it holds.
    void batches_data() { test::AddEngineRows(); }
    void batches()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SystemParams.CostMethod = CostBatch;
        db().exec(QStringLiteral("update djparams set maxno=11 where djtype='101'"));
        PurchaseDocument doc;
        enter(doc, {{"0101001", 5}, {"0101002", 2}});
        QVERIFY(doc.save());
        QCOMPARE(doc.djno(), QStringLiteral("0012"));
        QCOMPARE(doc.lines().str(0, QStringLiteral("pccode")), QStringLiteral("1011201"));
        QCOMPARE(doc.lines().str(1, QStringLiteral("pccode")), QStringLiteral("1011202"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where pccode in ('1011201','1011202')")), 2);
        QCOMPARE(doc.lines().num(0, QStringLiteral("inprice")), 80.0);
        const qint64 source = doc.pid();

        // a return of 3 from the second batch (2 in it) is refused; of 2 it is taken
        enter(doc, {{"0101002", -3}});
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品批号"));
        QVERIFY(doc.chooseBatch(0, QStringLiteral("1011202"), source, 2));
        QVERIFY(!doc.save());
        QCOMPARE(prompt.last(), QStringLiteral("批次库存量不足！"));
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), -2));
        QVERIFY(doc.save());
        QCOMPARE(BatchRemaining(QStringLiteral("1011202"), source, 2), 0.0);
        QCOMPARE(received("0101002"), 0);

        // the receipt's line, now drawn on, cannot go below what was taken from it
        doc.open(source);
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(1, QStringLiteral("sl"), 1));
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("商品已出库"));
        QVERIFY(doc.setLineValue(1, QStringLiteral("sl"), 2));
        QVERIFY(doc.postLine());
        // a line added while correcting becomes a batch under the stored number
        const int row = doc.appendLine();
        QVERIFY(doc.chooseGoods(row, QStringLiteral("0101001"), {}, {}, {}));
        QVERIFY(doc.save());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where pccode='1011203' and pid=:p"), {{QStringLiteral("p"), source}}), 1);
    }

    // With verification on, saving leaves the stock alone; "审核" brings it in, "弃审" takes it out,
    // and a verified receipt cannot be corrected.
    void verification_data() { test::AddEngineRows(); }
    void verification()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SystemParams.VerifyReceipts = 1;
        // the maker may verify through the purchase entry's sub-right 11
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('张三',1101,11)"));
        PurchaseDocument doc;
        enter(doc, {{"0101001", 5}});
        QVERIFY(doc.save());
        QCOMPARE(received("0101001"), 0);
        QCOMPARE(doc.setVerified(Verification::Verified), ActionOutcome::Done);
        QVERIFY(doc.verified());
        QCOMPARE(received("0101001"), 5);
        QCOMPARE(test::LastLog(), QStringLiteral("审核单据:入库单[0001]"));
        QVERIFY(!doc.modify());
        QCOMPARE(prompt.last(), QStringLiteral("单据已审核，不能修改"));
        QCOMPARE(doc.setVerified(Verification::Unverified), ActionOutcome::Done);
        QCOMPARE(prompt.last(), QStringLiteral("弃审成功"));
        QCOMPARE(received("0101001"), 0);
        // correcting an unverified receipt moves no stock either
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 7));
        QVERIFY(doc.save());
        QCOMPARE(received("0101001"), 0);

        // without the sub-right nobody else may
        test::LogInAs(QStringLiteral("李四"));
        QCOMPARE(doc.setVerified(Verification::Verified), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("此操作无权限"));
    }

    // A site that may not see purchase prices: no supplier needed, every price 0.
    void hiddenPrices()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        db().exec(QStringLiteral("insert into sites(siteno,sitename,inprice_hide) values('002','二店',1)"));
        test::LogInAs(QStringLiteral("王五"), QStringLiteral("操作员"), QStringLiteral("002"));
        PurchaseDocument doc;
        enter(doc, {{"0101001", 3}}, QString());
        QCOMPARE(doc.lines().num(0, QStringLiteral("inprice")), 0.0);
        QVERIFY(doc.save());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where coalesce(sellerno,'')='' and hjje=0")), 1);
    }

    // Corrections are the maker's (or chief's) at every site, and need EditAfterSave.
    void whoMayCorrect_data()
    {
        QTest::addColumn<QString>("oper");
        QTest::addColumn<int>("editAfterSave");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("maker") << "张三" << 1 << "";
        QTest::newRow("someone else") << "李四" << 1 << "不能修改别人的单据";
        QTest::newRow("no changes after saving") << "张三" << 0 << "不能修改单据";
        QTest::newRow("no supplier") << "张三" << 1 << "请选择厂商";
    }
    void whoMayCorrect()
    {
        QFETCH(QString, oper);
        QFETCH(int, editAfterSave);
        QFETCH(QString, refusal);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        PurchaseDocument doc(QStringLiteral("102"));
        enter(doc, {{"0101001", 1}});
        QVERIFY(doc.save());
        QCOMPARE(doc.caption(), QStringLiteral("非购单"));
        QCOMPARE(test::Count(QStringLiteral("select coalesce(sum(fgsl),0) from bala")), 1);
        test::LogInAs(oper);
        SystemParams.EditAfterSave = editAfterSave;
        prompt.clear();
        QVERIFY(doc.modify());
        if (refusal == QStringLiteral("请选择厂商"))
            QVERIFY(doc.setField(QStringLiteral("sellerno"), QString()));
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 2));
        QCOMPARE(doc.save(), refusal.isEmpty());
        QCOMPARE(prompt.texts().value(0), refusal);
        QCOMPARE(test::Count(QStringLiteral("select coalesce(sum(fgsl),0) from bala")), refusal.isEmpty() ? 2 : 1);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseDocument)
#include "tst_purchase_document.moc"
