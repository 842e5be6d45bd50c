/*
 * Tests the cash document lists (income, expense and account transfer), each driven through a
 * CashDocumentList: load, append, set values, then post. Each test opens fresh books, seeds them
 * with books(), and checks refusals through the scripted prompt's last message. After a post it
 * checks the log line, the numbering, the voiding and the filters over date, item, person and
 * site. init sets a document number width of 4, which is why the ids read 0001.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "documents/cashdocuments.h"

#include <QTest>

using namespace zova;

namespace {

// Fees of both kinds, two accounts, a department, a customer tied to operator 001 and a second
// site.
void books()
{
    // feetp '0' and '1' tell the items apart: the income test accepts 01 and refuses 02.
    db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','房租收入','0'),('02','运费','1')"));
    db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜'),('1002','工商银行')"));
    db().exec(QStringLiteral("insert into depart(bmno,bmname) values('01','销售部')"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype) values('01001','一号门店','01')"));
    db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','二店')"));
    // append() fills the new row's customer from this link, so operator 001 must match
    // LoginState.OperCode set in init.
    db().exec(QStringLiteral("update operator set buyerno='01001' where operno='001'"));
    // a goods document: the cash documents number their ids on their own
    db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate) values(50,'201','000001','2026-01-05')"));
}

} // namespace

class TestCashDocuments : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 4);
        // Must match the operator that books() links to customer 01001.
        LoginState.OperCode = QStringLiteral("001");
    }
    // Uninstalls the scripted prompt so the next test does not reuse it.
    void cleanup() { Prompt::install(nullptr); }

    // An income document: its customer from the operator, an item of its own kind only, the
    // checks in order, its own ids, the log line.
    void income_data() { test::AddEngineRows(); }
    void income()
    {
        ZOVA_OPEN_BOOKS();
        books();
        CashDocumentList list(QStringLiteral("701"));
        list.load();
        const int row = list.append();
        QCOMPARE(list.rows().str(row, QStringLiteral("_buyername")), QStringLiteral("一号门店"));
        // An item of the wrong kind is reported as an unknown number, not as a separate kind
        // error.
        QVERIFY(!list.setValue(row, QStringLiteral("feeno"), QStringLiteral("02"))); // an expense item
        QCOMPARE(prompt.last(), QStringLiteral("编号不存在"));
        // A refused value is not stored, so posting now fails on the still-missing item.
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("请选择项目"));
        QVERIFY(list.setValue(row, QStringLiteral("feeno"), QStringLiteral("01")));
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("请选择帐户"));
        QVERIFY(list.setValue(row, QStringLiteral("accno"), QStringLiteral("1001")));
        QVERIFY(list.setValue(row, QStringLiteral("skje"), 300.0));
        QVERIFY(list.post());
        QCOMPARE(test::LastLog(), QStringLiteral("新增单据:其它收入单[0001];金额300;项目名称:房租收入;账户：现金柜"));
        // Count returns the first value here: the pid is 1 although djm already holds pid 50.
        QCOMPARE(test::Count(QStringLiteral("select pid from djmfee")), 1);
        // The number counter for type 701 now stands at 1, matching the [0001] in the log.
        QCOMPARE(test::Count(QStringLiteral("select maxno from djparams where djtype='701'")), 1);
        QCOMPARE(list.printData(0).variable(QStringLiteral("项目名称")), QStringLiteral("房租收入"));

        // voided by its maker only
        test::LogInAs(QStringLiteral("chief"));
        QCOMPARE(list.voidRow(0), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("不能作废别人做的单子"));
        test::LogInAs(QStringLiteral("张三"));
        // Voiding asks first; answering Yes lets it go through.
        prompt.answer(true);
        QCOMPARE(list.voidRow(0), ActionOutcome::Done);
        QCOMPARE(list.rows().rowCount(), 0);
        // The voided document is moved out of the list into djmfee11.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djmfee11")), 1);

        // found again among the voided documents of its kind
        const QDate today = QDate::currentDate();
        RowSet voided = VoidedCashDocuments(QStringLiteral("701"), today, today);
        QCOMPARE(voided.rowCount(), 1);
        QCOMPARE(voided.str(0, QStringLiteral("feename")), QStringLiteral("房租收入"));
        QCOMPARE(voided.str(0, QStringLiteral("accname")), QStringLiteral("现金柜"));
        // Voided lookups are per type, so the expense type 702 finds none.
        QCOMPARE(VoidedCashDocuments(QStringLiteral("702"), today, today).rowCount(), 0);
    }

    // A transfer needs two different accounts; its department shows as the code.
    void transfer()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        CashDocumentList list(QStringLiteral("703"));
        list.load();
        QCOMPARE(list.caption(), QStringLiteral("资金转账单"));
        const int row = list.append();
        QVERIFY(list.setValue(row, QStringLiteral("accno"), QStringLiteral("1001")));
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("请选择转出、转入帐户"));
        QVERIFY(list.setValue(row, QStringLiteral("accno2"), QStringLiteral("1001")));
        QVERIFY(!list.post());
        QCOMPARE(prompt.last(), QStringLiteral("转出和转入帐户不能相同"));
        QVERIFY(list.setValue(row, QStringLiteral("accno2"), QStringLiteral("1002")));
        // No department 99 exists, yet setValue accepts it.
        QVERIFY(list.setValue(row, QStringLiteral("bmno"), QStringLiteral("99"))); // not checked here
        QVERIFY(list.post());
        // With no department of that code the name column falls back to the code itself.
        QCOMPARE(list.rows().str(row, QStringLiteral("_bmname")), QStringLiteral("99"));
        // skje was never set, so the amount logged is 0.
        QCOMPARE(test::LastLog(), QStringLiteral("新增单据:资金转账单[0001];金额0;转出账户:现金柜;转入账户:工商银行"));
    }

    // The filter: a date range over every site, narrowed by item and by the persons who handled them.
    void filter()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        books();
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('03','利息','0')"));
        db().exec(QStringLiteral("insert into djmfee(pid,djtype,djno,djdate,feeno,accno,skje,psn2,siteno) values"
                                 "(1,'701','1','2026-03-01','01','1001',10,'王五','001'),"
                                 "(2,'701','2','2026-03-02','03','1001',20,'赵六','002'),"
                                 "(3,'701','3','2026-04-01','01','1001',30,'王五','001'),"
                                 "(4,'702','1','2026-03-01','02','1001',40,'王五','001')"));
        test::LogInAs(QStringLiteral("张三"), QStringLiteral("操作员"), QStringLiteral("001"));
        // Even with site limits on, loadFiltered returns rows from both sites 001 and 002.
        SystemParams.SiteLimit = 1;
        CashDocumentList list(QStringLiteral("701"));
        const QDate from(2026, 3, 1), to(2026, 3, 31);
        list.loadFiltered(from, to, QString(), {});
        // Of the four rows only pids 1 and 2 are of type 701 and dated in March.
        QCOMPARE(list.rows().rowCount(), 2);
        list.loadFiltered(from, to, QStringLiteral("03"), {});
        QCOMPARE(list.rows().rowCount(), 1);
        list.loadFiltered(from, to, QString(), {QStringLiteral("王五"), QStringLiteral("钱七")});
        // Only pid 1 matches; 王五's pid 3 is dated April, and no row has 钱七.
        QCOMPARE(list.rows().rowCount(), 1);
        QCOMPARE(list.rows().str(0, QStringLiteral("psn2")), QStringLiteral("王五"));
        // the unfiltered list keeps to the operator's sites
        test::LogInAs(QStringLiteral("张三"), QStringLiteral("操作员"), QStringLiteral("002"));
        list.load();
        // Of the 701 rows only pid 2 is at site 002.
        QCOMPARE(list.rows().rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCashDocuments)
#include "tst_cash_documents.moc"
