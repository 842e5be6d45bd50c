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

/// The sales of March 2026. Customers: 张三商行 twice (01001 of category 01, 02001 of 02), 李四电器
/// (01002), 王五 (09001, of a category not in the list). Documents (all at site 001 but 2):
///   1 sale 03-01 01001 dept B1 小王, 冰箱 4 for 400 (360 after discount), receivable 360
///   2 retail sale 03-31 site 002 02001 B2 小李, 洗衣机 1 for 250, 250
///   3 sale 03-15 01002 B1 小王, 冰箱 1 for 100, 洗衣机 1 for 100 (90), 190
///   4 return 03-20 01001 B2 without a person, 冰箱 -1 for -100, -100
///   5 non-sales issue 03-10 01001 (not a sale), 6 sale in April, both not counted
///   7 sale 03-05 09001 B1 小王, 洗衣机 1 for 40, 40
///   8 voided sale 03-06 01001 (in the archive), absent
///   9 price correction 03-25 01002 B1 with an empty person, 冰箱 0 for 20, 20
///  10 sale 03-07 of a customer no longer in the list, 小李, 洗衣机 1 for 30, 30
void SalesShop()
{
    test::ExecAll({
        "insert into buyertype(buyertype,typename) values('01','批发'),('02','零售')",
        "insert into buyer(buyerno,buyername,buyertype) values('01001','张三商行','01'),('01002','李四电器','01'),"
        "('02001','张三商行','02'),('09001','王五','09')",
        "insert into goods(spno,spname,spmodal,spdw,brandno) values('A','冰箱','BCD-1','台','BR1'),('B','洗衣机','XQB-2','台','BR2')",
        "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,bmno,psn3,ysje) values"
        "(1,'201','0001','2026-03-01','001','01001','B1','小王',360),(2,'601','0001','2026-03-31','002','02001','B2','小李',250),"
        "(3,'201','0002','2026-03-15','001','01002','B1','小王',190),(4,'201','0003','2026-03-20','001','01001','B2',null,-100),"
        "(5,'202','0001','2026-03-10','001','01001','B1','小王',999),(6,'201','0004','2026-04-01','001','01001','B1','小王',70),"
        "(7,'201','0005','2026-03-05','001','09001','B1','小王',40),(9,'201','0006','2026-03-25','001','01002','B1','',20),"
        "(10,'201','0007','2026-03-07','001','X99','B1','小李',30)",
        "insert into djm11(pid,djtype,djno,djdate,siteno,buyerno,bmno,psn3,ysje) values"
        "(8,'201','0008','2026-03-06','001','01001','B1','小王',500)",
        "insert into djd(pid,xh,spno,sl,je,zhje) values(1,1,'A',4,400,360),(2,1,'B',1,250,250),(3,1,'A',1,100,100),"
        "(3,2,'B',1,100,90),(4,1,'A',-1,-100,-100),(5,1,'A',5,999,999),(6,1,'A',1,70,70),(7,1,'B',1,40,40),"
        "(9,1,'A',0,20,20),(10,1,'B',1,30,30)",
        "insert into djd11(pid,xh,spno,sl,je,zhje) values(8,1,'A',5,500,500)",
    });
}

} // namespace

