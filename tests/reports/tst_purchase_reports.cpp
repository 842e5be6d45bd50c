#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "reportrows.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// Two suppliers and their receipts of March 2026: purchases of S1 at sites 001 and 002 (600 and
/// 250.50), of S2 (100, and a return of -30), a non-purchase receipt of S1 (102, not counted), a
/// purchase after March, and one of a supplier no longer in the list. Their lines: 冰箱 4 at 100
/// (360 after discount) and 1 at 250.50 into warehouse 02; 洗衣机 2 at 100 and 1 at 40; 空调 2
/// for 100 (90) and the return of 2 for 30, so that its quantities add up to 0.
void PurchaseShop()
{
    test::ExecAll({
        "insert into seller(sellerno,sellername) values('S1','海尔商贸'),('S2','美的电器')",
        "insert into djm(pid,djtype,djno,djdate,siteno,sellerno,hjje) values"
        "(1,'101','0001','2026-03-01','001','S1',600),(2,'101','0002','2026-03-31','002','S1',250.5),"
        "(3,'101','0003','2026-03-15','001','S2',100),(4,'102','0001','2026-03-10','001','S1',999),"
        "(5,'101','0004','2026-04-01','001','S1',70),(6,'101','0005','2026-03-20','001','S9',40),"
        "(7,'101','0006','2026-03-05','001','S2',-30)",
        "update djm set ckno1=case when pid=2 then '02' else '01' end",
        "insert into goods(spno,spname,spmodal,spdw) values('A','冰箱','BCD-1','台'),('B','洗衣机','XQB-2','台'),"
        "('C','空调','KF-3','套')",
        "insert into djd(pid,xh,spno,sl,je,zhje) values(1,1,'A',4,400,360),(1,2,'B',2,200,200),(2,1,'A',1,250.5,250.5),"
        "(3,1,'C',2,100,90),(4,1,'A',10,999,999),(5,1,'A',1,70,70),(6,1,'B',1,40,40),(7,1,'C',-2,-30,-30)",
    });
}

} // namespace

/// The purchase reports, each as a table of cases over one small fixture.
class TestPurchaseReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init() { test::StartAs(prompt); }

    // TfrmCgSum: the purchase lines by goods item (other receipts, other months and no supplier
    // condition apart), the average price before discount and 0 where the quantities add up to 0,
    // under each condition and the site scope.
    void receiptsByGoods_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QString>("ck");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("expected");
        const QString onlyA = QStringLiteral("A|冰箱|BCD-1|台|1|250.50|250.50|0.00|250.50");
        for (const DbEngine e : test::Engines()) {
            const char* name = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            const QDate march(2026, 3, 1), end(2026, 3, 31);
            QTest::addRow("%s march", name) << int(e) << march << end << QString() << QString() << QString()
                                            << QStringList{"A|冰箱|BCD-1|台|5|130.10|650.50|40.00|610.50",
                                                           "B|洗衣机|XQB-2|台|3|80.00|240.00|0.00|240.00",
                                                           "C|空调|KF-3|套|0|0.00|70.00|10.00|60.00"};
            QTest::addRow("%s supplier", name) << int(e) << march << end << QStringLiteral("S1") << QString() << QString()
                                               << QStringList{"A|冰箱|BCD-1|台|5|130.10|650.50|40.00|610.50",
                                                              "B|洗衣机|XQB-2|台|2|100.00|200.00|0.00|200.00"};
            QTest::addRow("%s warehouse", name) << int(e) << march << end << QString() << QStringLiteral("02") << QString()
                                                << QStringList{onlyA};
            QTest::addRow("%s last day", name) << int(e) << end << end << QString() << QString() << QString() << QStringList{onlyA};
            QTest::addRow("%s site 002", name) << int(e) << march << end << QString() << QString() << QStringLiteral("002")
                                               << QStringList{onlyA};
            QTest::addRow("%s no receipts", name) << int(e) << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QString() << QString()
                                                  << QString() << QStringList{};
        }
    }
    void receiptsByGoods()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, seller);
        QFETCH(QString, ck);
        QFETCH(QString, site);
        QFETCH(QStringList, expected);
        PurchaseShop();
        if (!site.isEmpty()) {
            SystemParams.SiteLimit = 1;
            test::LogInAs(QStringLiteral("chief"), QStringLiteral("管理员"), site);
        }
        ReportModel m(*FindReport(QStringLiteral("TfrmCgSum")));
        m.request().from = from;
        m.request().to = to;
        if (!seller.isEmpty())
            m.request().values.insert(QStringLiteral("seller"), {seller, seller});
        if (!ck.isEmpty())
            m.request().values.insert(QStringLiteral("ck"), {ck, ck});
        QVERIFY(m.run());
        QCOMPARE(test::ReportRows(m), expected);
        QCOMPARE(m.footerValue(3).toString(), QStringLiteral("合计："));
        double sl = 0, je = 0;
        for (int r = 0; r < m.rows().rowCount(); ++r) {
            sl += m.rows().num(r, QStringLiteral("sl"));
            je += m.rows().num(r, QStringLiteral("je"));
        }
        QCOMPARE(m.footerValue(4).toDouble(), sl);
        QCOMPARE(m.footerValue(6).toDouble(), je);
        // the discount columns have no footer
        QVERIFY(m.footerValue(7).isNull() && m.footerValue(8).isNull());
    }

    // TfrmCgSeller: the documents' totals by supplier, both ends of the range included, a return
    // lowering its supplier, other receipts and unknown suppliers left out, the site scope.
    void receiptsBySupplier_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<double>("footer");
        for (const DbEngine e : test::Engines()) {
            const char* name = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            const QDate march(2026, 3, 1), end(2026, 3, 31);
            QTest::addRow("%s march", name) << int(e) << march << end << QString()
                                            << QStringList{"S1|海尔商贸|850.50", "S2|美的电器|70.00"} << 920.5;
            QTest::addRow("%s last day", name) << int(e) << end << end << QString() << QStringList{"S1|海尔商贸|250.50"} << 250.5;
            QTest::addRow("%s site 002", name) << int(e) << march << end << QStringLiteral("002") << QStringList{"S1|海尔商贸|250.50"}
                                               << 250.5;
            QTest::addRow("%s no receipts", name) << int(e) << QDate(2027, 1, 1) << QDate(2027, 1, 31) << QString() << QStringList{} << 0.0;
        }
    }
    void receiptsBySupplier()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, site);
        QFETCH(QStringList, expected);
        QFETCH(double, footer);
        PurchaseShop();
        if (!site.isEmpty()) {
            SystemParams.SiteLimit = 1;
            test::LogInAs(QStringLiteral("chief"), QStringLiteral("管理员"), site);
        }
        ReportModel m(*FindReport(QStringLiteral("TfrmCgSeller")));
        m.request().from = from;
        m.request().to = to;
        QVERIFY(m.run());
        QCOMPARE(test::ReportRows(m), expected);
        QCOMPARE(m.footerValue(1).toString(), QStringLiteral("合计："));
        QCOMPARE(m.footerValue(2).toDouble(), footer);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseReports)
#include "tst_purchase_reports.moc"
