/*
 * Qt tests for settlement lists of customers and suppliers, run against fresh books that books()
 * fills with one customer, one supplier, a cash settlement type and a second site. Each test loads
 * a SettlementList for one party and date range, then adds and posts rows through add(). It then
 * checks numbering, the log line, balance texts, print variables, closed-period refusals, operator
 * rights and site filtering. Refusals show up as the scripted prompt's last message, so init
 * installs that prompt before each test and cleanup removes it.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "documents/settlements.h"

#include <QTest>

using namespace zova;

namespace {

// Most tests load March 2026, so settlements dated in February fall before the range and count
// only in the opening balances.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// The customer starts with an advance of 1000 and a rebate of 100, and the supplier with 0; the
// balance texts checked below start from these openings.
void books()
{
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,qcje,qcfl) values('01001','华联商场','01',1000,100)"));
    db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype,qcje) values('010001','海尔','01',0)"));
    db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
    db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','二店')"));
}

/// A settlement of the list's party added and posted: date, amount and rebate.
bool add(SettlementList& list, const QDate& date, double skje, double flje = 0)
{
    // A negative row means the list refused to add one, and nothing is posted then.
    const int row = list.append();
    if (row < 0)
        return false;
    list.setValue(row, QStringLiteral("djdate"), DateText(date));
    list.setValue(row, QStringLiteral("jstype"), QStringLiteral("01"));
    list.setValue(row, QStringLiteral("skje"), skje);
    list.setValue(row, QStringLiteral("flje"), flje);
    // False when posting is refused, as in a closed period; the tests call cancel() after such a
    // refusal before going on.
    return list.post();
}

// Records February 2026 as costed and closed with d as the period's end date, so documents dated
// up to and including d are locked.
void closeUpTo(const QDate& d)
{
    db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,2,'2026-02-01',:e,'已计算','已结账')"),
              {{QStringLiteral("e"), DateText(d)}});
}

} // namespace

class TestSettlements : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init() { test::StartDocumentTest(prompt, 4); }
    // Uninstalls the scripted prompt that init installed, so no test sees another test's prompt.
    void cleanup() { Prompt::install(nullptr); }

    // Added, numbered when posted, logged, named; the balances of a range.
    void customerSettlements_data() { test::AddEngineRows(); }
    void customerSettlements()
    {
        ZOVA_OPEN_BOOKS();
        books();
        SettlementList list(CustomerSettlement());
        list.load(QStringLiteral("01001"), kFrom, kTo);
        QVERIFY(add(list, QDate(2026, 2, 20), 500));
        // Raising the counter between the two posts shows the number is read from djparams at
        // posting time, so the second settlement becomes 0008.
        db().exec(QStringLiteral("update djparams set maxno=7 where djtype='401'")); // another clerk meanwhile
        QVERIFY(add(list, QDate(2026, 3, 5), 200, 30));
        // Row 1 is the March settlement; row 0 is the February one, which stays listed until
        // reload.
        QCOMPARE(list.rows().str(1, QStringLiteral("djno")), QStringLiteral("0008"));
        QCOMPARE(list.rows().str(1, QStringLiteral("_jsname")), QStringLiteral("现金"));
        QCOMPARE(test::LastLog(), QStringLiteral("新增单据:客户结算单[0008];结算金额200;结算返利30"));
        QCOMPARE(test::Count(QStringLiteral("select maxno from djparams where djtype='401'")), 8);
        // sales charging the advance, one before the range and one within
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,buyerno,czje,cflje) values"
                                 "(100,'201','1','2026-02-25','01001',300,20),(101,'201','2','2026-03-10','01001',50,5)"));
        // Worked numbers: the advance opening is 1000 + 500 settled on Feb 20 - 300 charged on Feb
        // 25 = 1200, then 1200 + 200 - 50 = 1350; the rebate is 100 + 0 - 20 = 80, then 80 + 30 -
        // 5 = 105.
        const auto [advance, rebate] = list.balances();
        QCOMPARE(advance, QStringLiteral("期初：1200.00      结算：200.00      冲预收：50.00      结存：1350.00"));
        QCOMPARE(rebate, QStringLiteral("期初：80.00      结算：30.00      冲返利：5.00      结存：105.00"));
        // Reload drops the Feb 20 row, which lies before kFrom.
        list.reload();
        QCOMPARE(list.rows().rowCount(), 1); // only the range
        const print::ReportData data = list.printData(0);
        QCOMPARE(data.variable(QStringLiteral("客户名称")), QStringLiteral("华联商场"));
        QCOMPARE(data.variable(QStringLiteral("结算金额")), QStringLiteral("200"));
    }

    // The closed period: the closing day itself is refused, the next accepted; a date may not be
    // moved into it, nor a settlement in it changed.
    void closedPeriod()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        SettlementList list(CustomerSettlement());
        // Loading from January keeps the Feb 27 settlement in the list as row 0.
        list.load(QStringLiteral("01001"), QDate(2026, 1, 1), kTo);
        QVERIFY(add(list, QDate(2026, 2, 27), 10)); // before closing
        closeUpTo(QDate(2026, 2, 28));
        // The closing day itself is already locked.
        QVERIFY(!add(list, QDate(2026, 2, 28), 10));
        QCOMPARE(prompt.last(), QStringLiteral("2026-02-28以前的单据已结帐，不允许修改"));
        // Discards the refused row so the next add starts without it.
        list.cancel();
        QVERIFY(add(list, QDate(2026, 3, 1), 10));
        // Row 1 is the March 1 settlement; moving it to Feb 15 puts it inside the closed period.
        QVERIFY(list.setValue(1, QStringLiteral("djdate"), QStringLiteral("2026-02-15")));
        QVERIFY(!list.post());
        list.cancel();
        // Row 0 is dated Feb 27, inside the closed period, so even a change of amount is refused.
        QVERIFY(list.setValue(0, QStringLiteral("skje"), 99.0));
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("2026-02-28以前的单据已结帐，不允许修改"));
    }

    // chief may change another clerk's settlement but not void it.
    void chief()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        SettlementList list(CustomerSettlement());
        list.load(QStringLiteral("01001"), kFrom, kTo);
        QVERIFY(add(list, QDate(2026, 3, 2), 10));
        // The settlement was entered under the earlier login; the chief login may edit it but is
        // refused the void.
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(list.setValue(0, QStringLiteral("skje"), 20.0));
        QVERIFY(list.post());
        QCOMPARE(list.voidRow(0), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("不能作废别人做的单子"));
        // A different ordinary operator is refused the edit.
        test::LogInAs(QStringLiteral("李四"));
        QVERIFY(list.setValue(0, QStringLiteral("skje"), 30.0));
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("不能修改别人的单据"));
        list.cancel();
        test::LogInAs(QStringLiteral("张三"));
        // Voiding asks for confirmation, and answering yes lets it go ahead.
        prompt.answer(true);
        QCOMPARE(list.voidRow(0), ActionOutcome::Done);
        QCOMPARE(list.rows().rowCount(), 0);
        // The void removes the row from the list and leaves one settlement record in djm11.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm11 where djtype='401'")), 1);
    }

    // The customer list keeps to the operator's sites; the supplier list shows every site.
    void sites()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        // Site limiting is on, and the settlements posted before the login below belong to the
        // head site.
        SystemParams.SiteLimit = 1;
        for (const SettlementSide* side : {&CustomerSettlement(), &SupplierSettlement()}) {
            SettlementList list(*side);
            list.load(side == &CustomerSettlement() ? QStringLiteral("01001") : QStringLiteral("010001"), kFrom, kTo);
            QVERIFY(add(list, QDate(2026, 3, 3), 10)); // at the head site
        }
        // With an operator at site 002, the customer list hides head-site rows but the supplier
        // list does not.
        test::LogInAs(QStringLiteral("张三"), QStringLiteral("操作员"), QStringLiteral("002"));
        SettlementList customers(CustomerSettlement());
        customers.load(QStringLiteral("01001"), kFrom, kTo);
        QCOMPARE(customers.rows().rowCount(), 0);
        SettlementList suppliers(SupplierSettlement());
        suppliers.load(QStringLiteral("010001"), kFrom, kTo);
        QCOMPARE(suppliers.rows().rowCount(), 1);
        // The supplier's opening is 0, so the one settlement of 10 is its whole balance.
        QCOMPARE(suppliers.balances().first, QStringLiteral("期初：0.00      结算：10.00      冲预收：0.00      结存：10.00"));
    }
};

QTEST_GUILESS_MAIN(TestSettlements)
#include "tst_settlements.moc"
