#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "reportrows.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// The sales and costs of March 2026. Goods: A 冰箱 (BR1, list price 120), B 洗衣机 (BR2, 300),
/// C 空调 (BR1, 500). Documents:
///   1 sale 03-01 01001 dept B1 小王 warehouse 01, A 2 for 200 (180 after a discount of 20), cost 150
///   2 sale 03-10 01002 B2 without a person, warehouse 02: B 1 for 300 not yet costed, C 1 for 0 at cost 40
///   3 sales cost adjustment 03-31 01001 B1 小王: A, 10 more cost
///   4 non-sales issue 03-05, 5 retail sale 03-06: not in the margin, in the profit's sales
///   6 sale in April, not counted
///   7 purchase receipt 03-02 with a discount of 30 from the supplier
/// Income: 利息收入 50, an item of a long name 15; expenses: 房租 100 and 20, a removed item 5.
void MarginShop()
{
    test::ExecAll({
        "insert into buyer(buyerno,buyername) values('01001','张三商行'),('01002','李四电器')",
        "insert into depart(bmno,bmname) values('B1','一部'),('B2','二部')",
        "insert into goods(spno,spname,spmodal,spdw,brandno,xsprice) values('A','冰箱','BCD-1','台','BR1',120),"
        "('B','洗衣机','XQB-2','台','BR2',300),('C','空调','KFR-3','台','BR1',500)",
        "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,bmno,psn3,ckno1,zkje) values"
        "(1,'201','0001','2026-03-01','001','01001','B1','小王','01',20),(2,'201','0002','2026-03-10','001','01002','B2',null,'02',0),"
        "(3,'502','0001','2026-03-31','001','01001','B1','小王','01',null),(4,'202','0001','2026-03-05','001','01001','B1','小王','01',null),"
        "(5,'601','0001','2026-03-06','001','01001','B1','小王','01',null),(6,'201','0003','2026-04-01','001','01001','B1','小王','01',null),"
        "(7,'101','0001','2026-03-02','001',null,'B1',null,'01',30)",
        "insert into djd(pid,xh,spno,sl,je,zhje,cbje) values(1,1,'A',2,200,180,150),(2,1,'B',1,300,300,null),(2,2,'C',1,0,0,40),"
        "(3,1,'A',0,10,0,null),(4,1,'A',5,500,500,400),(5,1,'B',1,250,250,200),(6,1,'A',1,100,100,75)",
        "insert into fees(feeno,feename,feetp) values('F01','利息收入','0'),('F02','供应商展位补贴及其他杂项收入','0'),('F10','房租','1')",
        "insert into djmfee(pid,djtype,djno,djdate,siteno,feeno,skje) values(11,'701','0001','2026-03-03','001','F01',50),"
        "(12,'701','0002','2026-03-04','001','F02',15),(13,'702','0001','2026-03-05','001','F10',100),"
        "(14,'702','0002','2026-03-20','001','F10',20),(15,'702','0003','2026-03-21','001','F99',5),"
        "(16,'701','0003','2026-04-02','001','F01',1000)",
    });
}

} // namespace

