#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// Two suppliers and their receipts of March 2026: purchases of S1 at sites 001 and 002 (600 and
/// 250.50), of S2 (100, and a return of -30), a non-purchase receipt of S1 (102, not counted), a
/// purchase after March, and one of a supplier no longer in the list.
void PurchaseShop()
{
    Db& db = Db::main();
    for (const char* sql : {
             "insert into seller(sellerno,sellername) values('S1','海尔商贸'),('S2','美的电器')",
             "insert into djm(pid,djtype,djno,djdate,siteno,sellerno,hjje) values"
             "(1,'101','0001','2026-03-01','001','S1',600),(2,'101','0002','2026-03-31','002','S1',250.5),"
             "(3,'101','0003','2026-03-15','001','S2',100),(4,'102','0001','2026-03-10','001','S1',999),"
             "(5,'101','0004','2026-04-01','001','S1',70),(6,'101','0005','2026-03-20','001','S9',40),"
             "(7,'101','0006','2026-03-05','001','S2',-30)",
         })
        db.exec(QString::fromUtf8(sql));
}

QStringList rowsOf(const ReportModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rows().rowCount(); ++r) {
        QStringList cells;
        for (const ReportColumn& c : m.columns())
            cells << FormatCellText(m.rows().value(r, c.field), c.format);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

/// The purchase reports, each as a table of cases over one small fixture.
class TestPurchaseReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init()
    {
        prompt = ScriptedPrompt{};
        Prompt::install(&prompt);
        SystemParams = SystemParamsData{};
        test::LogInAs(QStringLiteral("chief"));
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
        QCOMPARE(rowsOf(m), expected);
        QCOMPARE(m.footerValue(1).toString(), QStringLiteral("合计："));
        QCOMPARE(m.footerValue(2).toDouble(), footer);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseReports)
#include "tst_purchase_reports.moc"
