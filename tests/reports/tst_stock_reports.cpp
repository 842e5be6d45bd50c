#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "data/params.h"
#include "engine/rebuild.h"
#include "engine/stock.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "reports/stockreports.h"
#include "stockfixture.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// Runs a member over March 2026 (or the given range) with conditions given as name → code/text.
ReportModel runReport(const char* className, const QMap<QString, ConditionValue>& values = {},
                      QDate from = QDate(2026, 3, 1), QDate to = QDate(2026, 3, 31))
{
    ReportModel m(*FindReport(QString::fromLatin1(className)));
    m.request().from = from;
    m.request().to = to;
    m.request().values = values;
    if (!m.run())
        qWarning("refused: %s", qPrintable(m.missingCondition()));
    return m;
}

int rowOf(const RowSet& rows, const QString& field, const QString& value)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.str(r, field) == value)
            return r;
    return -1;
}

/// A row as field=value texts, for comparing a whole row at once.
QString rowText(const RowSet& rows, int r, const QStringList& fields)
{
    QStringList parts;
    for (const QString& f : fields) {
        const QVariant v = rows.value(r, f);
        parts << f + u'=' + (v.isNull() ? QString() : FormatCellText(v, QString()));
    }
    return parts.join(u' ');
}

int columnOf(const ReportModel& m, const QString& field)
{
    for (int c = 0; c < m.columns().size(); ++c)
        if (m.columns()[c].field == field)
            return c;
    return -1;
}

} // namespace

