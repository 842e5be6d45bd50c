#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "documents/documentwindows.h"
#include "documents/frmdj.h"
#include "reports/allreports.h"
#include "reports/frmaccquery.h"
#include "reports/frmlsdz.h"
#include "reports/frmskday.h"
#include "reports/reportchart.h"
#include "reports/reportmodel.h"
#include "reports/reportwindows.h"
#include "reportrows.h"
#include "ui/datagrid.h"
#include "ui/windowregistry.h"

#include <QDateEdit>
#include <QProgressBar>
#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// Retail sales and the cash accounts around March 2026 (site 001 unless said).
/// Retail customers 零售甲 02001 and 零售乙 02002; accounts 01 现金柜 (opening 1000), 02 工商银行
/// (500), 03 备用金 (200, never moved). Retail documents (601):
///   1 03-05 甲 dept B1 warehouse 01: A 1 × 100, B 2 × 100 (300); paid 100 cash into 01 that day
///     and 200 by transfer into 02 on 03-20 15:30 (balance back to 0)
///   2 03-25 甲 B2 warehouse 02 site 002: A 1 × 150; paid 50 on 03-25 and 100 on 04-10, both into 01
///   3 03-31 乙 B1 warehouse 01: B 1 × 80, nothing paid
///   5 02-20 乙: 30, paid 10 that day and 20 on 03-02 into 01
///   4 a sale (201) of 甲 in March: no retail document
/// Cash documents on account 01: income 02-10 50 and 03-03 80 (利息收入), expenses 03-08 30 (F99, an
/// item removed since) and 03-09 40 (房租), transfers 03-12 500 to 02 and 03-15 70 to itself;
/// settlements into and out of 01: a supplier's 02-15 20, a customer's 03-18 200, a supplier's 03-19 60.
void RetailShop()
{
    Db& db = Db::main();
    for (const char* sql : {
             "insert into buyer(buyerno,buyername) values('02001','零售甲'),('02002','零售乙')",
             "insert into jstype(jstype,typename) values('01','现金'),('02','转账')",
             "insert into account(accno,accname,qcje) values('01','现金柜',1000),('02','工商银行',500),('03','备用金',200)",
             "insert into fees(feeno,feename,feetp) values('F01','利息收入','0'),('F10','房租','1')",
             "insert into goods(spno,spname,spmodal,spdw) values('A','冰箱','BCD-1','台'),('B','洗衣机','XQB-2','台')",
             "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,sellerno,bmno,ckno1,hjje,skje,sh_buyer,fpno,mm,psn1,psn3,accno) values"
             "(1,'601','0001','2026-03-05','001','02001',null,'B1','01',300,100,'王先生','FP1','首付','收银','小李',null),"
             "(2,'601','0002','2026-03-25','002','02001',null,'B2','02',150,50,'赵女士',null,null,'收银','小李',null),"
             "(3,'601','0003','2026-03-31','001','02002',null,'B1','01',80,0,'钱先生',null,null,'收银','小王',null),"
             "(4,'201','0001','2026-03-06','001','02001',null,'B1','01',999,null,null,null,null,'收银','小李',null),"
             "(5,'601','0004','2026-02-20','001','02002',null,'B1','01',30,10,'孙女士',null,null,'收银','小李',null),"
             "(21,'402','0001','2026-02-15','001',null,'001',null,null,null,20,null,null,null,'会计','小李','01'),"
             "(22,'401','0001','2026-03-18','001','02001',null,null,null,null,200,null,null,null,'会计','小李','01'),"
             "(23,'402','0002','2026-03-19','001',null,'001',null,null,null,60,null,null,null,'会计','小李','01')",
             "insert into djd(pid,xh,spno,sl,xsprice,je,zhje) values(1,1,'A',1,100,100,100),(1,2,'B',2,100,200,200),"
             "(2,1,'A',1,150,150,150),(3,1,'B',1,80,80,80),(4,1,'A',1,999,999,999),(5,1,'A',1,30,30,30)",
             "insert into skmx(pid,djtype,skdate,skje,jstype,accno) values(1,'601','2026-03-05 10:00:00',100,'01','01'),"
             "(1,'602','2026-03-20 15:30:00',200,'02','02'),(2,'601','2026-03-25 09:00:00',50,'01','01'),"
             "(2,'602','2026-04-10 11:00:00',100,'01','01'),(5,'601','2026-02-20 12:00:00',10,'01','01'),"
             "(5,'602','2026-03-02 08:00:00',20,'01','01')",
             "insert into djmfee(pid,djtype,djno,djdate,siteno,feeno,accno,accno2,skje,mm,psn1,psn2) values"
             "(10,'701','0001','2026-02-10','001','F01','01',null,50,null,'会计','出纳'),"
             "(11,'701','0002','2026-03-03','001','F01','01',null,80,'存款利息','会计','出纳'),"
             "(12,'702','0001','2026-03-08','001','F99','01',null,30,null,'会计','出纳'),"
             "(13,'702','0002','2026-03-09','001','F10','01',null,40,null,'会计','出纳'),"
             "(14,'703','0001','2026-03-12','001',null,'01','02',500,null,'会计','出纳'),"
             "(15,'703','0002','2026-03-15','001',null,'01','01',70,null,'会计','出纳')",
         })
        db.exec(QString::fromUtf8(sql));
}