/// The sales reports, a table of cases per member over one small fixture.
class TestSalesReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init() { test::StartAs(prompt); }

    // Each member's rows and footer for a range, its boxes and the login site: sales and retail
    // sales counted, returns lowering, other issues, other months, voided documents left out.
    void members_data()
    {
        test::AddMemberCaseColumns();
        const QDate march(2026, 3, 1), end(2026, 3, 31), y2027(2027, 1, 1);
        const QString washer = QStringLiteral("B|洗衣机|XQB-2|台|1|250.00|0.00|250.00");
        for (const DbEngine e : test::Engines()) {
            const test::MemberCases add{e};
            // by goods item
            add("march", "TfrmXsDay", march, end, {}, {},
                {"A|冰箱|BCD-1|台|4|420.00|40.00|380.00", "B|洗衣机|XQB-2|台|4|420.00|10.00|410.00"}, "|||合计：|8|840.00|50.00|790.00");
            add("customer", "TfrmXsDay", march, end, {"buyer=01001"}, {}, {"A|冰箱|BCD-1|台|3|300.00|40.00|260.00"},
                "|||合计：|3|300.00|40.00|260.00");
            add("department", "TfrmXsDay", march, end, {"bm=B2"}, {}, {"A|冰箱|BCD-1|台|-1|-100.00|0.00|-100.00", washer},
                "|||合计：|0|150.00|0.00|150.00");
            add("brand", "TfrmXsDay", march, end, {"brand=BR2"}, {}, {"B|洗衣机|XQB-2|台|4|420.00|10.00|410.00"},
                "|||合计：|4|420.00|10.00|410.00");
            add("first day", "TfrmXsDay", march, march, {}, {}, {"A|冰箱|BCD-1|台|4|400.00|40.00|360.00"}, "|||合计：|4|400.00|40.00|360.00");
            add("last day", "TfrmXsDay", end, end, {}, {}, {washer}, "|||合计：|1|250.00|0.00|250.00");
            add("site 002", "TfrmXsDay", march, end, {}, QStringLiteral("002"), {washer}, "|||合计：|1|250.00|0.00|250.00");
            add("no sales", "TfrmXsDay", y2027, y2027, {}, {}, {}, "|||合计：|0|0.00|0.00|0.00");
            // by salesman: no person and an empty name are one row
            add("march", "TfrmXsPsn", march, end, {}, {}, {"|-80.00", "小李|280.00", "小王|590.00"}, "合计：|790.00");
            add("site 002", "TfrmXsPsn", march, end, {}, QStringLiteral("002"), {"小李|250.00"}, "合计：|250.00");
            // by customer: two customers of one name are two rows, the unknown customer is left out
            add("march", "TfrmXsBuyer", march, end, {}, {},
                {"01001|张三商行|260.00", "01002|李四电器|210.00", "02001|张三商行|250.00", "09001|王五|40.00"}, "|合计：|760.00");
            add("last day", "TfrmXsBuyer", end, end, {}, {}, {"02001|张三商行|250.00"}, "|合计：|250.00");
            // by customer name and goods: one block for the two of one name, a subtotal after each
            // block, the total last; the price correction raises the amount, not the quantity
            add("march", "TfrmXsBSum", march, end, {}, {},
                {"张三商行|冰箱 BCD-1|3|100.00|300.00|40.00|260.00", "张三商行|洗衣机 XQB-2|1|250.00|250.00|0.00|250.00",
                 "张三商行|小计|4|0.00|550.00|40.00|510.00", "李四电器|冰箱 BCD-1|1|120.00|120.00|0.00|120.00",
                 "李四电器|洗衣机 XQB-2|1|100.00|100.00|10.00|90.00", "李四电器|小计|2|0.00|220.00|10.00|210.00",
                 "王五|洗衣机 XQB-2|1|40.00|40.00|0.00|40.00", "王五|小计|1|0.00|40.00|0.00|40.00", "合计||7|0.00|810.00|50.00|760.00"},
                {});
            add("department", "TfrmXsBSum", march, end, {"bm=B2"}, {},
                {"张三商行|冰箱 BCD-1|-1|100.00|-100.00|0.00|-100.00", "张三商行|洗衣机 XQB-2|1|250.00|250.00|0.00|250.00",
                 "张三商行|小计|0|0.00|150.00|0.00|150.00", "合计||0|0.00|150.00|0.00|150.00"},
                {});
            add("no sales", "TfrmXsBSum", y2027, y2027, {}, {}, {}, {});
            // by category: the customers under their category, the one of an unlisted category in
            // the total only (and, with the detail, after the categories), the total last
            add("detail", "TfrmXsWLDay", march, end, {"detail=1"}, {},
                {"01|批发|470.00", "01001|张三商行|260.00", "01002|李四电器|210.00", "02|零售|250.00", "02001|张三商行|250.00",
                 "09001|王五|40.00", "合计||760.00"},
                {});
            add("categories", "TfrmXsWLDay", march, end, {}, {}, {"01|批发|470.00", "02|零售|250.00", "合计||760.00"}, {});
            add("department", "TfrmXsWLDay", march, end, {"bm=B1"}, {}, {"01|批发|570.00", "合计||610.00"}, {});
            add("no sales", "TfrmXsWLDay", y2027, y2027, {"detail=1"}, {}, {"合计||0.00"}, {});
        }
    }
    void members() { test::CheckMemberCase(SalesShop); }
};

QTEST_GUILESS_MAIN(TestSalesReports)
#include "tst_sales_reports.moc"
