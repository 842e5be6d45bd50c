/*
 * Tests the after-sales service of the ServiceShop documents on each database engine. The service
 * confirms and withdraws delivery, installation and signing marks on sold lines, refuses lines
 * that may not be marked, and decides which documents and lines each window lists. The tests also
 * cover the three after-sales reports, the operator log viewer and the retail balance receipt.
 * Every test opens fresh books and seeds the shop before it runs. Marks are confirmed at the fixed
 * time kWhen, so that log lines and report cells can be compared as exact strings.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "serviceshop.h"
#include "data/params.h"
#include "documents/retailbalances.h"
#include "print/doctemplates.h"
#include "engine/docops.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "service/aftersales.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

// Turns a report's rows into text the way the grid shows them: each column is formatted with its
// own format, in column order, and the cells are joined by '|'. An empty cell therefore shows as
// two bars side by side, as in the expected strings of queries.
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

// A fixed confirmation time, so the log texts can expect "2026-03-05 10:30:00" and the March
// report range holds the deliveries.
const QDateTime kWhen(QDate(2026, 3, 5), QTime(10, 30));

} // namespace

/// Delivery, installation and signing of sold lines, the after-sales queries and the log viewer.
class TestAfterSales : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    // Registers the reports once, so FindReport can resolve TfrmSdfbQry, TfrmInstallQry,
    // TfrmShqsQry and TfrmLog by name.
    void initTestCase() { RegisterAllReports(); }
    void init() { test::StartAs(prompt); }

    // Confirming and withdrawing each mark: person and time stored, the log lines of the
    // windows, withdrawal only where the parameter allows it, a second confirmation refused.
    void cycle_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("xh");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("confirmLog");
        QTest::addColumn<QString>("withdrawLog");
        for (const DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s delivery", n) << int(e) << int(ServiceMark::Delivery) << 1 << QStringLiteral("sh_ysflag")
                                            << QStringLiteral("送货销售单[000001];商品[A];送货人:周杰;送货时间:2026-03-05 10:30:00;数量:1")
                                            << QStringLiteral("取消送货销售单[000001];商品[A];数量:1");
            QTest::addRow("%s installation", n) << int(e) << int(ServiceMark::Installation) << 2 << QStringLiteral("sh_yzflag")
                                                << QStringLiteral("安装销售单[000001];商品[K];安装人:周杰;安装时间:2026-03-05 10:30:00;数量:2")
                                                << QStringLiteral("取消安装销售单[000001];商品[K];数量:2");
            QTest::addRow("%s signing", n) << int(e) << int(ServiceMark::Signing) << 2 << QStringLiteral("sh_qsflag")
                                           << QStringLiteral("签收销售单[000001];商品[K];签收人:周杰;签收时间:2026-03-05 10:30:00;数量:2")
                                           << QStringLiteral("取消签收销售单[000001];商品[K];数量:2");
        }
    }
    void cycle()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, mark);
        QFETCH(int, xh);
        QFETCH(QString, flag);
        QFETCH(QString, confirmLog);
        QFETCH(QString, withdrawLog);
        test::ServiceShop();
        const ServiceMark m = ServiceMark(mark);
        QVERIFY(ConfirmMark(1, xh, m, QStringLiteral("周杰"), kWhen));
        QVERIFY(LineHasMark(1, xh, m));
        QCOMPARE(test::LastLog(), confirmLog);
        // Confirming a mark a second time is refused, even for another person. Only the refusal's
        // first three characters are compared.
        QCOMPARE(ConfirmMark(1, xh, m, QStringLiteral("吴磊"), kWhen).refusal().left(3), QStringLiteral("该商品"));
        // Signing has no parameter of its own: it falls back to CancelInstall here, as
        // installation does.
        const int param = m == ServiceMark::Delivery ? ParamId::CancelDelivery : ParamId::CancelInstall;
        // An unset parameter forbids withdrawal just as "0" does. The mark stays set in both
        // cases.
        for (const QString& value : {QString(), QStringLiteral("0")}) {
            SetParam(param, value);
            QCOMPARE(WithdrawMark(1, xh, m).refusal(), QStringLiteral("已设置为不允许取消"));
            QVERIFY(LineHasMark(1, xh, m));
        }
        // A refused withdrawal writes no log line, so the confirmation is still the newest entry.
        QCOMPARE(test::LastLog(), confirmLog);
        SetParam(param, QStringLiteral("1"));
        QVERIFY(WithdrawMark(1, xh, m));
        QCOMPARE(test::LastLog(), withdrawLog);
        QVERIFY(!LineHasMark(1, xh, m));
        // Withdrawal resets the flag and leaves all three person columns null on that line, not
        // only the one of this mark.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where pid=1 and xh=:x and ") + flag
                                 + QStringLiteral("=0 and sh_shpsn is null and sh_azpsn is null and sh_qspsn is null"),
                             {{"x", xh}}),
                 1);
        // Once withdrawn, the mark cannot be withdrawn again.
        QCOMPARE(WithdrawMark(1, xh, m).refusal().left(3), QStringLiteral("该商品"));
    }

    // Lines that may not be marked: changes nothing and writes no log line.
    void refusals_data() { test::AddEngineRows(); }
    void refusals()
    {
        ZOVA_OPEN_BOOKS();
        test::ServiceShop();
        const qint64 logs = test::Count(QStringLiteral("select count(*) from xlog"));
        QCOMPARE(ConfirmMark(1, 3, ServiceMark::Delivery, QStringLiteral("周杰"), kWhen).refusal(), QStringLiteral("该商品不需送货"));
        QCOMPARE(ConfirmMark(1, 1, ServiceMark::Installation, QStringLiteral("周杰"), kWhen).refusal(), QStringLiteral("该商品不需安装"));
        QCOMPARE(ConfirmMark(1, 9, ServiceMark::Delivery, QStringLiteral("周杰"), kWhen).refusal(), QStringLiteral("单据中没有第9行"));
        QCOMPARE(ConfirmMark(7, 1, ServiceMark::Delivery, QStringLiteral("周杰"), kWhen).refusal(), QStringLiteral("单据不存在"));
        QCOMPARE(ConfirmMark(1, 2, ServiceMark::Delivery, QString(), kWhen).refusal(), QStringLiteral("请选择送货人"));
        // Voiding needs the chief's login. The void writes its own log line, which the last check
        // leaves out.
        test::LogInAs(QStringLiteral("chief"));
        QString why;
        QVERIFY2(VoidDocument(2, &why), qPrintable(why));
        QCOMPARE(ConfirmMark(2, 1, ServiceMark::Installation, QStringLiteral("周杰"), kWhen).refusal(), QStringLiteral("单据已作废"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where sh_ysflag=1 or sh_yzflag=1")), 0);
        // None of the refusals above wrote a log line.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm not like '作废%'")), logs);
    }

    // The documents each window finds: a line to deliver (install) of a document of the type, by
    // state; the lines it shows.
    void documents_data() { test::AddEngineRows(); }
    void documents()
    {
        ZOVA_OPEN_BOOKS();
        test::ServiceShop();
        // One of document 1's two lines to deliver is marked, so the state filter below has a
        // mixed document to judge.
        QVERIFY(ConfirmMark(1, 1, ServiceMark::Delivery, QStringLiteral("周杰"), kWhen));
        ServiceFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        auto pids = [&](ServiceWindow w) {
            QList<qint64> out;
            const RowSet r = ServiceDocuments(w, f);
            for (int i = 0; i < r.rowCount(); ++i)
                out << r.integer(i, QStringLiteral("pid"));
            return out;
        };
        // Document 2 has no line to deliver, and the 202 document is not listed even though its
        // line has sh_flag=1.
        QCOMPARE(pids(ServiceWindow::Delivery), QList<qint64>{1});
        f.state = QStringLiteral("未送"); // one line delivered, one not: still listed
        QCOMPARE(pids(ServiceWindow::Delivery), QList<qint64>{1});
        // The delivery window shows only the lines with sh_flag=1 (A and K), while the
        // installation window shows all three lines of the sale.
        QCOMPARE(ServiceLines(ServiceWindow::Delivery, 1).rowCount(), 2);
        QCOMPARE(ServiceLines(ServiceWindow::Installation, 1).rowCount(), 3);
        f.djtype = QStringLiteral("601");
        f.state = QStringLiteral("全部");
        // No 601 line is flagged for delivery, so only the installation window lists the retail
        // sale.
        QCOMPARE(pids(ServiceWindow::Delivery), QList<qint64>{});
        QCOMPARE(pids(ServiceWindow::Installation), QList<qint64>{2});
        f.shBuyer = QStringLiteral("女士");
        QCOMPARE(pids(ServiceWindow::Installation), QList<qint64>{2});
        // "%" is matched as a literal character, not as a wildcard, so no buyer name matches it.
        f.shBuyer = QStringLiteral("%");
        QCOMPARE(pids(ServiceWindow::Installation), QList<qint64>{});
        db().exec(QStringLiteral("update djm set bmno=null where pid=2")); // without department: never listed
        f.shBuyer.clear();
        QCOMPARE(pids(ServiceWindow::Installation), QList<qint64>{});
    }

    // The three after-sales queries against rows worked out by hand.
    void queries_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        for (const DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            auto row = [&](const char* name, const char* report, const char* box, const QString& value, const QStringList& expected) {
                QTest::addRow("%s %s", n, name) << int(e) << QString::fromLatin1(report) << QString::fromLatin1(box) << value << expected;
            };
            // Lines a, k and f come from sale 1 and r1, r2 from retail sale 2. Only a carries the
            // deliverer 周杰 at kWhen, and only r1 and r2 carry the installer 吴磊 at 9:00. The
            // next-to-last cell is 否 for the 201 sale and 是 for the 601 one.
            const QString a = QStringLiteral("2026-03-02|000001|王先生'家|13900001111|东街1号|李四|冰箱|BCD-1|台|1|2000.00|一号库|销售部|王先生|周杰|2026-03-05 10:30:00|||否|急");
            const QString k = QStringLiteral("2026-03-02|000001|王先生'家|13900001111|东街1号|李四|空调|KF-35|套|2|6000.00|一号库|销售部|王先生|||||否|急");
            const QString f = QStringLiteral("2026-03-02|000001|王先生'家|13900001111|东街1号|李四|风扇|FS-1|台|1|100.00|一号库|销售部|王先生|||||否|急");
            const QString r1 = QStringLiteral("2026-03-03|000001|赵女士|13800002222|西街2号|李四|空调|KF-35|套|1|3000.00|一号库|销售部|赵女士|||吴磊|2026-03-06 09:00:00|是|");
            const QString r2 = QStringLiteral("2026-03-03|000001|赵女士|13800002222|西街2号|李四|空调|KF-35|套|3|8400.00|一号库|销售部|赵女士|||吴磊|2026-03-06 09:00:00|是|");
            // With no box set, every line of the 201 and 601 documents is listed and the 202
            // document is left out.
            row("delivery list, no 202", "TfrmSdfbQry", "", {}, {a, k, f, r1, r2});
            // The quote in the value matches the stored 王先生'家 literally.
            row("customer name with a quote", "TfrmSdfbQry", "custname", QStringLiteral("先生'"), {a, k, f});
            // The contact box must match the whole text: "王" alone does not find 王先生.
            row("contact whole text", "TfrmSdfbQry", "linkman", QStringLiteral("王"), {});
            row("deliverer", "TfrmSdfbQry", "deliver", QStringLiteral("周杰"), {a});
            // Invoice numbers are compared as text, so the leading zeros of 0012 must match.
            row("invoice number with zeros", "TfrmSdfbQry", "fpno", QStringLiteral("0012"), {a, k, f});
            row("retail", "TfrmSdfbQry", "type", QStringLiteral("零售"), {r1, r2});
            // Only the fan has neither flag, so it alone falls under 不送货安装 and is the only line
            // left out of 送货或安装.
            row("to deliver or install", "TfrmSdfbQry", "marks", QStringLiteral("送货或安装"), {a, k, r1, r2});
            row("neither", "TfrmSdfbQry", "marks", QStringLiteral("不送货安装"), {f});
            // both brands end and begin with KF-35: no model subtotal between them
            row("installed by brand", "TfrmInstallQry", "", {},
                {"H|海尔|KF-35|吴磊|1", "H|海尔|品牌小计||1", "M|美的|KF-35|吴磊|3", "M|美的|KF-35|规格小记|4", "M|美的|品牌小计||3",
                 "合计||||4"});
            // In the row above, the model subtotal of 4 is H's 1 plus M's 3, because the model
            // never changes across the brand break. Each 品牌小计 counts only its own brand. With M
            // alone, the subtotal is M's own 3.
            row("one brand", "TfrmInstallQry", "brand", QStringLiteral("M"),
                {"M|美的|KF-35|吴磊|3", "M|美的|KF-35|规格小记|3", "M|美的|品牌小计||3", "合计||||3"});
            // No line was installed by 周杰, so the report has no rows at all, not even the total
            // row.
            row("another installer", "TfrmInstallQry", "az", QStringLiteral("周杰"), {});
            // Cards list only lines to install: K of the sale, not yet installed or signed, and
            // both lines of the retail sale, installed at 9:00 and signed at 18:30.
            row("cards by document date", "TfrmShqsQry", "", {},
                {"2026-03-02|000001|K|空调|KF-35|套|||2|3000.00|6000.00||||王先生'家|东街1号|13900001111|王先生",
                 "2026-03-03|000001|K|空调|KF-35|套|√|√|1|3000.00|3000.00|2026-03-06 09:00:00|2026-03-06 18:30:00|吴磊|赵女士|西街2号|13800002222|赵女士",
                 "2026-03-03|000001|M|空调|KF-35|套|√|√|3|2800.00|8400.00|2026-03-06 09:00:00|2026-03-06 18:30:00|吴磊|赵女士|西街2号|13800002222|赵女士"});
            // By signing date, only the two signed lines qualify. Their 18:30 signing on the end
            // day of the range is included.
            row("cards signed in the range", "TfrmShqsQry", "by", QStringLiteral("签收日期"),
                {"2026-03-03|000001|K|空调|KF-35|套|√|√|1|3000.00|3000.00|2026-03-06 09:00:00|2026-03-06 18:30:00|吴磊|赵女士|西街2号|13800002222|赵女士",
                 "2026-03-03|000001|M|空调|KF-35|套|√|√|3|2800.00|8400.00|2026-03-06 09:00:00|2026-03-06 18:30:00|吴磊|赵女士|西街2号|13800002222|赵女士"});
            row("cards not signed", "TfrmShqsQry", "card", QStringLiteral("未签收"),
                {"2026-03-02|000001|K|空调|KF-35|套|||2|3000.00|6000.00||||王先生'家|东街1号|13900001111|王先生"});
        }
    }
    void queries()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, report);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        test::ServiceShop();
        QVERIFY(ConfirmMark(1, 1, ServiceMark::Delivery, QStringLiteral("周杰"), kWhen));
        for (int xh : {1, 2}) {
            QVERIFY(ConfirmMark(2, xh, ServiceMark::Installation, QStringLiteral("吴磊"), QDateTime(QDate(2026, 3, 6), QTime(9, 0))));
            QVERIFY(ConfirmMark(2, xh, ServiceMark::Signing, QStringLiteral("孙丽"), QDateTime(QDate(2026, 3, 6), QTime(18, 30))));
        }
        ReportModel m(*FindReport(report));
        m.request().from = QDate(2026, 3, 1);
        // The card and installation reports end on the 6th, so the whole end day must count for
        // the 18:30 signings to appear.
        m.request().to = report == QLatin1String("TfrmSdfbQry") ? QDate(2026, 3, 31) : QDate(2026, 3, 6); // the signing day's evening counts
        if (!box.isEmpty())
            m.request().values.insert(box, {value, value});
        QVERIFY(m.run());
        QCOMPARE(rowsOf(m), expected);
    }

    // The log viewer: the whole end day, not the next; a kind as a part of the text; kind and
    // number both; an empty period.
    void log_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The seeded entries sit at the edges of the 5th: midnight and 23:59:59 fall inside it,
        // while 23:59:59 on the 4th and 00:00:01 on the 6th fall outside.
        const QDate d(2026, 3, 5);
        for (const DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s end day", n) << int(e) << d << d << QString() << QString()
                                           << QStringList{"新增入库单[000001]", "新增非购入库单[000002]", "作废单据:入库单[000003]"};
            QTest::addRow("%s kind as part", n) << int(e) << d << d.addDays(1) << QStringLiteral("入库单") << QString()
                                                << QStringList{"新增入库单[000001]", "新增非购入库单[000002]", "作废单据:入库单[000003]"};
            QTest::addRow("%s kind and number", n) << int(e) << d << d.addDays(1) << QStringLiteral("非购入库单") << QStringLiteral("000002")
                                                   << QStringList{"新增非购入库单[000002]"};
            QTest::addRow("%s number as text", n) << int(e) << d << d.addDays(1) << QString() << QStringLiteral("%")
                                                  << QStringList{"修改零售单[100%]"};
            QTest::addRow("%s next day only", n) << int(e) << d.addDays(1) << d.addDays(1) << QString() << QString()
                                                 << QStringList{"修改零售单[100%]"};
            QTest::addRow("%s empty", n) << int(e) << d.addDays(5) << d.addDays(6) << QString() << QString() << QStringList{};
        }
    }
    void log()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Clears the entries written during setup, so only the five seeded lines can match.
        db().exec(QStringLiteral("delete from xlog"));
        db().exec(QStringLiteral("insert into xlog(dt,opername,mm) values('2026-03-05 00:00:00','chief','新增入库单[000001]'),"
                                 "('2026-03-05 18:30:00','chief','新增非购入库单[000002]'),('2026-03-05 23:59:59','chief','作废单据:入库单[000003]'),"
                                 "('2026-03-06 00:00:01','chief','修改零售单[100%]'),('2026-03-04 23:59:59','chief','新增入库单[000000]')"));
        ReportModel m(*FindReport(QStringLiteral("TfrmLog")));
        m.request().from = from;
        m.request().to = to;
        if (!kind.isEmpty())
            m.request().values.insert(QStringLiteral("kind"), {kind, kind});
        // The number filter is passed as the second of the pair, with the first left empty.
        if (!text.isEmpty())
            m.request().values.insert(QStringLiteral("djno"), {QString(), text});
        QVERIFY(m.run());
        QStringList got;
        for (int r = 0; r < m.rows().rowCount(); ++r)
            got << m.rows().str(r, QStringLiteral("mm"));
        QCOMPARE(got, expected);
    }

    // The retail balance receipt: the seven values of a payment, every one a variable of the
    // shipped template, the method the one chosen for the payment.
    void receipt_data() { test::AddEngineRows(); }
    void receipt()
    {
        ZOVA_OPEN_BOOKS();
        test::ServiceShop();
        // Two payment methods, so the receipt can show a method other than the document's own
        // '01'.
        db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金'),('02','转账')"));
        db().exec(QStringLiteral("update djm set psn1='张三',jstype='01' where pid=2"));
        // Asks for a payment of 700.004 made by method '02'. It is expected to print as 700.00,
        // with the capital amount of 700 and the method name 转账. The date is today's date, not the
        // document's.
        const QMap<QString, QString> v = RetailReceiptValues(2, 700.004, QStringLiteral("02"));
        const QMap<QString, QString> expected{{"单据编号", "000001"}, {"客户名称", "华联商厦"}, {"购货单位", "赵女士"},
                                              {"缴款金额", "700.00"},  {"大写金额", AmountToChinese(700)}, {"制单", "张三"},
                                              {"结算方式", "转账"},   {"单据日期", DateText(QDate::currentDate())}};
        QCOMPARE(v, expected);
        // Every value the receipt fills must be a variable of the template named by
        // RetailReceiptCaption.
        const QStringList vars = print::DocumentVariables(RetailReceiptCaption());
        for (const QString& name : v.keys())
            QVERIFY2(vars.contains(name), qPrintable(name));
    }
};

// The after-sales tests run without a GUI application.
QTEST_GUILESS_MAIN(TestAfterSales)
#include "tst_aftersales.moc"
