#include "base/prompt.h"
#include "base/session.h"
#include "chartfixture.h"
#include "common/testdb.h"
#include "reports/allreports.h"
#include "reports/chartview.h"
#include "reports/frmoverview.h"
#include "reports/frmreport.h"
#include "reports/reportwindows.h"
#include "print/printpreview.h"
#include "print/reportrender.h"
#include "ui/datagrid.h"
#include "reports/reportchart.h"
#include "reportrows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace zova;
using namespace zova::reports;

namespace {

QString joined(const QList<ChartPoint>& points)
{
    QStringList out;
    for (const ChartPoint& p : points)
        out << p.label + u'=' + QString::number(p.value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return out.join(u'|');
}

/// The goods of the fixture as a bar: "商品12 X12=1200".
QString goods(int k, double v)
{
    return QStringLiteral("商品%1 X%1=%2").arg(k, 2, 10, QLatin1Char('0')).arg(v);
}

} // namespace

/// The charts of the summaries: their series from the members' rows and runs, and the pictures.
class TestReportCharts : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterReportWindows(); }
    void init()
    {
        prompt = ScriptedPrompt{};
        Prompt::install(&prompt);
        SystemParams = SystemParamsData{};
        test::LogInAs(QStringLiteral("chief"));
    }

    // The bars are the member's rows of the largest amounts (the rest summed as "其他"; the
    // categories' rows only; the profit's rows in order without the items), and the line is
    // the member over each month, adding up to its figure over the whole range.
    void series_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("bars");
        QTest::addColumn<QString>("months");
        const QDate jan(2026, 1, 1), feb(2026, 2, 1), mar(2026, 3, 31);
        QStringList top;
        for (int k = 12; k >= 3; --k)
            top << goods(k, 100 * k);
        QStringList margins;
        for (int k = 12; k >= 3; --k)
            margins << goods(k, 40 * k);
        for (const DbEngine e : test::Engines()) {
            const char* en = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s sales by goods", en) << int(e) << "TfrmXsDay" << jan << mar << QStringList()
                                                   << (top + QStringList{QStringLiteral("其他=305")}).join(u'|')
                                                   << "2026-01=3000|2026-02=2205|2026-03=2600";
            QTest::addRow("%s one month", en) << int(e) << "TfrmXsDay" << feb << feb.addDays(27) << QStringList()
                                              << QStringList{goods(10, 1000), goods(7, 700), goods(4, 400), goods(1, 105)}.join(u'|')
                                              << QString();
            QTest::addRow("%s categories", en) << int(e) << "TfrmXsWLDay" << jan << mar << QStringList{"detail=1"} << "零售=4200|批发=3605"
                                               << "2026-01=3000|2026-02=2205|2026-03=2600";
            QTest::addRow("%s salesmen", en) << int(e) << "TfrmXsPsn" << jan << mar << QStringList() << "小李=5700|小王=2100|（空）=5"
                                             << "2026-01=3000|2026-02=2205|2026-03=2600";
            QTest::addRow("%s customers", en) << int(e) << "TfrmXsBuyer" << feb << mar << QStringList() << "张三商行=2400|王五=2400|李四电器=5"
                                              << "2026-02=2205|2026-03=2600";
            QTest::addRow("%s margins", en) << int(e) << "TfrmCbMlb" << jan << mar << QStringList()
                                            << (margins + QStringList{QStringLiteral("其他=122")}).join(u'|')
                                            << "2026-01=1200|2026-02=882|2026-03=1040";
            QTest::addRow("%s profit", en) << int(e) << "TfrmProfit" << jan << mar << QStringList()
                                           << "销售收入=7805|销售成本=4683|厂家返利=0|客户返利=0|其它收入=50|费用支出=100|本期利润=3072"
                                           << "2026-01=1200|2026-02=932|2026-03=940";
        }
    }
    void series()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, member);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, boxes);
        QFETCH(QString, bars);
        QFETCH(QString, months);
        test::ChartShop();
        ReportModel m(*FindReport(member));
        test::RunReport(m, from, to, boxes);
        const ChartSeries s = ChartSeriesOf(m);
        QCOMPARE(joined(s.bars), bars);
        QCOMPARE(joined(s.months), months);
        QCOMPARE(s.title, m.def().title());
        QVERIFY(!s.amountTitle.isEmpty());
        // the line adds up to the member's figure over the range
        double sum = 0;
        for (const ChartPoint& p : s.months)
            sum += p.value;
        if (!s.months.isEmpty())
            QCOMPARE(sum, ChartTotal(m.def().chart, m.rows()));
    }

    // The month line a model sums in its own pass (as the window and --chart ask) equals the
    // member run over each month, for every summary with a chart, its rows unchanged by it; the
    // members whose figure is not the sum of their rows (the categories, the profit) keep the runs
    // by month. Purchases, a retail sale paid after its month and amounts of fractions of a cent
    // besides the fixture's sales.
    void monthLineInPass_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("inPass");
        for (const DbEngine e : test::Engines()) {
            const char* en = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            for (const auto& [member, boxes, inPass] : {std::tuple{"TfrmXsDay", QStringList(), true},
                                                        std::tuple{"TfrmXsPsn", QStringList(), true},
                                                        std::tuple{"TfrmXsBuyer", QStringList(), true},
                                                        std::tuple{"TfrmXsWLDay", QStringList{"detail=1"}, false},
                                                        std::tuple{"TfrmCgSum", QStringList(), true},
                                                        std::tuple{"TfrmCgSeller", QStringList(), true},
                                                        std::tuple{"TfrmCbMlb", QStringList(), true},
                                                        std::tuple{"TfrmBmMlb", QStringList{"detail=1"}, true},
                                                        std::tuple{"TfrmBmMlb", QStringList(), true},
                                                        std::tuple{"TfrmBuyerMlb", QStringList{"detail=1"}, true},
                                                        std::tuple{"TfrmPsnMlb", QStringList{"detail=1"}, true},
                                                        std::tuple{"TfrmProfit", QStringList(), false},
                                                        std::tuple{"TfrmLsSum", QStringList(), true}})
                QTest::addRow("%s %s %s", en, member, qPrintable(boxes.join(u','))) << int(e) << QString::fromLatin1(member) << boxes << inPass;
        }
    }
    void monthLineInPass()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, member);
        QFETCH(QStringList, boxes);
        QFETCH(bool, inPass);
        test::ChartShop();
        Db& db = Db::main();
        for (const char* sql : {
                 "insert into seller(sellerno,sellername) values('S1','甲厂'),('S2','乙厂')",
                 "insert into depart(bmno,bmname) values('B1','门市部')",
                 "insert into djm(pid,djtype,djno,djdate,siteno,sellerno,ckno1,hjje) values(201,'101','1001','2026-01-05','001','S1','01',300.005),"
                 "(202,'101','1002','2026-03-05','001','S2','01',120.333)",
                 "insert into djd(pid,xh,spno,sl,je,zhje) values(201,1,'G01',3,300.005,290.004),(202,1,'G02',1,120.333,120.333)",
                 "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,bmno,ckno1,ysje,hjje) values(301,'601','2001','2026-02-20','001',"
                 "'02001','B1','01',80.125,80.125)",
                 "insert into djd(pid,xh,spno,sl,je,zhje,cbje) values(301,1,'G03',1,80.125,80.125,50.0625)",
                 "insert into skmx(pid,djtype,skdate,skje) values(301,'601','2026-02-20 10:00:00',30),(301,'601','2026-03-02 09:00:00',50.125)",
             })
            db.exec(QString::fromUtf8(sql));
        const QDate jan(2026, 1, 1), mar(2026, 3, 31);
        // the member run over each month by itself
        QList<ChartPoint> runs;
        for (int month = 1; month <= 3; ++month) {
            ReportModel m(*FindReport(member));
            const QDate first(2026, month, 1);
            test::RunReport(m, first, first.addMonths(1).addDays(-1), boxes);
            QVERIFY(!m.monthLine().done);
            runs << ChartPoint{first.toString(QStringLiteral("yyyy-MM")), ChartTotal(m.def().chart, m.rows())};
        }
        const QString months = joined(runs);
        QVERIFY2(months != QStringLiteral("2026-01=0|2026-02=0|2026-03=0"), qPrintable(months));

        ReportModel plain(*FindReport(member));
        const QStringList rows = test::RunReport(plain, jan, mar, boxes);
        QVERIFY(!plain.monthLine().done);
        ReportModel onePass(*FindReport(member));
        onePass.setWantsMonthLine(true);
        QCOMPARE(test::RunReport(onePass, jan, mar, boxes), rows);
        QCOMPARE(onePass.monthLine().done, inPass);
        QCOMPARE(joined(ChartSeriesOf(onePass).months), months);
        // a model that did not want it: the chart sums it in a run of its own
        QCOMPARE(joined(ChartSeriesOf(plain).months), months);
    }

    // A picture is a PNG of the size asked for with something drawn on it; a folder that is not
    // there, or a folder where the file should go, is refused and nothing is written.
    void picture()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::ChartShop();
        ReportModel m(*FindReport(QStringLiteral("TfrmXsDay")));
        test::RunReport(m, QDate(2026, 1, 1), QDate(2026, 3, 31), {});
        const ChartSeries s = ChartSeriesOf(m);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("销售.png"));
        QString error;
        QVERIFY2(WriteChartPng(s, path, &error, QSize(900, 600)), qPrintable(error));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(900, 600));
        int drawn = 0;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                drawn += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        QVERIFY(drawn > 100);

        for (const auto& [target, reason] : {std::pair{dir.filePath(QStringLiteral("无此文件夹/a.png")), QStringLiteral("文件夹不存在")},
                                             std::pair{dir.path(), QStringLiteral("它是文件夹，导出只写入普通文件")}}) {
            QVERIFY(!WriteChartPng(s, target, &error));
            QVERIFY2(error.startsWith(QStringLiteral("图表保存失败(")) && error.contains(reason), qPrintable(error));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("销售.png")});
    }

    // The overview reads the members themselves: each figure is its member's footer over the
    // range it names, the lists are its member's rows, and a figure opens its member's window
    // showing the same figure. A member the operator may not open is neither read nor opened.
    void overview_data() { test::AddEngineRows(); }
    void overview()
    {
        ZOVA_OPEN_BOOKS();
        test::ChartShop();
        db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','G01',100,9000),('02','G02',10,500)"));
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,1,'2026-01-01','2026-01-31','已计算','已结账'),"
                                 "(2026,2,'2026-02-01','2026-02-28','已计算','')"));
        const QDate today(2026, 3, 15);
        const BusinessOverview o = ReadOverview(today, MayOpenReport);
        QCOMPARE(o.salesToday.value, 2600.0);
        QCOMPARE(o.salesMonth.value, 2600.0);
        QCOMPARE(o.marginToday.value, 1040.0);
        QCOMPARE(o.lastCosted, QDate(2026, 2, 28));
        QCOMPARE(o.lastClosed, QDate(2026, 1, 31));
        QCOMPARE(o.daily.points.size(), 15);
        QCOMPARE(o.daily.points.last().value, 2600.0);
        QCOMPARE(o.daily.points.first().value, 0.0);
        for (const OverviewItem* item : o.items()) {
            QVERIFY2(item->allowed, qPrintable(item->caption));
            ReportModel m(*FindReport(item->member));
            test::RunReport(m, item->from, item->to, {});
            double footer = 0;
            for (int c = 0; c < m.columns().size(); ++c)
                if (m.columns()[c].field == item->field)
                    footer = m.footerValue(c).toDouble();
            if (item != &o.debtors && item != &o.daily && item != &o.receivables && item != &o.payables)
                QCOMPARE(item->value, footer);
        }
        // what the customers owe are their negative balances in the member, the most first
        ReportModel ye(*FindReport(QStringLiteral("TfrmBuyerYe")));
        test::RunReport(ye, QDate(2026, 3, 1), today, {});
        QStringList owing, rows;
        for (const ChartPoint& p : o.debtors.points)
            owing << p.label + u'=' + QString::number(p.value);
        for (int r = 0; r < ye.rows().rowCount(); ++r)
            rows << ye.rows().value(r, QStringLiteral("xname")).toString() + u'=' + QString::number(ye.rows().num(r, QStringLiteral("qmje")));
        QCOMPARE(rows, (QStringList{"张三商行=-3600", "李四电器=-5", "王五=-4200"}));
        QCOMPARE(owing, (QStringList{"王五=4200", "张三商行=3600", "李四电器=5"}));
        QCOMPARE(o.receivables.value, 7805.0);
        QCOMPARE(o.payables.value, 0.0);
        // the warehouses' stock values add up to the member's total
        QCOMPARE(o.stock.points.size(), 2);
        QCOMPARE(o.stock.points[0].label, QStringLiteral("一号库"));
        QCOMPARE(o.stock.points[0].value + o.stock.points[1].value, o.stock.value);

        TfrmOverview w(nullptr, today);
        QCOMPARE(w.figureButton(QStringLiteral("今日毛利"))->text(), QStringLiteral("今日毛利\n1040.00"));
        // the stock value comes a moment after the other figures, off the window's thread
        QVERIFY(w.stockPending());
        QCOMPARE(w.stockTable()->item(0, 0)->text(), QStringLiteral("正在计算…"));
        QTRY_VERIFY(!w.stockPending());
        QCOMPARE(w.overview().stock.value, o.stock.value);
        QCOMPARE(w.stockTable()->rowCount(), 2);
        QCOMPARE(w.stockTable()->item(0, 0)->text(), QStringLiteral("一号库"));
        QCOMPARE(w.debtorsTable()->item(0, 0)->text(), o.debtors.points[0].label);
        QCOMPARE(w.monthsLabel()->text(), QStringLiteral("成本计算至 2026-02    结账至 2026-01"));
        TfrmReport* margin = w.openReport(w.overview().marginMonth);
        QVERIFY(margin);
        QCOMPARE(margin->def().className, QStringLiteral("TfrmCbMlb"));
        QCOMPARE(margin->startDate()->date(), QDate(2026, 3, 1));
        QCOMPARE(margin->model().columns().at(6).field, QStringLiteral("mlje"));
        QCOMPARE(margin->model().footerValue(6).toDouble(), w.overview().marginMonth.value);
        QCOMPARE(margin->statusLine()->text(), QStringLiteral("成本计算至 2026-02，之后的毛利未计成本"));
        margin->close();
    }

    // An ordinary operator sees the figures of the reports he may open; the others say "无权限",
    // are not read and open nothing.
    void overviewRights()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::ChartShop();
        test::LogInAs(QStringLiteral("小张"), QStringLiteral("操作员"));
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('小张',1205)")); // 业务员销售汇总表
        TfrmOverview w(nullptr, QDate(2026, 3, 15));
        QCOMPARE(w.figureButton(QStringLiteral("今日销售"))->text(), QStringLiteral("今日销售\n2600.00"));
        QCOMPARE(w.figureButton(QStringLiteral("今日毛利"))->text(), QStringLiteral("今日毛利\n无权限"));
        QVERIFY(!w.figureButton(QStringLiteral("今日毛利"))->isEnabled());
        QVERIFY(!w.overview().marginToday.allowed);
        QCOMPARE(w.overview().marginToday.value, 0.0);
        QVERIFY(w.overview().debtors.points.isEmpty());
        QCOMPARE(w.debtorsTable()->item(0, 0)->text(), QStringLiteral("无权限"));
        QVERIFY(!w.openReport(w.overview().stock));
        std::unique_ptr<TfrmReport> sales(w.openReport(w.overview().salesMonth));
        QVERIFY(sales);
    }

    // The window: the grid is the default view; the chart tab draws the series of the last query,
    // prints it as a picture on a page and saves it as a PNG file.
    void chartTab()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::ChartShop();
        print::RenderedReport printed;
        print::SetPreviewHook([&printed](const print::RenderedReport& r) { printed = r; });
        TfrmReport w(QStringLiteral("TfrmXsDay"));
        QVERIFY(w.resultTabs());
        QCOMPARE(w.resultTabs()->currentWidget(), static_cast<QWidget*>(w.grid()));
        w.startDate()->setDate(QDate(2026, 1, 1));
        w.endDate()->setDate(QDate(2026, 3, 31));
        QVERIFY(w.query());
        QVERIFY(!w.chartView()->hasSeries()); // drawn only when shown
        w.resultTabs()->setCurrentWidget(w.chartView());
        QVERIFY(w.chartView()->hasSeries());
        QCOMPARE(joined(w.chartView()->series().bars), joined(ChartSeriesOf(w.model()).bars));
        QCOMPARE(joined(w.chartView()->series().months), QStringLiteral("2026-01=3000|2026-02=2205|2026-03=2600"));
        QVERIFY(!w.model().monthLine().done); // the grid's query did not sum it
        QVERIFY(w.chartView()->monthView()->isVisibleTo(&w));
        w.chartView()->printChart();
        QCOMPARE(printed.pages.size(), 1);
        QCOMPARE(printed.pages[0].items.size(), 1);
        QVERIFY(!printed.pages[0].items[0].image.isNull());
        QTemporaryDir dir;
        prompt.answerFile(dir.filePath(QStringLiteral("图表")));
        w.chartView()->savePicture();
        QVERIFY(QImage(dir.filePath(QStringLiteral("图表.png"))).width() > 0);
        // a query while the chart shows sums its line in the same pass
        QVERIFY(w.query());
        QVERIFY(w.model().monthLine().done);
        QCOMPARE(joined(w.chartView()->series().months), QStringLiteral("2026-01=3000|2026-02=2205|2026-03=2600"));
        // a new query within one month draws at once, without the line
        w.startDate()->setDate(QDate(2026, 2, 1));
        w.endDate()->setDate(QDate(2026, 2, 28));
        QVERIFY(w.query());
        QVERIFY(w.chartView()->series().months.isEmpty());
        QVERIFY(!w.chartView()->monthView()->isVisibleTo(&w));
        print::SetPreviewHook({});
        // a member without a chart has no tabs
        TfrmReport plain(QStringLiteral("TfrmXsBSum"));
        QVERIFY(!plain.resultTabs());
    }
};

QTEST_MAIN(TestReportCharts)
#include "tst_report_charts.moc"
