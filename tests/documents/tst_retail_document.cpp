/*
 * Tests retail sales: the amount received at sale time and its receipt row, the stock check on
 * saving, voiding, and the lock on delivered lines. Each case opens books with one shop, two
 * settlement methods, an account and 5 in stock of one goods item, and links operator 001 to the
 * shop. It then enters a sale through enter and saves it. Results are read from the document, the
 * stock, the skmx, xlog and djd tables, and the messages the scripted prompt recorded.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/params.h"
#include "documents/retaildocument.h"
#include "engine/stock.h"

#include <QTest>

using namespace zova;

namespace {

/// A shop (customer 01001), a settlement method, an account, a goods item with 5 in stock.
void shopBooks()
{
    // The list price 99.5 becomes each line's price, so 2 items come to 199.
    db().exec(QStringLiteral("insert into goods(spno,spname,lsprice) values('0101001','冰箱',99.5)"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd) values('01001','一号门店','01',0)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金'),('02','刷卡')"));
    db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','0101001',5)"));
    // enter checks that a new sale takes its customer from this link on operator 001, the operator
    // init logs in as.
    db().exec(QStringLiteral("update operator set buyerno='01001' where operno='001'"));
}

/// A sale of sl items at the list price from the shop linked to the operator.
void enter(RetailDocument& doc, double sl, const QString& jstype = QStringLiteral("01"))
{
    doc.add();
    QCOMPARE(doc.text(QStringLiteral("buyerno")), QStringLiteral("01001"));
    doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
    doc.setField(QStringLiteral("jstype"), jstype);
    doc.setField(QStringLiteral("accno"), QStringLiteral("1001"));
    QVERIFY(doc.chooseGoods(0, QStringLiteral("0101001"), QStringLiteral("冰箱"), {}, {}));
    QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), sl));
    // Posting here means any stock warning or refusal shows up only when the test saves.
    QVERIFY(doc.postLine());
}

} // namespace

class TestRetailDocument : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 4, QStringLiteral("chief"));
        // Set after the fixture starts, so new sales see operator 001 and its shop.
        LoginState.OperCode = QStringLiteral("001");
    }
    void cleanup() { Prompt::install(nullptr); }

    // Paid in full, then partly: the receipt row follows the amount, keeps its method, and the
    // outstanding amount is what is left.
    void receipts_data() { test::AddEngineRows(); }
    void receipts()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        RetailDocument doc;
        enter(doc, 2);
        QCOMPARE(doc.amount(QStringLiteral("hjje")), 199.0);
        // With nothing else entered, the received amount skje equals the whole total.
        QCOMPARE(doc.amount(QStringLiteral("skje")), 199.0);
        QVERIFY(doc.save());
        QCOMPARE(doc.outstanding(), 0.0);
        QCOMPARE(test::LastLog(), QStringLiteral("零售单[0001]新增明细:商品[0101001];数量2;单价99.5;税率%0;金额199"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm='新增单据:零售单[0001];合计199;现金:199'")), 1);
        // 5 in opening stock less the 2 sold.
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 3.0);

        QVERIFY(doc.modify());
        // Receiving 100 of 199 leaves 99 outstanding. The receipt row takes the new amount but
        // keeps method 01, although jstype is changed to 02 before the save.
        QVERIFY(doc.setField(QStringLiteral("skje"), 100.0));
        QVERIFY(doc.setField(QStringLiteral("jstype"), QStringLiteral("02")));
        QVERIFY(doc.save());
        QCOMPARE(doc.outstanding(), 99.0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from skmx where pid=:p and skje=100 and jstype='01' and accno='1001'"),
                             {{QStringLiteral("p"), doc.pid()}}),
                 1);

        // voided, its receipts go with it
        prompt.answer(true);
        QCOMPARE(doc.voidDocument(), ActionOutcome::Done);
        QCOMPARE(prompt.texts().value(prompt.texts().size() - 2), QStringLiteral("确认要删除吗？"));
        // Voiding removes every receipt row.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from skmx")), 0);
    }

    // The received amount: at most the total less later receipts, and never without a method.
    void receivedAmount_data()
    {
        QTest::addColumn<double>("later");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("jstype");
        QTest::addColumn<QString>("refusal");
        // The total is 199, so 200 is over it.
        QTest::newRow("above the total") << 0.0 << 200.0 << "01" << "收款金额不能大于合计金额";
        QTest::newRow("within what later receipts leave") << 50.0 << 149.0 << "01" << "";
        // With 50 received later the most allowed is 199 − 50 = 149, so 150 is refused.
        QTest::newRow("beyond what later receipts leave") << 50.0 << 150.0 << "01" << "收款金额不能大于合计金额";
        QTest::newRow("no method") << 0.0 << 10.0 << "" << "请选择结算方式";
        // Receiving nothing needs no method, and the save still writes one receipt row.
        QTest::newRow("nothing received needs no method") << 0.0 << 0.0 << "" << "";
    }
    void receivedAmount()
    {
        QFETCH(double, later);
        QFETCH(double, received);
        QFETCH(QString, jstype);
        QFETCH(QString, refusal);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        RetailDocument doc;
        enter(doc, 2, jstype);
        doc.setField(QStringLiteral("skje2"), later);
        doc.setField(QStringLiteral("skje"), received);
        QCOMPARE(doc.save(), refusal.isEmpty());
        // one refusal, one message
        QCOMPARE(prompt.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(test::Count(QStringLiteral("select count(*) from skmx")), refusal.isEmpty() ? 1 : 0);
    }

    // Beyond the stock: refused where the shop forbids it, otherwise a warning.
    void stockRule_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("saved");
        QTest::newRow("warns") << 0 << true;
        QTest::newRow("forbidden") << 1 << false;
    }
    void stockRule()
    {
        QFETCH(int, check);
        QFETCH(bool, saved);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        // Selling 6 against 5 in stock always shows the stock warning first. With RetailStockCheck
        // 0 the sale is saved after it; with 1 the save is refused.
        SystemParams.RetailStockCheck = check;
        RetailDocument doc;
        enter(doc, 6);
        QCOMPARE(doc.save(), saved);
        QCOMPARE(prompt.texts().value(0), QStringLiteral("商品：[0101001]冰箱 库存不足！"));
    }

    // A delivered line can neither be changed nor its sale voided.
    void delivered()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        RetailDocument doc;
        enter(doc, 1);
        QVERIFY(doc.save());
        // Marks every line as delivered directly in the table; the sale is reopened so the
        // document reads the flags.
        db().exec(QStringLiteral("update djd set sh_flag=1,sh_ysflag=1"));
        doc.open(doc.pid());
        QCOMPARE(doc.voidDocument(), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("送货后不能作废"));
        // Starting a correction is allowed; the refusal comes when the changed line is posted.
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 2));
        QVERIFY(!doc.postLine());
        QCOMPARE(prompt.last(), QStringLiteral("送货后不能修改"));
    }
};

QTEST_GUILESS_MAIN(TestRetailDocument)
#include "tst_retail_document.moc"
