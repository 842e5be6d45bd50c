#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "engine/balances.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "reportrows.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// The accounts of customers and suppliers around March 2026 (site 001 unless said).
/// Customers (opening advance/rebate): 甲 01001 (100/10), 乙 01002 (none), 丙 02001 (50/5, no
/// documents), 丁 09001 (of a category not in the list); category 03 has no customers.
///   1 settlement 02-20 甲 50/5, 2 sale 02-25 甲 charging 30/2: the opening of March is 120/13
///   3 sale 03-10 甲: 2 × 100.00 at 10% discount, no tax (冲账 180, 冲返利 20), receivable 180
///   4 settlement 03-10 甲 300/30 (cash), after the sale of that day by its id
///   5 sale 03-10 site 002 甲: 1 × 117.00 at 17% tax (after discount and tax 100), receivable 117
///   6 settlement 03-31 site 002 甲 40 (transfer), 7 settlement in April 甲 999
///   8 sale 03-15 乙 50, 9 retail sale 03-16 乙 80 (dept B2), 10 sale 03-12 丁 60
/// Suppliers: 海尔 001 (200/0), 美的 002 (30/0, no documents).
///  11 settlement 02-10 海尔 100/10; 12 receipt 03-05 海尔 3 × 50 (140 after discount);
///  13 settlement 03-05 海尔 500.
void AccountShop()
{
    test::ExecAll({
        "insert into buyertype(buyertype,typename) values('01','批发'),('02','零售'),('03','空类')",
        "insert into buyer(buyerno,buyername,buyertype,qcje,qcfl) values('01001','甲','01',100,10),('01002','乙','01',null,null),"
        "('02001','丙','02',50,5),('09001','丁','09',0,0)",
        "insert into seller(sellerno,sellername,qcje,qcfl) values('001','海尔',200,0),('002','美的',30,0)",
        "insert into jstype(jstype,typename) values('01','现金'),('02','转账')",
        "insert into fptype(fptype,typename) values('1','普通发票')",
        "insert into goods(spno,spname,spmodal,spdw) values('A','冰箱','BCD-1','台'),('B','洗衣机','XQB-2','台')",
        "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,sellerno,bmno,jstype,ysje,skje,flje,czje,cflje) values"
        "(1,'401','0001','2026-02-20','001','01001',null,'B1','01',null,50,5,null,null),"
        "(2,'201','0002','2026-02-25','001','01001',null,'B1',null,30,null,null,30,2),"
        "(3,'201','0003','2026-03-10','001','01001',null,'B1','02',180,null,null,180,20),"
        "(4,'401','0004','2026-03-10','001','01001',null,'B1','01',null,300,30,null,null),"
        "(5,'201','0005','2026-03-10','002','01001',null,'B2',null,117,null,null,117,0),"
        "(6,'401','0006','2026-03-31','002','01001',null,null,'02',null,40,0,null,null),"
        "(7,'401','0007','2026-04-02','001','01001',null,null,'01',null,999,0,null,null),"
        "(8,'201','0008','2026-03-15','001','01002',null,'B1',null,50,null,null,50,0),"
        "(9,'601','0009','2026-03-16','001','01002',null,'B2',null,80,80,null,null,null),"
        "(10,'201','0010','2026-03-12','001','09001',null,'B1',null,60,null,null,60,0),"
        "(11,'402','0011','2026-02-10','001',null,'001',null,null,null,100,10,null,null),"
        "(12,'101','0012','2026-03-05','001',null,'001',null,null,140,null,null,140,10),"
        "(13,'402','0013','2026-03-05','001',null,'001',null,null,null,500,0,null,null)",
        "insert into djd(pid,xh,spno,sl,xsprice,inprice,zkd,tax,je,taxje,zhje,fptype) values"
        "(2,1,'A',1,32,null,0,0,32,0,30,null),(3,1,'A',2,100,null,10,0,200,0,180,'1'),(5,1,'B',1,117,null,0,17,117,17,100,null),"
        "(8,1,'A',1,50,null,0,0,50,0,50,null),(9,1,'B',1,80,null,0,0,80,0,80,null),(10,1,'B',1,60,null,0,0,60,0,60,null),"
        "(12,1,'A',3,null,50,null,null,150,null,140,null)",
    });
}

/// What the statements are compared by (the supplier's has no invoice and settlement type).
const QStringList kStatementFields{"djtype", "djno", "fptype", "jstype", "mm", "spmodal", "sl", "skje", "czje", "ysye", "flje", "cflje", "flye"};

} // namespace