/// The margin and profit reports, a table of cases per member over one small fixture.
class TestMarginReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init() { test::StartAs(prompt); }

    // Each member's rows and footer: an adjustment's amount is cost, an uncosted line costs 0,
    // zero sales with a cost give a negative margin and no rate, the detail box regroups.
    void members_data()
    {
        test::AddMemberCaseColumns();
        const QDate march(2026, 3, 1), end(2026, 3, 31), y2027(2027, 1, 1);
        const QString a = QStringLiteral("A|冰箱|BCD-1|2|160.00|180.00|20.00|11.11|210.00|50.00"),
                      b = QStringLiteral("B|洗衣机|XQB-2|1|0.00|300.00|300.00|100.00|300.00|300.00"),
                      c = QStringLiteral("C|空调|KFR-3|1|40.00|0.00|-40.00||0.00|-40.00");
        for (const DbEngine e : test::Engines()) {
            const test::MemberCases add{e};
            add("march", "TfrmCbMlb", march, end, {}, {}, {a, b, c}, "||合计：|4|200.00|480.00|280.00||510.00|310.00");
            add("department", "TfrmCbMlb", march, end, {"bm=B2"}, {}, {b, c}, "||合计：|2|40.00|300.00|260.00||300.00|260.00");
            add("warehouse", "TfrmCbMlb", march, end, {"ck=01"}, {}, {a}, "||合计：|2|160.00|180.00|20.00||210.00|50.00");
            add("brand", "TfrmCbMlb", march, end, {"brand=BR2"}, {}, {b}, "||合计：|1|0.00|300.00|300.00||300.00|300.00");
            add("no sales", "TfrmCbMlb", y2027, y2027, {}, {}, {}, "||合计：|0|0.00|0.00|0.00||0.00|0.00");
            add("detail", "TfrmBmMlb", march, end, {"detail=1"}, {},
                {"B1|一部|A|冰箱|BCD-1|台|2|120.00|80.00|160.00|180.00|20.00", "B2|二部|B|洗衣机|XQB-2|台|1|300.00|0.00|0.00|300.00|300.00",
                 "B2|二部|C|空调|KFR-3|台|1|500.00|40.00|40.00|0.00|-40.00"},
                "|合计：|||||4|||200.00|480.00|280.00");
            add("departments", "TfrmBmMlb", march, end, {}, {},
                {"B1|一部|||||2|0.00|80.00|160.00|180.00|20.00", "B2|二部|||||2|0.00|20.00|40.00|300.00|260.00"},
                "|合计：|||||4|||200.00|480.00|280.00");
            add("brand", "TfrmBmMlb", march, end, {"brand=BR1"}, {},
                {"B1|一部|||||2|0.00|80.00|160.00|180.00|20.00", "B2|二部|||||1|0.00|40.00|40.00|0.00|-40.00"},
                "|合计：|||||3|||200.00|180.00|-20.00");
            add("detail", "TfrmBuyerMlb", march, end, {"detail=1"}, {},
                {"01001|张三商行|A|冰箱|BCD-1|台|2|120.00|80.00|160.00|180.00|20.00|210.00|50.00",
                 "01002|李四电器|B|洗衣机|XQB-2|台|1|300.00|0.00|0.00|300.00|300.00|300.00|300.00",
                 "01002|李四电器|C|空调|KFR-3|台|1|500.00|40.00|40.00|0.00|-40.00|0.00|-40.00"},
                "合计：||||||4|||200.00|480.00|280.00|510.00|310.00");
            add("customer", "TfrmBuyerMlb", march, end, {"buyer=01002"}, {},
                {"01002|李四电器|||||2|0.00|20.00|40.00|300.00|260.00|300.00|260.00"}, "合计：||||||2|||40.00|300.00|260.00|300.00|260.00");
            // no person and an empty name are one row, first
            add("salesmen", "TfrmPsnMlb", march, end, {}, {}, {"|||||2|40.00|300.00|260.00", "小王|||||2|160.00|180.00|20.00"},
                "合计：|||||4|200.00|480.00|280.00");
            add("detail", "TfrmPsnMlb", march, end, {"detail=1"}, {},
                {"|B|洗衣机|XQB-2|台|1|0.00|300.00|300.00", "|C|空调|KFR-3|台|1|40.00|0.00|-40.00", "小王|A|冰箱|BCD-1|台|2|160.00|180.00|20.00"},
                "合计：|||||4|200.00|480.00|280.00");
            add("salesman", "TfrmPsnMlb", march, end, {"psn3=小王"}, {}, {"小王|||||2|160.00|180.00|20.00"}, "合计：|||||2|160.00|180.00|20.00");
            // the profit: 1250 - 790 + 30 - 20 + 65 - 125; the items break down their sums, the
            // removed expense item counts in its sum only, the long name is cut to ten characters
            add("march", "TfrmProfit", march, end, {}, {},
                {"销售收入|1250.00", "销售成本|790.00", "厂家返利|30.00", "客户返利|20.00", "其它收入|65.00", "利息收入|50.00",
                 "供应商展位补贴及其他|15.00", "费用支出|125.00", "房租|120.00", "本期利润|410.00"});
            add("empty", "TfrmProfit", y2027, y2027, {}, {},
                {"销售收入|0.00", "销售成本|0.00", "厂家返利|0.00", "客户返利|0.00", "其它收入|0.00", "费用支出|0.00", "本期利润|0.00"});
        }
    }
    void members() { test::CheckMemberCase(MarginShop); }

    // The status line says when the range reaches past the last calculated month, whose lines
    // still count at cost 0; nothing within it.
    void costNote_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("costedUntil"); // the last calculated month of 2026; 0: none
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("note");
        const QDate march(2026, 3, 1), end(2026, 3, 31), april(2026, 4, 30);
        const QString past = QStringLiteral("成本计算至 2026-%1，之后的毛利未计成本");
        for (const DbEngine e : test::Engines()) {
            const char* engine = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s within", engine) << int(e) << "TfrmCbMlb" << 3 << march << end << QString();
            QTest::addRow("%s before", engine) << int(e) << "TfrmBuyerMlb" << 3 << march.addMonths(-2) << march << QString();
            QTest::addRow("%s past", engine) << int(e) << "TfrmBmMlb" << 2 << march << end << past.arg(QStringLiteral("02"));
            QTest::addRow("%s reaching past", engine) << int(e) << "TfrmProfit" << 3 << march << april << past.arg(QStringLiteral("03"));
            QTest::addRow("%s dates reversed", engine) << int(e) << "TfrmPsnMlb" << 3 << april << march << past.arg(QStringLiteral("03"));
            QTest::addRow("%s nothing costed", engine) << int(e) << "TfrmCbMlb" << 0 << march << end << QStringLiteral("尚未计算成本，毛利未计成本");
        }
    }
    void costNote()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, member);
        QFETCH(int, costedUntil);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, note);
        MarginShop();
        for (int month = 1; month <= costedUntil; ++month) {
            const QDate s(2026, month, 1);
            db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,:m,:s,:e,'已计算','')"),
                      {{QStringLiteral("m"), month}, {QStringLiteral("s"), s}, {QStringLiteral("e"), s.addMonths(1).addDays(-1)}});
        }
        ReportModel m(*FindReport(member));
        test::RunReport(m, from, to, {});
        QCOMPARE(m.note(), note);
        m.close();
        QVERIFY(m.note().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMarginReports)
#include "tst_margin_reports.moc"