/// The balance of an account from its opening and every movement, summed table by table.
double AccountBalance(const QString& accno)
{
    Db& db = Db::main();
    const Params a{{QStringLiteral("a"), accno}};
    auto sum = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql), a).toDouble(); };
    return sum("select coalesce(sum(qcje),0) from account where accno=:a")
         + sum("select coalesce(sum(skje),0) from djmfee where djtype='701' and accno=:a")
         - sum("select coalesce(sum(skje),0) from djmfee where djtype in ('702','703') and accno=:a")
         + sum("select coalesce(sum(skje),0) from djmfee where djtype='703' and accno2=:a")
         + sum("select coalesce(sum(skje),0) from skmx where accno=:a")
         + sum("select coalesce(sum(skje),0) from djm where djtype='401' and accno=:a")
         - sum("select coalesce(sum(skje),0) from djm where djtype='402' and accno=:a");
}

} // namespace

/// The retail and cash reports: a table of cases per member over one small fixture, the account
/// statements closing on the accounts' balances, the required pickers and the windows' own parts.
class TestRetailReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase()
    {
        RegisterAllReports();
        RegisterReportWindows();
        RegisterDocumentWindows();
    }
    void init()
    {
        prompt = ScriptedPrompt{};
        Prompt::install(&prompt);
        SystemParams = SystemParamsData{};
        test::LogInAs(QStringLiteral("chief"));
    }

    // Each member's rows and footer.
    void members_data()
    {
        test::AddMemberCaseColumns();
        const QDate march(2026, 3, 1), end(2026, 3, 31), april(2026, 4, 1), aprilEnd(2026, 4, 30);
        for (const DbEngine e : test::Engines()) {
            const test::MemberCases add{e};
            // the retail summary counts every receipt of the range's documents, the April one too
            add("march", "TfrmLsSum", march, end, {}, {}, {"02001|零售甲|450.00|450.00|0.00", "02002|零售乙|80.00|0.00|80.00"},
                "|合计：|530.00|450.00|80.00");
            add("department", "TfrmLsSum", march, end, {"bm=B1"}, {}, {"02001|零售甲|300.00|300.00|0.00", "02002|零售乙|80.00|0.00|80.00"},
                "|合计：|380.00|300.00|80.00");
            add("warehouse", "TfrmLsSum", march, end, {"ck=02"}, {}, {"02001|零售甲|150.00|150.00|0.00"}, "|合计：|150.00|150.00|0.00");
            add("customer", "TfrmLsSum", march, end, {"buyer=02002"}, {}, {"02002|零售乙|80.00|0.00|80.00"}, "|合计：|80.00|0.00|80.00");
            add("site 002", "TfrmLsSum", march, end, {}, QStringLiteral("002"), {"02001|零售甲|150.00|150.00|0.00"}, "|合计：|150.00|150.00|0.00");
            // the statement: each document's lines, then its receipts (whenever received), the
            // balance back to 0 after the second instalment
            const QStringList first{"2026-03-05|0001|首付|王先生|FP1|A|冰箱|BCD-1|1|100.00|100.00|||100.00",
                                    "2026-03-05|0001|首付|王先生|FP1|B|洗衣机|XQB-2|2|100.00|200.00|||300.00",
                                    "2026-03-05 10:00:00||收款|||||||||100.00|现金|200.00",
                                    "2026-03-20 15:30:00||收款|||||||||200.00|转账|0.00"};
            const QStringList second{"2026-03-25|0002||赵女士||A|冰箱|BCD-1|1|150.00|150.00|||150.00",
                                     "2026-03-25 09:00:00||收款|||||||||50.00|现金|100.00",
                                     "2026-04-10 11:00:00||收款|||||||||100.00|现金|0.00"};
            add("march", "TfrmLsDz", march, end, {"buyer=02001"}, {},
                first + second + QStringList{"||合计||||||4||450.00|450.00||0.00"});
            add("site 002", "TfrmLsDz", march, end, {"buyer=02001"}, QStringLiteral("002"),
                second + QStringList{"||合计||||||1||150.00|150.00||0.00"});
            add("unpaid", "TfrmLsDz", march, end, {"buyer=02002"}, {},
                {"2026-03-31|0003||钱先生||B|洗衣机|XQB-2|1|80.00|80.00|||80.00", "||合计||||||1||80.00|0.00||80.00"});
            add("nothing", "TfrmLsDz", april, aprilEnd, {"buyer=02002"}, {}, {"||合计||||||0||0.00|0.00||0.00"});
            // the receipts by the day they came in: the whole end day, not the April instalment
            const QString r1 = QStringLiteral("0001|2026-03-05 10:00:00|王先生|零售甲|小李|300.00|100.00|现金|现金柜"),
                          r2 = QStringLiteral("0001|2026-03-20 15:30:00|王先生|零售甲|小李|300.00|200.00|转账|工商银行"),
                          r3 = QStringLiteral("0002|2026-03-25 09:00:00|赵女士|零售甲|小李|150.00|50.00|现金|现金柜"),
                          r4 = QStringLiteral("0004|2026-03-02 08:00:00|孙女士|零售乙|小李|30.00|20.00|现金|现金柜");
            add("march", "TfrmSkDay", march, end, {}, {}, {r1, r2, r3, r4}, "|||合计：|||370.00||");
            add("end day", "TfrmSkDay", march, QDate(2026, 3, 20), {}, {}, {r1, r2, r4}, "|||合计：|||320.00||");
            add("method", "TfrmSkDay", march, end, {"jstype=02"}, {}, {r2}, "|||合计：|||200.00||");
            add("customer and department", "TfrmSkDay", march, end, {"buyer=02001", "bm=B2"}, {}, {r3}, "|||合计：|||50.00||");
            add("site 002", "TfrmSkDay", march, end, {}, QStringLiteral("002"), {r3}, "|||合计：|||50.00||");
            add("april", "TfrmSkDay", april, aprilEnd, {}, {},
                {"0002|2026-04-10 11:00:00|赵女士|零售甲|小李|150.00|100.00|现金|现金柜"}, "|||合计：|||100.00||");
            // the account statement: the opening from the account and everything before the
            // start; a retail document dated before the range with a receipt in it; items by
            // name, a removed one by its code; the transfer to itself out and in
            add("cash", "TfrmAccQuery", march, end, {"acc=01"}, {},
                {"||||期初||1040.00||", "2026-02-20|零售|0004|||20.00|1060.00|收银|小李",
                 "2026-03-03|收入|0002|利息收入|存款利息|80.00|1140.00|会计|出纳", "2026-03-05|零售|0001||首付|100.00|1240.00|收银|小李",
                 "2026-03-08|支出|0001|F99||30.00|1210.00|会计|出纳", "2026-03-09|支出|0002|房租||40.00|1170.00|会计|出纳",
                 "2026-03-12|转出|0001|||500.00|670.00|会计|出纳", "2026-03-15|转出|0002|||70.00|600.00|会计|出纳",
                 "2026-03-15|转入|0002|||70.00|670.00|会计|出纳", "2026-03-18|客户结算|0001|||200.00|870.00|会计|小李",
                 "2026-03-19|厂商结算|0002|||60.00|810.00|会计|小李", "2026-03-25|零售|0002|||50.00|860.00|收银|小李",
                 "||||合计|-180.00|860.00||"});
            add("bank", "TfrmAccQuery", march, end, {"acc=02"}, {},
                {"||||期初||500.00||", "2026-03-05|零售|0001||首付|200.00|700.00|收银|小李", "2026-03-12|转入|0001|||500.00|1200.00|会计|出纳",
                 "||||合计|700.00|1200.00||"});
            add("no movements", "TfrmAccQuery", march, end, {"acc=03"}, {}, {"||||期初||200.00||", "||||合计|0.00|200.00||"});
            add("april", "TfrmAccQuery", april, aprilEnd, {"acc=01"}, {},
                {"||||期初||860.00||", "2026-03-25|零售|0002|||100.00|960.00|收银|小李", "||||合计|100.00|960.00||"});
        }
    }
    void members() { test::CheckMemberCase(RetailShop); }

    // Whatever the start date, the account statement of every account ends at the balance of
    // its opening and all its movements.
    void accountStatementsCloseOnTheBalances_data()
    {
        QTest::addColumn<int>("engine");
        for (const DbEngine e : test::Engines())
            QTest::addRow("%s", e == DbEngine::Sqlite ? "sqlite" : "postgresql") << int(e);
    }
    void accountStatementsCloseOnTheBalances()
    {
        ZOVA_OPEN_BOOKS();
        RetailShop();
        ReportModel m(*FindReport(QStringLiteral("TfrmAccQuery")));
        for (const QString acc : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
            for (const QDate& from : {QDate(2020, 1, 1), QDate(2026, 3, 10), QDate(2026, 3, 15), QDate(2026, 4, 11)}) {
                test::RunReport(m, from, QDate(2026, 12, 31), {QStringLiteral("acc=") + acc});
                const int last = m.rows().rowCount() - 1;
                QCOMPARE(m.rows().str(last, QStringLiteral("mm")), QStringLiteral("合计"));
                QCOMPARE(m.rows().num(last, QStringLiteral("ye")), AccountBalance(acc));
            }
        }
    }

    // The customers' chart draws their sales of the range as bars; over February and March one
    // line point a month, adding up to the summary.
    void chart()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        RetailShop();
        ReportModel m(*FindReport(QStringLiteral("TfrmLsSum")));
        test::RunReport(m, QDate(2026, 3, 1), QDate(2026, 3, 31), {});
        ChartSeries s = ChartSeriesOf(m);
        QCOMPARE(s.bars.size(), 2);
        QCOMPARE(s.bars[0].label, QStringLiteral("零售甲"));
        QCOMPARE(s.bars[0].value, 450.0);
        QCOMPARE(s.bars[1].label, QStringLiteral("零售乙"));
        QCOMPARE(s.bars[1].value, 80.0);
        QVERIFY(s.months.isEmpty());
        test::RunReport(m, QDate(2026, 2, 1), QDate(2026, 3, 31), {});
        s = ChartSeriesOf(m);
        QCOMPARE(s.months.size(), 2);
        QCOMPARE(s.months[0].value, 30.0);
        QCOMPARE(s.months[1].value, 530.0);
    }

    // The two statements refuse to run without their customer or account, in the window too.
    void statementsNeedTheirPicker_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << QStringLiteral("TfrmLsDz") << QStringLiteral("请选择客户");
        QTest::newRow("account") << QStringLiteral("TfrmAccQuery") << QStringLiteral("请选择帐户");
    }
    void statementsNeedTheirPicker()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        QFETCH(QString, member);
        QFETCH(QString, message);
        std::unique_ptr<TfrmReport> w(qobject_cast<TfrmReport*>(CreateRegisteredWindow(member, nullptr)));
        QVERIFY(w);
        QCOMPARE(w->box(member == QLatin1String("TfrmLsDz") ? QStringLiteral("buyer") : QStringLiteral("acc"))->def().label, message);
        QVERIFY(!w->query());
        QVERIFY(!w->model().isOpen());
        QCOMPARE(prompt.last(), message);
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
    }

    // The statement's progress bar runs over its rows; "查看" and a double click open the retail
    // document of the row for browsing; Enter walks the cells of the account statement.
    void windows()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        RetailShop();
        const QDate march(2026, 3, 1), end(2026, 3, 31);

        TfrmLsDz dz;
        dz.startDate()->setDate(march);
        dz.endDate()->setDate(end);
        dz.box(QStringLiteral("buyer"))->choose(QStringLiteral("02001"), QStringLiteral("零售甲"));
        QVERIFY(dz.query());
        QCOMPARE(dz.grid()->model()->rowCount(), 8);
        QCOMPARE(dz.progressBar()->maximum(), 7);
        QCOMPARE(dz.progressBar()->value(), 7);

        QWidget page;
        SetNavigatorPageLookup([&](const QString&) { return &page; });
        TfrmSkDay sk;
        QVERIFY(!sk.openDocument());
        sk.startDate()->setDate(march);
        sk.endDate()->setDate(end);
        QVERIFY(sk.query());
        sk.grid()->setCurrentIndex(sk.grid()->model()->index(2, 0));
        auto* doc = qobject_cast<TfrmDj*>(sk.openDocument());
        QVERIFY(doc);
        QCOMPARE(doc->objectName(), QStringLiteral("TfrmDjLs"));
        QCOMPARE(doc->document().pid(), 2);
        QCOMPARE(doc->document().state(), GoodsDocument::State::Browse);
        QCOMPARE(doc->windowTitle(), QStringLiteral("零售单"));
        sk.grid()->setCurrentIndex(sk.grid()->model()->index(3, 1));
        emit sk.grid()->doubleClicked(sk.grid()->currentIndex());
        QCOMPARE(page.findChildren<TfrmDj*>().size(), 2);
        QCOMPARE(page.findChildren<TfrmDj*>().last()->document().pid(), 5);
        SetNavigatorPageLookup({});

        TfrmAccQuery acc;
        acc.box(QStringLiteral("acc"))->choose(QStringLiteral("03"), QStringLiteral("备用金"));
        QVERIFY(acc.query());
        acc.grid()->setFocus();
        acc.grid()->setCurrentIndex(acc.grid()->model()->index(0, 7));
        QTest::keyClick(acc.grid(), Qt::Key_Return);
        QCOMPARE(acc.grid()->currentIndex(), acc.grid()->model()->index(0, 8));
        QTest::keyClick(acc.grid(), Qt::Key_Return);
        QCOMPARE(acc.grid()->currentIndex(), acc.grid()->model()->index(1, 0));
    }
};

QTEST_MAIN(TestRetailReports)
#include "tst_retail_reports.moc"