/// The receivable and payable reports, a table of cases per member over one small fixture.
class TestAccountReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init() { test::StartAs(prompt); }

    // Each member's rows (the statements by the fields above) and footer.
    void members_data()
    {
        test::AddMemberCaseColumns();
        const QDate march(2026, 3, 1), end(2026, 3, 31), april(2026, 4, 1);
        const QString zeros = QStringLiteral("0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00");
        for (const DbEngine e : test::Engines()) {
            const test::MemberCases add{e};
            // the customer statement: the opening, the sale and the settlement of one day in the
            // order of their ids, the taxed line's tax charged against the rebate, the total
            add("march", "TfrmBuyerDz", march, end, {"buyer=01001"}, {},
                {"||||期初|||||120.00|||13.00", "销售|0003|普通发票|转账||BCD-1|2||180.00|-60.00||20.00|-7.00",
                 "结算|0004||现金||||300.00||240.00|30.00||23.00", "销售|0005||||XQB-2|1||100.00|140.00||17.00|6.00",
                 "结算|0006||转账||||40.00||180.00|0.00||6.00", "|||||合计|3|340.00|280.00|180.00|30.00|37.00|6.00"});
            add("site 002", "TfrmBuyerDz", march, end, {"buyer=01001"}, QStringLiteral("002"),
                {"||||期初|||||100.00|||10.00", "销售|0005||||XQB-2|1||100.00|0.00||17.00|-7.00",
                 "结算|0006||转账||||40.00||40.00|0.00||-7.00", "|||||合计|1|40.00|100.00|40.00|0.00|17.00|-7.00"});
            add("no documents", "TfrmBuyerDz", march, end, {"buyer=02001"}, {},
                {"||||期初|||||50.00|||5.00", "|||||合计|0|0.00|0.00|50.00|0.00|0.00|5.00"});
            add("start after end", "TfrmBuyerDz", april, end, {"buyer=01001"}, {},
                {"||||期初|||||163.00|||23.00", "|||||合计|0|0.00|0.00|163.00|0.00|0.00|23.00"});
            // the supplier statement, without site scope
            for (const QString& site : {QString(), QStringLiteral("002")})
                add(site.isEmpty() ? "march" : "site 002", "TfrmSellerDz", march, end, {"seller=001"}, site,
                    {"||期初|||||300.00|||10.00", "入库|0012||BCD-1|3||140.00|160.00||10.00|0.00", "结算|0013||||500.00||660.00|0.00||0.00",
                     "|||合计|3|500.00|140.00|660.00|0.00|10.00|0.00"});
            // the balance tables: every customer and supplier, without site scope
            for (const QString& site : {QString(), QStringLiteral("002")}) {
                add(site.isEmpty() ? "march" : "site 002", "TfrmBuyerYe", march, end, {}, site,
                    {"01001|甲|120.00|340.00|297.00|163.00|13.00|30.00|20.00|23.00", "01002|乙|0.00|0.00|50.00|-50.00|0.00|0.00|0.00|0.00",
                     "02001|丙|50.00|0.00|0.00|50.00|5.00|0.00|0.00|5.00", "09001|丁|0.00|0.00|60.00|-60.00|0.00|0.00|0.00|0.00"},
                    "|合计：|170.00|340.00|407.00|103.00|18.00|30.00|20.00|28.00");
                add(site.isEmpty() ? "march" : "site 002", "TfrmSellerYe", march, end, {}, site,
                    {"001|海尔|300.00|500.00|140.00|660.00|10.00|0.00|10.00|0.00", "002|美的|30.00|0.00|0.00|30.00|0.00|0.00|0.00|0.00"},
                    "|合计：|330.00|500.00|140.00|690.00|10.00|0.00|10.00|0.00");
            }
            add("start after end", "TfrmBuyerYe", april, end, {}, {},
                {"01001|甲|163.00|0.00|0.00|163.00|23.00|0.00|0.00|23.00", "01002|乙|-50.00|0.00|0.00|-50.00|0.00|0.00|0.00|0.00",
                 "02001|丙|50.00|0.00|0.00|50.00|5.00|0.00|0.00|5.00", "09001|丁|-60.00|0.00|0.00|-60.00|0.00|0.00|0.00|0.00"},
                "|合计：|103.00|0.00|0.00|103.00|28.00|0.00|0.00|28.00");
            // the settlement summary: customers of listed categories, retail sales counted, the
            // tax and discount split, a subtotal after each category, the total last
            add("march", "TfrmXsTj", march, end, {}, {},
                {"01|批发|01001|甲|300.00|17.00|317.00|34.11|2.89|37.00|280.00|340.00",
                 "01|批发|01002|乙|130.00|0.00|130.00|0.00|0.00|0.00|130.00|0.00",
                 "01|批发|小计||430.00|17.00|447.00|34.11|2.89|37.00|410.00|340.00", "02|零售|02001|丙|" + zeros,
                 "02|零售|小计||" + zeros, "合计||||430.00|17.00|447.00|34.11|2.89|37.00|410.00|340.00"});
            add("site 002", "TfrmXsTj", march, end, {}, QStringLiteral("002"),
                {"01|批发|01001|甲|100.00|17.00|117.00|14.11|2.89|17.00|100.00|40.00", "01|批发|01002|乙|" + zeros,
                 "01|批发|小计||100.00|17.00|117.00|14.11|2.89|17.00|100.00|40.00", "02|零售|02001|丙|" + zeros,
                 "02|零售|小计||" + zeros, "合计||||100.00|17.00|117.00|14.11|2.89|17.00|100.00|40.00"});
            // the settlement list
            const QString cash = QStringLiteral("01001|甲|2026-03-10|0004|现金|300.00|30.00|");
            const QString transfer = QStringLiteral("01001|甲|2026-03-31|0006|转账|40.00|0.00|");
            add("march", "TfrmXsJsQry", march, end, {}, {}, {cash, transfer}, "|合计：||||340.00|30.00|");
            add("method", "TfrmXsJsQry", march, end, {"jstype=02"}, {}, {transfer}, "|合计：||||40.00|0.00|");
            add("customer", "TfrmXsJsQry", march, end, {"buyer=01002"}, {}, {}, "|合计：||||0.00|0.00|");
            add("site 002", "TfrmXsJsQry", march, end, {}, QStringLiteral("002"), {transfer}, "|合计：||||40.00|0.00|");
            // the business summary: the end day and the range, customers indented under their
            // category, the total of the categories
            add("march", "TfrmXsHkDay", march, end, {"detail=1"}, {},
                {"01|批发|0.00|347.00|40.00|340.00", "  01001|  甲|0.00|297.00|40.00|340.00", "  01002|  乙|0.00|50.00|0.00|0.00",
                 "合计||0.00|347.00|40.00|340.00"});
            add("end day", "TfrmXsHkDay", march, QDate(2026, 3, 10), {"detail=1"}, {},
                {"01|批发|297.00|297.00|300.00|300.00", "  01001|  甲|297.00|297.00|300.00|300.00", "合计||297.00|297.00|300.00|300.00"});
            add("department", "TfrmXsHkDay", march, end, {"bm=B1"}, {}, {"01|批发|0.00|230.00|0.00|300.00", "合计||0.00|230.00|0.00|300.00"});
            add("start after end", "TfrmXsHkDay", april, end, {"detail=1"}, {}, {"合计||0.00|0.00|0.00|0.00"});
        }
    }
    void members()
    {
        test::CheckMemberCase(AccountShop, [](const QString& member) {
            return member.endsWith(QLatin1String("Dz")) ? kStatementFields : QStringList();
        });
    }

    // A statement without its customer or supplier says so and shows nothing.
    void statementsNeedTheirParty_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << QStringLiteral("TfrmBuyerDz") << QStringLiteral("请选择客户");
        QTest::newRow("supplier") << QStringLiteral("TfrmSellerDz") << QStringLiteral("请选择厂商");
    }
    void statementsNeedTheirParty()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        QFETCH(QString, member);
        QFETCH(QString, message);
        ReportModel m(*FindReport(member));
        QVERIFY(!m.run());
        QVERIFY(!m.isOpen());
        QCOMPARE(prompt.last(), message);
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
    }

    // Over a range to the last document the balance tables close on the balances the documents
    // keep (zova-cli balance buyer / seller) for every customer and supplier.
    void balanceTablesCloseOnTheBalances_data()
    {
        QTest::addColumn<int>("engine");
        for (const DbEngine e : test::Engines())
            QTest::addRow("%s", e == DbEngine::Sqlite ? "sqlite" : "postgresql") << int(e);
    }
    void balanceTablesCloseOnTheBalances()
    {
        ZOVA_OPEN_BOOKS();
        AccountShop();
        for (const bool buyer : {true, false}) {
            ReportModel m(*FindReport(buyer ? QStringLiteral("TfrmBuyerYe") : QStringLiteral("TfrmSellerYe")));
            test::RunReport(m, QDate(2026, 3, 1), QDate(2026, 12, 31), {});
            QCOMPARE(m.rows().rowCount(), buyer ? 4 : 2);
            for (int r = 0; r < m.rows().rowCount(); ++r) {
                const QString code = m.rows().str(r, QStringLiteral("xno"));
                const PartyBalance b = buyer ? BuyerBalance(code) : SellerBalance(code);
                QCOMPARE(m.rows().num(r, QStringLiteral("qmje")), b.advance);
                QCOMPARE(m.rows().num(r, QStringLiteral("qmfl")), b.rebate);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountReports)
#include "tst_account_reports.moc"