class TestStockReports : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void initTestCase() { RegisterAllReports(); }
    void init()
    {
        test::StartAs(prompt);
        SystemParams.DocNoWidth = 4;
        SystemParams.EditAfterSave = 1;
    }

    // Quantities per goods item over March: opening, the period columns and the closing, for no
    // warehouse, one warehouse and both warehouses of a transfer.
    void quantitySummary_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("ck");
        QTest::addColumn<QStringList>("expected");
        for (const DbEngine e : test::Engines()) {
            const char* name = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            // a transfer between two chosen warehouses (or with none chosen) is out and in at once
            const QStringList all{"spno=0101001 qcsl=10 grsl=5 xssl=3 lssl=0 zcsl=2 zrsl=2 qmsl=12",
                                  "spno=0101002 qcsl=5 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=0 qmsl=5",
                                  "spno=0101003 qcsl=0 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=0 qmsl=0"};
            QTest::addRow("%s none", name) << int(e) << QString() << all;
            QTest::addRow("%s both", name) << int(e) << QStringLiteral("01,02") << all;
            QTest::addRow("%s three", name) << int(e) << QStringLiteral("03,02,01") << all;
            QTest::addRow("%s sending", name) << int(e) << QStringLiteral("01")
                                              << QStringList{"spno=0101001 qcsl=10 grsl=5 xssl=3 lssl=0 zcsl=2 zrsl=0 qmsl=10",
                                                             "spno=0101002 qcsl=0 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=0 qmsl=0",
                                                             "spno=0101003 qcsl=0 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=0 qmsl=0"};
            QTest::addRow("%s receiving", name) << int(e) << QStringLiteral("02")
                                                << QStringList{"spno=0101001 qcsl=0 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=2 qmsl=2",
                                                               "spno=0101002 qcsl=5 grsl=0 xssl=0 lssl=0 zcsl=0 zrsl=0 qmsl=5"};
        }
    }
    void quantitySummary()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, ck);
        QFETCH(QStringList, expected);
        test::StockShop();
        QMap<QString, ConditionValue> v;
        if (!ck.isEmpty())
            v.insert(QStringLiteral("ck"), {ck, QStringLiteral("仓库")});
        const ReportModel m = runReport("TfrmJxcSl", v);
        QStringList got;
        for (int r = 0; r < m.rows().rowCount(); ++r)
            got << rowText(m.rows(), r, {"spno", "qcsl", "grsl", "xssl", "lssl", "zcsl", "zrsl", "qmsl"});
        QCOMPARE(got, expected);
        QCOMPARE(m.rows().str(0, QStringLiteral("spname")), QStringLiteral("冰箱"));
        // footers: sums under the quantities, none under retail
        QCOMPARE(m.footerValue(columnOf(m, QStringLiteral("spdw"))).toString(), QStringLiteral("合计："));
        QVERIFY(m.footerValue(columnOf(m, QStringLiteral("lssl"))).isNull());
        double closing = 0;
        for (int r = 0; r < m.rows().rowCount(); ++r)
            closing += m.rows().num(r, QStringLiteral("qmsl"));
        QCOMPARE(m.footerValue(columnOf(m, QStringLiteral("qmsl"))).toDouble(), closing);
    }

    // Cost amounts over March: purchases at the line amount or, with parameter 20, at the
    // discounted amount; sales and transfers at cost; the two adjustments; the goods item sold
    // out before March keeps its value in the opening and is offered for adjustment.
    void costSummary_data()
    {
        test::AddEngineRows();
    }
    void costSummary()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        const QStringList f{"spno", "qcsl", "qcje", "grje", "xsje", "zcje", "zrje", "kccbje", "xscbje", "zxsje", "qmsl", "qmje", "qmprice"};
        ReportModel m = runReport("TfrmJxcJe");
        QCOMPARE(rowText(m.rows(), 0, f), QStringLiteral("spno=0101001 qcsl=10 qcje=1000 grje=600 xsje=330 zcje=220 zrje=220 "
                                                         "kccbje=50 xscbje=-50 zxsje=280 qmsl=12 qmje=1320 qmprice=110"));
        QCOMPARE(rowText(m.rows(), 2, f), QStringLiteral("spno=0101003 qcsl=0 qcje=10 grje=0 xsje=0 zcje=0 zrje=0 "
                                                         "kccbje=0 xscbje=0 zxsje=0 qmsl=0 qmje=10 qmprice=0"));
        QVERIFY(m.footerValue(columnOf(m, QStringLiteral("qmprice"))).isNull());
        QCOMPARE(m.footerValue(columnOf(m, QStringLiteral("qmje"))).toDouble(), 1320.0 + 500 + 10);

        const QList<CostAdjustRow> adjust = CostAdjustCandidates(m.rows());
        QCOMPARE(adjust.size(), 1);
        QCOMPARE(adjust[0].spno, QStringLiteral("0101003"));
        QCOMPARE(adjust[0].je, -10.0);

        db().exec(QStringLiteral("update params set pvalue='1' where pid=20"));
        m = runReport("TfrmJxcJe");
        QCOMPARE(m.rows().num(0, QStringLiteral("grje")), 550.0);
        QCOMPARE(m.rows().num(0, QStringLiteral("qmje")), 1270.0);
    }

    // Which closing figures ask for an adjustment: quantity exactly 0 and a value above 0.0001.
    void adjustmentCandidates()
    {
        RowSet s({"spno", "spname", "spmodal", "qmsl", "qmje"});
        const QList<QPair<double, double>> rows{{0, 0.00005}, {0, 0.01}, {1, 50}, {0, 0}, {0, -3}};
        for (const auto& [sl, je] : rows) {
            const int r = s.append();
            s.setValue(r, QStringLiteral("spno"), QString::number(r));
            s.setValue(r, QStringLiteral("qmsl"), sl);
            s.setValue(r, QStringLiteral("qmje"), je);
        }
        const QList<CostAdjustRow> got = CostAdjustCandidates(s);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].je, -0.01);
        QCOMPARE(got[1].je, 3.0);
    }

    // The stock ledger: carried forward, the movements of the range in date order with the
    // balance after the last one of a month, the month and year totals.
    void ledger_data() { test::AddEngineRows(); }
    void ledger()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        const QMap<QString, ConditionValue> v{{QStringLiteral("ck"), {QStringLiteral("01"), QStringLiteral("一号库")}},
                                              {QStringLiteral("spno"), {QStringLiteral("0101001"), QStringLiteral("冰箱")}}};
        const QStringList f{"day", "djtype", "djno", "mm", "rsl", "rprice", "rje", "csl", "cje", "ysl", "yprice", "yje", "pid"};
        ReportModel m = runReport("TfrmBook", v);
        QStringList got;
        for (int r = 0; r < m.rows().rowCount(); ++r)
            got << rowText(m.rows(), r, f);
        const QStringList expected{
            "day= djtype= djno= mm=上期结转 rsl= rprice= rje= csl= cje= ysl=10 yprice=100 yje=1000 pid=",
            "day=1 djtype=购入 djno=0002 mm=三月进货 rsl=5 rprice=120 rje=600 csl= cje= ysl= yprice= yje= pid=2",
            "day=10 djtype=库存 djno=0001 mm= rsl=0 rprice=0 rje=50 csl= cje= ysl= yprice= yje= pid=6",
            "day=15 djtype=调拨 djno=0001 mm= rsl= rprice= rje= csl=2 cje=220 ysl= yprice= yje= pid=4",
            "day=31 djtype=销售 djno=0001 mm= rsl= rprice= rje= csl=3 cje=330 ysl=10 yprice=110 yje=1100 pid=3",
            "day= djtype= djno= mm=本月合计 rsl=5 rprice= rje=650 csl=5 cje=550 ysl=10 yprice=110 yje=1100 pid=",
            "day= djtype= djno= mm=本年合计 rsl=5 rprice= rje=650 csl=5 cje=550 ysl=10 yprice=110 yje=1100 pid=",
        };
        QCOMPARE(got, expected);

        // after the range: April's retail sale is carried forward into May's ledger
        m = runReport("TfrmBook", v, QDate(2026, 5, 1), QDate(2026, 5, 31));
        QCOMPARE(m.rows().rowCount(), 1);
        QCOMPARE(rowText(m.rows(), 0, {"mm", "ysl", "yje"}), QStringLiteral("mm=上期结转 ysl=9 yje=990"));
        // dates in the wrong order: only the balance before the start
        m = runReport("TfrmBook", v, QDate(2026, 3, 31), QDate(2026, 3, 1));
        QCOMPARE(m.rows().rowCount(), 1);

        // December and January: the year totals start again in January
        const QMap<QString, ConditionValue> w{{QStringLiteral("ck"), {QStringLiteral("01"), QStringLiteral("一号库")}},
                                              {QStringLiteral("spno"), {QStringLiteral("0101002"), QStringLiteral("洗衣机")}}};
        m = runReport("TfrmBook", w, QDate(2025, 12, 1), QDate(2026, 1, 31));
        got.clear();
        for (int r = 0; r < m.rows().rowCount(); ++r)
            got << rowText(m.rows(), r, {"year", "month", "mm", "rsl", "csl", "ysl"});
        QCOMPARE(got, (QStringList{"year= month= mm=上期结转 rsl= csl= ysl=0", "year=2025 month=12 mm= rsl=1 csl= ysl=1",
                                   "year= month= mm=本月合计 rsl=1 csl=0 ysl=1", "year= month= mm=本年合计 rsl=1 csl=0 ysl=1",
                                   "year=2026 month=1 mm= rsl= csl=1 ysl=0", "year= month= mm=本月合计 rsl=0 csl=1 ysl=0",
                                   "year= month= mm=本年合计 rsl=0 csl=1 ysl=0"}));
    }

    // The ledger refuses without a warehouse or goods item, with the window's messages.
    void ledgerNeedsWarehouseAndGoods()
    {
        ReportModel m(*FindReport(QStringLiteral("TfrmBook")));
        QVERIFY(!m.run());
        QCOMPARE(prompt.entries().last().text, QStringLiteral("请选择仓库"));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("错误"));
        m.request().values.insert(QStringLiteral("ck"), {QStringLiteral("01"), QStringLiteral("一号库")});
        QVERIFY(!m.run());
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品"));
        QVERIFY(!m.isOpen());
    }

    // The goods stock distribution agrees with the stock of every warehouse; free texts match
    // as text, quotes, percent signs and underscores included.
    void distribution_data() { test::AddEngineRows(); }
    void distribution()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        ReportModel m = runReport("TfrmKcfb");
        QCOMPARE(m.rows().rowCount(), 3);
        for (int r = 0; r < m.rows().rowCount(); ++r) {
            const QString sp = m.rows().str(r, QStringLiteral("spno"));
            double total = 0;
            const RowSet cks = KcfbWarehouses(sp);
            for (int c = 0; c < cks.rowCount(); ++c) {
                QCOMPARE(cks.num(c, QStringLiteral("qmsl")), StockQty(cks.str(c, QStringLiteral("ckno")), sp));
                total += cks.num(c, QStringLiteral("qmsl"));
            }
            QCOMPARE(m.rows().num(r, QStringLiteral("qmsl")), total);
        }
        QCOMPARE(m.rows().num(0, QStringLiteral("qmsl")), 11.0);

        const QList<QPair<QString, int>> texts{{QStringLiteral("冰"), 1},  {QStringLiteral("%"), 0}, {QStringLiteral("_"), 0},
                                               {QStringLiteral("冰'"), 0}, {QStringLiteral("bcd"), 0}};
        for (const auto& [text, count] : texts) {
            m = runReport("TfrmKcfb", {{QStringLiteral("spname"), {{}, text}}});
            QVERIFY2(m.rows().rowCount() == count, qPrintable(text));
        }
        QCOMPARE(runReport("TfrmKcfb", {{QStringLiteral("spmodal"), {{}, QStringLiteral("bcd")}}}).rows().rowCount(), 1);
        QCOMPARE(runReport("TfrmKcfb", {{QStringLiteral("brand"), {QStringLiteral("B1"), QStringLiteral("海尔")}},
                                        {QStringLiteral("seller"), {QStringLiteral("S1"), QStringLiteral("海尔商贸")}}})
                     .rows().rowCount(), 1);
        // the statement carries no value of a condition
        ReportModel k(*FindReport(QStringLiteral("TfrmKcfb")));
        k.request().values.insert(QStringLiteral("spname"), {{}, QStringLiteral("x' or '1'='1")});
        Params p;
        QVERIFY(!k.statement(&p).contains(QStringLiteral("'1'")));
    }

    // The brand distribution: stock by warehouse from the balances, amounts from the opening and
    // every document; one pair of columns per warehouse.
    void brandDistribution_data() { test::AddEngineRows(); }
    void brandDistribution()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        ReportModel m = runReport("TfrmBrandKcfb");
        QCOMPARE(m.columns().size(), 4 + 6);
        QCOMPARE(m.columns()[4].title, QStringLiteral("一号库|数量"));
        const QStringList f{"brandno", "brandname", "hjsl", "hjje", "sl01", "je01", "sl02", "je02", "sl03", "je03"};
        QCOMPARE(rowText(m.rows(), 0, f), QStringLiteral("brandno=B1 brandname=海尔 hjsl=11 hjje=1220 sl01=9 je01=1000 sl02=2 je02=220 sl03= je03="));
        QCOMPARE(rowText(m.rows(), 1, f), QStringLiteral("brandno=B2 brandname=美的 hjsl=5 hjje=500 sl01=0 je01=0 sl02=5 je02=500 sl03= je03="));
        QCOMPARE(m.footerValue(2).toDouble(), 16.0);
    }

    // Every stock report on empty books: an empty result and zero footers.
    void emptyBooks_data() { test::AddEngineRows(); }
    void emptyBooks()
    {
        ZOVA_OPEN_BOOKS();
        for (const char* cls : {"TfrmKcfb", "TfrmBrandKcfb", "TfrmJxcSl", "TfrmJxcJe"}) {
            const ReportModel m = runReport(cls);
            QVERIFY2(m.isOpen() && m.rows().rowCount() == 0, cls);
            for (int c = 0; c < m.columns().size(); ++c)
                if (m.columns()[c].footer == Footer::Sum)
                    QCOMPARE(m.footerValue(c).toDouble(), 0.0);
        }
    }

    // A direct member: each condition in force adds its bound comparison; the site scope applies
    // for an operator of another site when the restriction is on, never for the head site.
    void directMemberConditionsAndSiteScope_data() { test::AddEngineRows(); }
    void directMemberConditionsAndSiteScope()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        db().exec(QStringLiteral("update djm set siteno='002' where pid in (2,3)"));
        db().exec(QStringLiteral("insert into sitefs(siteno,fsno) values('002','003')"));
        db().exec(QStringLiteral("update djm set siteno='003' where pid=4"));
        ReportDef d;
        d.className = QStringLiteral("TfrmTestDocs");
        d.caption = QStringLiteral("单据");
        d.conditions = {{QStringLiteral("ck"), CondKind::Picker, QStringLiteral("仓 库"), QStringLiteral("m.ckno1")},
                        {QStringLiteral("psn"), CondKind::Text, QStringLiteral("业务员"), QStringLiteral("m.mm"), CondMatch::Prefix}};
        d.siteScope = true;
        d.siteAlias = QStringLiteral("m");
        d.columns = {{QStringLiteral("pid"), QStringLiteral("单据"), 80, {}, Footer::Sum}};
        d.baseSql = QStringLiteral("select m.pid from djm m where m.djdate>=:sdt and m.djdate<=:edt");
        d.groupOrder = QStringLiteral(" order by m.pid");
        auto pids = [&](const QMap<QString, ConditionValue>& v) {
            ReportModel m(d);
            m.request().from = QDate(2026, 3, 1);
            m.request().to = QDate(2026, 3, 31);
            m.request().values = v;
            m.run();
            QStringList out;
            for (int r = 0; r < m.rows().rowCount(); ++r)
                out << m.rows().str(r, QStringLiteral("pid"));
            return out.join(u',');
        };
        // both ends of the range count
        QCOMPARE(pids({}), QStringLiteral("2,3,4,6,7"));
        QCOMPARE(pids({{QStringLiteral("psn"), {{}, QStringLiteral("三月")}}}), QStringLiteral("2"));
        QCOMPARE(pids({{QStringLiteral("ck"), {QStringLiteral("02"), QStringLiteral("二号库")}}}), QString());
        SystemParams.SiteLimit = 1;
        QCOMPARE(pids({}), QStringLiteral("2,3,4,6,7")); // the head site sees all
        test::LogInAs(QStringLiteral("chief"), QStringLiteral("管理员"), QStringLiteral("002"));
        QCOMPARE(pids({}), QStringLiteral("2,3,4"));
        SystemParams.SiteLimit = 0;
        QCOMPARE(pids({}), QStringLiteral("2,3,4,6,7"));
    }

    // "产生调整单": a stock and a sales cost adjustment with the amounts, or nothing at all. Over
    // several warehouses one pair per warehouse, each with that warehouse's own leftover value
    // (the rounding difference on the largest), named by its own code.
    void costAdjustmentDocuments_data() { test::AddEngineRows(); }
    void costAdjustmentDocuments()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        const QList<CostAdjustRow> rows{{QStringLiteral("0101003"), QStringLiteral("空调"), {}, -10},
                                        {QStringLiteral("0101002"), QStringLiteral("洗衣机"), {}, 2.5}};
        QCOMPARE(CreateCostAdjustments(QDate(2026, 3, 31), QStringLiteral("01,02"), rows), ActionOutcome::Done);
        Query q = db().query(QStringLiteral("select m.djtype,m.ckno1,m.hjje,m.djdate,d.spno,d.je from djm m join djd d on d.pid=m.pid "
                                            "where m.djtype in ('501','502') and m.pid>10 order by m.djtype,m.ckno1,d.xh"));
        QStringList got;
        for (; !q.eof(); q.next())
            got << QStringList{q.str(0), q.str(1), FloatToText(q.num(2)), q.str(3), q.str(4), FloatToText(q.num(5))}.join(u' ');
        QCOMPARE(got, (QStringList{"501 01 -10 2026-03-31 0101003 -10", "501 02 2.5 2026-03-31 0101002 2.5",
                                   "502 01 10 2026-03-31 0101003 10", "502 02 -2.5 2026-03-31 0101002 -2.5"}));
        // a closed month refuses both documents
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,3,'2026-03-01','2026-03-31','','已结账')"));
        const qint64 before = test::Count(QStringLiteral("select count(*) from djm"));
        QCOMPARE(CreateCostAdjustments(QDate(2026, 3, 31), QString(), rows), ActionOutcome::Refused);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), before);
    }

    // The leftover value a summary over several warehouses offers is cleared by the adjustments it
    // makes, in that summary and in each warehouse's own; and balance maintenance makes no balance
    // row for a warehouse that does not exist, for these adjustments nor for one of old that
    // named "01,02".
    void adjustmentsOverSeveralWarehouses_data() { test::AddEngineRows(); }
    void adjustmentsOverSeveralWarehouses()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        const QMap<QString, ConditionValue> both{{QStringLiteral("ck"), {QStringLiteral("01,02"), QStringLiteral("一号库,二号库")}}};
        const QList<CostAdjustRow> offered = CostAdjustCandidates(runReport("TfrmJxcJe", both).rows());
        QCOMPARE(offered.size(), 1);
        QCOMPARE(CreateCostAdjustments(QDate(2026, 3, 31), QStringLiteral("01,02"), offered), ActionOutcome::Done);
        QVERIFY(CostAdjustCandidates(runReport("TfrmJxcJe", both).rows()).isEmpty());
        QVERIFY(CostAdjustCandidates(runReport("TfrmJxcJe", {{QStringLiteral("ck"), {QStringLiteral("01"), QStringLiteral("一号库")}}}).rows()).isEmpty());

        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,siteno,ckno1) values(50,'501','0009','2026-03-20','001','01,02')"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,je) values(50,1,'0101001',5)"));
        const QString foreign = QStringLiteral("select count(*) from bala where ckno not in (select ckno from store)");
        {
            Transaction tx(db());
            RebuildBalancesAndRows();
            tx.commit();
        }
        QCOMPARE(test::Count(foreign), 0LL);
        EnsureBalanceRows(QStringLiteral("ckno1"));
        EnsureBalanceRows(QStringLiteral("ckno2"));
        QCOMPARE(test::Count(foreign), 0LL);
    }

    // The movement summaries and the ledger count a document only while its stock is posted, as
    // the stock does: a receipt of 10 awaiting verification is not received. Cases: what the
    // document recorded (kc_posted, NULL for a row of an older program), its verification and
    // whether receipts need verification.
    void onlyPostedDocuments_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QVariant>("posted");
        QTest::addColumn<int>("verified");
        QTest::addColumn<int>("verify");
        QTest::addColumn<bool>("counted");
        for (const DbEngine e : test::Engines()) {
            const char* name = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s awaiting verification", name) << int(e) << QVariant(0) << 0 << 1 << false;
            QTest::addRow("%s verified", name) << int(e) << QVariant(1) << 2 << 1 << true;
            QTest::addRow("%s older row awaiting", name) << int(e) << QVariant() << 0 << 1 << false;
            QTest::addRow("%s older row verified", name) << int(e) << QVariant() << 2 << 1 << true;
            QTest::addRow("%s older row, no verification", name) << int(e) << QVariant() << 0 << 0 << true;
        }
    }
    void onlyPostedDocuments()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QVariant, posted);
        QFETCH(int, verified);
        QFETCH(int, verify);
        QFETCH(bool, counted);
        test::StockShop();
        // the shop's own documents as this program saves them: posted
        db().exec(QStringLiteral("update djm set kc_posted=1"));
        SystemParams.VerifyReceipts = verify;
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,siteno,ckno1,verified,kc_posted) "
                                 "values(20,'101','0020','2026-03-20','001','01',:v,:k)"),
                  {{QStringLiteral("v"), verified}, {QStringLiteral("k"), posted}});
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,je,zhje,cbje) values(20,1,'0101001',10,1000,1000,1000)"));
        const int more = counted ? 10 : 0;
        const ReportModel sl = runReport("TfrmJxcSl");
        QCOMPARE(sl.rows().num(0, QStringLiteral("grsl")), 5.0 + more);
        QCOMPARE(sl.rows().num(0, QStringLiteral("qmsl")), 12.0 + more);
        const ReportModel je = runReport("TfrmJxcJe");
        QCOMPARE(je.rows().num(0, QStringLiteral("grje")), 600.0 + 100 * more);
        // the cost adjustments, which are never posted, still count
        QCOMPARE(je.rows().num(0, QStringLiteral("kccbje")), 50.0);
        const ReportModel book = runReport("TfrmBook", {{QStringLiteral("ck"), {QStringLiteral("01"), QStringLiteral("一号库")}},
                                                        {QStringLiteral("spno"), {QStringLiteral("0101001"), QStringLiteral("冰箱")}}});
        QCOMPARE(rowOf(book.rows(), QStringLiteral("pid"), QStringLiteral("20")) >= 0, counted);
        QCOMPARE(book.rows().num(book.rows().rowCount() - 1, QStringLiteral("ysl")), 10.0 + more);
        const ReportModel brands = runReport("TfrmBrandKcfb");
        QCOMPARE(brands.rows().num(0, QStringLiteral("je01")), 1000.0 + 100 * more);
    }

    // Under the batch method the amounts are the costs the costing wrote, but the cost adjustments
    // (which get none) show their amounts.
    void batchMethodAdjustments_data() { test::AddEngineRows(); }
    void batchMethodAdjustments()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        SystemParams.CostMethod = CostBatch;
        const ReportModel m = runReport("TfrmJxcJe");
        QCOMPARE(rowText(m.rows(), 0, {"spno", "grje", "xsje", "kccbje", "xscbje", "zxsje", "qmje"}),
                 QStringLiteral("spno=0101001 grje=600 xsje=330 kccbje=50 xscbje=-50 zxsje=280 qmje=1320"));
    }
};

QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stock_reports.moc"
