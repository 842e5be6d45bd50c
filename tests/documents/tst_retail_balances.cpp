/*
 * Tests the list of retail sales that still owe money, its filter conditions, and the calls that
 * pay a sale off or change its bad-debt flag. Each case builds books with one customer, one
 * settlement method, one account and four sales made on 1 March. It then passes a
 * RetailBalanceFilter to RetailBalances and compares the listed document numbers in order.
 * Payments made through PayRetailBalance are checked against the list, the last log line and the
 * receipt table skmx.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "documents/retailbalances.h"

#include <QTest>

using namespace zova;

namespace {

void books()
{
    // The buying-unit condition looks at the sh_buyer names given to each sale; this customer's
    // own name only appears in the list as buyername.
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype) values('01001','一号门店','01')"));
    db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
    db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
    // 1000 paid 300; settled; no delivery date; a bad debt with an empty flag elsewhere
    db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,buyerno,hjje,skje,sh_buyer,sh_shdate,isbad,siteno) values"
                             "(1,'601','0001','2026-03-01','01001',1000,300,'张先生','2026-03-02 上午',0,'001'),"
                             "(2,'601','0002','2026-03-01','01001',500,500,'李女士','2026-03-05',null,'001'),"
                             "(3,'601','0003','2026-03-01','01001',800,0,'王先生',null,0,'001'),"
                             "(4,'601','0004','2026-03-01','01001',200,0,'赵先生','2026-03-31',1,'001')"));
}

// Collects djno in row order, so each comparison checks the order of the list as well as its
// contents.
QStringList numbers(const RowSet& rows)
{
    QStringList n;
    for (int r = 0; r < rows.rowCount(); ++r)
        n << rows.str(r, QStringLiteral("djno"));
    return n;
}

} // namespace

class TestRetailBalances : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init() { test::StartDocumentTest(prompt, 4); }
    // init hands the member prompt to the fixture, and this clears the installed prompt after
    // every case.
    void cleanup() { Prompt::install(nullptr); }

    // The list by delivery date and conditions; a payment settles a sale and is logged.
    void payments_data() { test::AddEngineRows(); }
    void payments()
    {
        // Runs once for each engine row that payments_data adds.
        ZOVA_OPEN_BOOKS();
        books();
        RetailBalanceFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        // By default only owing sales with a delivery date in the range are listed: 0002 is
        // settled and 0003 has no date. 0001's date has text after the day and still falls in
        // March.
        RowSet rows = RetailBalances(f);
        QCOMPARE(numbers(rows), (QStringList{"0001", "0004"}));
        // qkje is the total less what was received: 1000 − 300 = 700.
        QCOMPARE(rows.num(0, QStringLiteral("qkje")), 700.0);
        QCOMPARE(rows.str(0, QStringLiteral("buyername")), QStringLiteral("一号门店"));

        // Pays 0001's whole balance in cash into account 1001. The log gives the method and the
        // account by name, and a receipt row of type 602 is written against pid 1.
        QVERIFY(PayRetailBalance(1, 700, QStringLiteral("01"), QStringLiteral("1001")));
        QCOMPARE(test::LastLog(), QStringLiteral("收取余款:零售单[0001];购货单位:张先生;客户名称:一号门店;金额700;结算方式:现金;收款账户:现金柜"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from skmx where pid=1 and djtype='602' and skje=700")), 1);
        // Once paid off, 0001 leaves the default list and joins 0002 under Settled.
        QCOMPARE(numbers(RetailBalances(f)), QStringList{"0004"});
        f.owing = RetailBalanceFilter::Owing::Settled;
        QCOMPARE(numbers(RetailBalances(f)), (QStringList{"0001", "0002"}));

        // more than owed is taken, and leaves the sale owing less than nothing
        f.owing = RetailBalanceFilter::Owing::All;
        // 0004 owes 200, and a payment of 250 is still accepted.
        QVERIFY(PayRetailBalance(4, 250, QStringLiteral("01"), QStringLiteral("1001")));
        rows = RetailBalances(f);
        // Under All the rows are 0001, 0002 and 0004, because 0003 still has no date. Row 2 is
        // therefore 0004, at 200 − 250 = −50.
        QCOMPARE(rows.num(2, QStringLiteral("qkje")), -50.0);
    }

    // The conditions one by one.
    void conditions_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("bad debts") << 0 << QStringList{"0004"};
        // 0002's bad-debt flag is null and still counts as not bad; 0004 is excluded.
        QTest::newRow("not bad, an empty flag too") << 1 << QStringList{"0001", "0002"};
        // Only 0002's sh_buyer begins with this character.
        QTest::newRow("buying unit by its beginning") << 2 << QStringList{"0002"};
        QTest::newRow("number") << 3 << QStringList{"0004"};
        QTest::newRow("a quote in the unit is text") << 4 << QStringList{};
    }
    void conditions()
    {
        QFETCH(int, which);
        QFETCH(QStringList, listed);
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        RetailBalanceFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        f.owing = RetailBalanceFilter::Owing::All;
        switch (which) {
        case 0: f.bad = RetailBalanceFilter::BadDebt::Yes; break;
        case 1: f.bad = RetailBalanceFilter::BadDebt::No; break;
        case 2: f.buyerUnit = QStringLiteral("李"); break;
        case 3: f.djno = QStringLiteral("0004"); break;
        // The quote is matched as part of a unit name, so no sale is listed.
        default: f.buyerUnit = QStringLiteral("' or '1'='1"); break;
        }
        QCOMPARE(numbers(RetailBalances(f)), listed);
        // Clearing 0004's flag leaves no bad debt. Rebuilding the filter from the dates alone
        // returns every other condition to its default.
        SetBadDebt(4, false);
        f = RetailBalanceFilter{f.from, f.to};
        f.bad = RetailBalanceFilter::BadDebt::Yes;
        QCOMPARE(RetailBalances(f).rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRetailBalances)
#include "tst_retail_balances.moc"
