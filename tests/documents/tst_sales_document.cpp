/*
 * Tests sales documents from end to end: line arithmetic, saving a new sale, refusals,
 * corrections, rights to correct and void, navigation, the site limit, advance and credit checks,
 * stock and batch rules, discount and difference changes, printing, and closing. Each case opens
 * books with two goods, a customer with 1,000 of advance and a credit limit of 200, and 10 of the
 * first goods in stock. It then drives a SalesDocument through add, setField, chooseGoods,
 * setLineValue, postLine and save. A ScriptedPrompt records each message and answers questions.
 * Outcomes are checked in the document and in the bala, djm, djd, djparams and xlog tables.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/params.h"
#include "documents/salesdocument.h"
#include "engine/stock.h"

#include <QStandardPaths>
#include <QTest>

using namespace zova;

namespace {

// One line to enter: the goods code, the quantity, and optionally a price, a discount point and a
// tax rate, both in percent.
struct Line {
    const char* spno;
    double sl;
    double price = -1; ///< -1: the list price the goods bring
    // enter always writes zkd and tax, so the default 0 replaces any rate the line would otherwise
    // take, such as the customer's zkd of 5.
    double zkd = 0;
    double tax = 0;
};

/// Two goods, a customer with 1,000 of advance, a warehouse holding 10 of the first.
void shopBooks()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,xsprice) values"
                             "('0101001','冰箱','BCD-1','台',100),('0101002','洗衣机','XQB-2','台',50)"));
    // xyed 200 acts as the credit limit on top of the 1000 advance in qcje; prepayment relies on
    // the sum of 1200.
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje,qcfl) values('01001','华联商场','01',5,200,1000,0)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','0101001',10)"));
}

/// Starts a new sale to the customer from the warehouse with the given lines, all posted.
void enter(SalesDocument& doc, const QList<Line>& lines)
{
    doc.add();
    QVERIFY(doc.setField(QStringLiteral("buyerno"), QStringLiteral("01001")));
    QVERIFY(doc.setField(QStringLiteral("ckno1"), QStringLiteral("01")));
    bool first = true;
    for (const Line& l : lines) {
        // A new document already has an empty current line. The first goods go there, and every
        // further line is appended.
        const int row = first ? doc.currentLine() : doc.appendLine();
        first = false;
        QVERIFY(row >= 0);
        const QString spno = QString::fromLatin1(l.spno);
        // The name passed here is the one the document keeps: warnings and the printed PDF show
        // "名称" plus the code, not the catalogue name.
        QVERIFY(doc.chooseGoods(row, spno, QStringLiteral("名称") + spno, QString(), QStringLiteral("台")));
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), l.sl));
        // A negative price keeps the xsprice the goods bring.
        if (l.price >= 0)
            QVERIFY(doc.setLineValue(row, QStringLiteral("xsprice"), l.price));
        QVERIFY(doc.setLineValue(row, QStringLiteral("zkd"), l.zkd));
        QVERIFY(doc.setLineValue(row, QStringLiteral("tax"), l.tax));
    }
    // Only the final line is posted explicitly.
    QVERIFY(doc.postLine());
}

// Sold quantity of one goods item, summed over every bala row.
double sold(const QString& spno) { return test::Count(QStringLiteral("select coalesce(sum(xssl),0) from bala where spno=:s"), {{QStringLiteral("s"), spno}}); }

} // namespace

class TestSalesDocument : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 6);
        // A discount point above 50 is refused.
        SystemParams.MaxDiscount = 50;
        // Goods codes have three levels of 2, 2 and 3 characters. A seven-character code such as
        // 0101001 is therefore a leaf, while 0102 is a category.
        SystemParams.GoodsLevelCount = 3;
        SystemParams.GoodsLevelLen[1] = 2;
        SystemParams.GoodsLevelLen[2] = 2;
        SystemParams.GoodsLevelLen[3] = 3;
    }
    void cleanup() { Prompt::install(nullptr); }

    // The line arithmetic: stored amounts and display columns.
    void lineArithmetic_data()
    {
        QTest::addColumn<QList<double>>("in");   // sl, price, zkd, tax, je and zhje before
        QTest::addColumn<QList<double>>("out");  // je, taxje, zhje, _nje, _nzkje, _taxzkje
        // je = 2 × 100 = 200. zhje = 200 × 0.9 / 1.17 = 153.85. taxje = 200 − 200/1.17 = 29.06.
        // _nje = 200/1.17 = 170.94. _nzkje = 170.94 − 153.85 = 17.09. _taxzkje is the discount of
        // 20 less that: 2.91.
        QTest::newRow("discount and tax") << QList<double>{2, 100, 10, 17, 0, 0}
                                          << QList<double>{200, 29.06, 153.85, 170.94, 17.09, 2.91};
        // A quantity of 0.005 counts as none, so the je and zhje passed in (80) are kept rather
        // than worked out from 0.005 × 100.
        QTest::newRow("no quantity keeps its amounts") << QList<double>{0.005, 100, 0, 0, 80, 80}
                                                       << QList<double>{80, 0, 80, 80, 0, 0};
        // A return of −1 at 50 gives −50 in every amount.
        QTest::newRow("a return") << QList<double>{-1, 50, 0, 0, 0, 0} << QList<double>{-50, 0, -50, -50, 0, 0};
        // With no quantity and no amounts given, everything is 0 even at a 100% discount.
        QTest::newRow("full discount without quantity") << QList<double>{0, 10, 100, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0, 0};
    }
    void lineArithmetic()
    {
        QFETCH(QList<double>, in);
        QFETCH(QList<double>, out);
        const auto a = SalesDocument::Amounts(in[0], in[1], in[2], in[3], in[4], in[5]);
        // Display works from the zhje that Amounts returned, so its columns follow that rounded
        // value.
        const auto d = SalesDocument::Display(in[0], in[1], in[2], in[3], a.zhje);
        const QList<double> got{a.je, a.taxje, a.zhje, d.nje, d.nzkje, d.taxzkje};
        // The 1e-9 tolerance means Amounts and Display already round to two places.
        for (int i = 0; i < out.size(); ++i)
            QVERIFY2(qAbs(got[i] - out[i]) < 1e-9, qPrintable(QStringLiteral("%1: %2 ≠ %3").arg(i).arg(got[i]).arg(out[i])));
    }

    // A new sale: the price comes from the goods, the totals from the lines, the number current at
    // saving time, the stock, and the log lines.
    void saveNew_data() { test::AddEngineRows(); }
    void saveNew()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SalesDocument doc;
        // Price 100 from the goods, zkd 10, tax 17: hjje 200, zkje 20 and ysje 180.
        enter(doc, {{"0101001", 2, -1, 10, 17}});
        QCOMPARE(doc.state(), GoodsDocument::State::Append);
        // Before saving, the document shows the next number from maxno 0.
        QCOMPARE(doc.djno(), QStringLiteral("000001"));
        QCOMPARE(doc.customer().advance, 1000.0);
        QCOMPARE(doc.amount(QStringLiteral("hjje")), 200.0);
        QCOMPARE(doc.amount(QStringLiteral("ysje")), 180.0);
        QCOMPARE(doc.amount(QStringLiteral("zkje")), 20.0);
        // another clerk saved a sale meanwhile
        db().exec(QStringLiteral("update djparams set maxno=4 where djtype='201'"));
        // Saving takes the number again from djparams. maxno 4 gives 000005, and maxno is raised
        // to 5.
        QVERIFY(doc.save());
        QCOMPARE(doc.state(), GoodsDocument::State::Browse);
        QCOMPARE(doc.djno(), QStringLiteral("000005"));
        QCOMPARE(test::Count(QStringLiteral("select maxno from djparams where djtype='201'")), 5);
        // xh 1 is the first line, stored with the zhje of 153.85 worked out in lineArithmetic.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where pid=:p and xh=1 and zhje=153.85"), {{QStringLiteral("p"), doc.pid()}}), 1);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where pid=:p and djno='000005' and psn1='张三' and siteno='001'"),
                             {{QStringLiteral("p"), doc.pid()}}),
                 1);
        QCOMPARE(sold(QStringLiteral("0101001")), 2);
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101001")), 8.0);
        QCOMPARE(test::LastLog(), QStringLiteral("销售单[000005]新增明细:商品[0101001];数量2;单价100;折扣点%10;税率%17;折后金额153.85"));
        // The master log line carries the totals 200, 20 and 180, and sets the 180 owed against
        // the advance and the 20 discount against rebate.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm=:m"),
                             {{QStringLiteral("m"), QStringLiteral("新增单据:销售单[000005];合计200;折扣20;应收180;冲预收180;冲返利20")}}),
                 1);
    }

    // Refusals before and during the save: what is shown, and that the books stay as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no lines") << "no lines" << QStringList{"请输入分录"};
        QTest::newRow("line without goods") << "no goods" << QStringList{"请选择商品"};
        QTest::newRow("category as goods") << "category" << QStringList{"请选择末级商品"};
        QTest::newRow("goods the catalogue does not know") << "unknown" << QStringList{"编号不存在"};
        QTest::newRow("discount above the largest") << "discount" << QStringList{"折扣不能大于50%"};
        QTest::newRow("no customer") << "no customer" << QStringList{"请选择客户"};
        QTest::newRow("closed period") << "closed" << QStringList{"2026-01-31以前的单据已结帐，不允许修改"};
        QTest::newRow("batch short") << "batch" << QStringList{"批次库存量不足！"};
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, shown);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        // Adds a level-1 and a level-2 category and a leaf under the second, so 0102 is a category
        // that has goods below it.
        db().exec(QStringLiteral("insert into goods(spno,spname) values('01','电器'),('0102','大家电'),('0102001','空调')"));
        SalesDocument doc;
        doc.add();
        doc.setField(QStringLiteral("buyerno"), what == QLatin1String("no customer") ? QString() : QStringLiteral("01001"));
        doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
        const int row = doc.currentLine();
        if (what == QLatin1String("no goods")) {
            doc.setLineValue(row, QStringLiteral("sl"), 3);
        } else if (what != QLatin1String("no lines")) {
            const QString spno = what == QLatin1String("category") ? QStringLiteral("0102")
                : what == QLatin1String("unknown")                  ? QStringLiteral("hebx")
                                                                    : QStringLiteral("0101001");
            // Results are not checked, because the refusal under test has to come from save.
            doc.chooseGoods(row, spno, {}, {}, {});
            // 50.5 is just above MaxDiscount 50.
            doc.setLineValue(row, QStringLiteral("zkd"), what == QLatin1String("discount") ? 50.5 : 0);
        }
        if (what == QLatin1String("closed")) {
            // January is closed through the 31st, so a sale dated on that last day is refused.
            db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2026,1,'2026-01-01','2026-01-31','已计算','已结账')"));
            doc.setField(QStringLiteral("djdate"), QStringLiteral("2026-01-31"));
        }
        if (what == QLatin1String("batch")) {
            SystemParams.CostMethod = CostBatch;
            // 15 in stock, of which 10 in the batch
            db().exec(QStringLiteral("update bala set pccode='P1',grsl=5 where spno='0101001'"));
            // 11 is more than the batch holds, though not more than the stock.
            doc.setLineValue(row, QStringLiteral("sl"), 11);
            doc.chooseBatch(row, QStringLiteral("P1"), 0, 0);
        }
        // Logs are counted before the save, so the check below shows that a refused save writes no
        // log line.
        const qint64 logs = test::Count(QStringLiteral("select count(*) from xlog"));
        QVERIFY(!doc.save());
        QCOMPARE(prompt.texts(), shown);
        // After any refusal the document stays in editing. No master, line, log, number or stock
        // change reaches the books.
        QVERIFY(doc.editing());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logs);
        QCOMPARE(test::Count(QStringLiteral("select maxno from djparams where djtype='201'")), 0);
        QCOMPARE(test::Count(QStringLiteral("select coalesce(sum(outsl),0) from bala")), 0);
    }

    // A line its checks refuse can still be deleted; a line never posted leaves no log entry.
    void deletingARefusedLine()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 1}});
        const int row = doc.appendLine();
        // An unknown code is accepted when chosen. Its check runs when the line is left, so
        // setCurrentLine(0) fails.
        QVERIFY(doc.chooseGoods(row, QStringLiteral("nosuch"), {}, {}, {}));
        QVERIFY(!doc.setCurrentLine(0));
        QCOMPARE(prompt.last(), QStringLiteral("编号不存在"));
        // The true answer confirms the delete question, and the refused line is removed although
        // it never passed its checks.
        prompt.answer(true);
        QVERIFY(doc.deleteLine());
        QCOMPARE(doc.lineCount(), 1);
        // changeList holds the log texts still pending; a line never posted adds no deletion
        // entry.
        QVERIFY(doc.changeList().filter(QStringLiteral("删除明细")).isEmpty());
        QVERIFY(doc.save());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 1);
    }

    // A 202 document takes any discount and any price.
    void nonSaleTakesAnyDiscount()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        db().exec(QStringLiteral("update params set pvalue='1' where pid=30"));
        SalesDocument doc(QStringLiteral("202"));
        // Price 10 and discount 90, far above MaxDiscount 50, are both accepted for a 202
        // document.
        enter(doc, {{"0101001", 1, 10, 90}});
        QVERIFY(doc.save());
        QCOMPARE(doc.caption(), QStringLiteral("非销单"));
        // The 202 sale's quantity is booked under fxsl.
        QCOMPARE(test::Count(QStringLiteral("select coalesce(sum(fxsl),0) from bala")), 1);
    }

    // Correcting a saved document: the stock follows the new lines only, a deleted line goes,
    // an unchanged save leaves the stock as it was.
    void modify_data() { test::AddEngineRows(); }
    void modify()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 3}, {"0101002", 1}});
        QVERIFY(doc.save());
        const qint64 pid = doc.pid();
        QVERIFY(doc.modify());
        // An unchanged correction leaves the sold quantity at 3, not 6.
        QVERIFY(doc.save());
        QCOMPARE(sold(QStringLiteral("0101001")), 3);

        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 5));
        QVERIFY(doc.setCurrentLine(1));
        prompt.answer(true);
        QVERIFY(doc.deleteLine());
        QCOMPARE(doc.nextLineNo(), 2);
        QCOMPARE(doc.amount(QStringLiteral("hjje")), 500.0);
        QVERIFY(doc.save());
        // Stock follows the new lines only: 5 sold of the first goods, none of the second, and one
        // row left in djd.
        QCOMPARE(sold(QStringLiteral("0101001")), 5);
        QCOMPARE(sold(QStringLiteral("0101002")), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where pid=:p"), {{QStringLiteral("p"), pid}}), 1);
        QCOMPARE(test::LastLog(), QStringLiteral("销售单[000001]删除明细:商品[0101002];数量1;单价50;折扣点%0;税率%0;折后金额50"));

        // deleting the only line leaves none, and the next line is numbered 1
        QVERIFY(doc.modify());
        prompt.answer(true);
        QVERIFY(doc.deleteLine());
        QCOMPARE(doc.lineCount(), 0);
        QCOMPARE(doc.nextLineNo(), 1);
        // A document with no lines cannot be saved. cancel then brings back the one saved line and
        // the browse state.
        QVERIFY(!doc.save());
        QCOMPARE(prompt.last(), QStringLiteral("请输入分录"));
        doc.cancel();
        QCOMPARE(doc.lineCount(), 1);
        QCOMPARE(doc.state(), GoodsDocument::State::Browse);
    }

    // Who may correct and void: the maker, or chief for corrections; never with EditAfterSave off.
    void whoMayChange_data()
    {
        QTest::addColumn<QString>("oper");
        QTest::addColumn<int>("editAfterSave");
        QTest::addColumn<QString>("saveRefusal");
        QTest::addColumn<QString>("voidRefusal");
        // The maker may both correct and void.
        QTest::newRow("maker") << "张三" << 1 << "" << "";
        QTest::newRow("someone else") << "李四" << 1 << "不能修改别人的单据" << "不能作废别人做的单子";
        // Chief may correct another's sale but not void it. With EditAfterSave 0 even the maker is
        // refused both.
        QTest::newRow("chief in any case") << "Chief" << 1 << "" << "不能作废别人做的单子";
        QTest::newRow("no changes after saving") << "张三" << 0 << "不能修改单据" << "不能作废单据";
    }
    void whoMayChange()
    {
        QFETCH(QString, oper);
        QFETCH(int, editAfterSave);
        QFETCH(QString, saveRefusal);
        QFETCH(QString, voidRefusal);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 1}});
        QVERIFY(doc.save());
        test::LogInAs(oper);
        SystemParams.EditAfterSave = editAfterSave;
        // Clears the setup's messages, so texts().value(0) is the first refusal.
        prompt.clear();
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 2));
        QCOMPARE(doc.save(), saveRefusal.isEmpty());
        QCOMPARE(prompt.texts().value(0), saveRefusal);
        // cancel drops a refused correction before the void is tried.
        doc.cancel();
        prompt.clear();
        prompt.answer(true);
        const ActionOutcome done = doc.voidDocument();
        QCOMPARE(done == ActionOutcome::Done, voidRefusal.isEmpty());
        QCOMPARE(prompt.texts().value(0), voidRefusal.isEmpty() ? QStringLiteral("确认要作废吗？") : voidRefusal);
        // Sold is 0 after a void. Otherwise it is 2 if the correction was saved and 1 if it was
        // refused.
        QCOMPARE(sold(QStringLiteral("0101001")), voidRefusal.isEmpty() ? 0 : (saveRefusal.isEmpty() ? 2 : 1));
    }

    // Moving between documents, the edges, and locating by number or invoice number.
    void navigation()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        // With no saved sales, moving to the first leaves no master and no lines.
        doc.move(GoodsDocument::Move::First);
        QVERIFY(!doc.hasMaster());
        QCOMPARE(doc.lines().rowCount(), 0);
        QList<qint64> pids;
        for (int i = 0; i < 3; ++i) {
            enter(doc, {{"0101001", 1}});
            doc.setField(QStringLiteral("fpno"), QStringLiteral("FP%1").arg(i));
            QVERIFY(doc.save());
            pids << doc.pid();
        }
        // Right after the third save, Next stays on the last sale.
        doc.move(GoodsDocument::Move::Next);
        QCOMPARE(doc.pid(), pids[2]);
        doc.move(GoodsDocument::Move::First);
        QCOMPARE(doc.pid(), pids[0]);
        // Prior at the first sale stays on the first.
        doc.move(GoodsDocument::Move::Prior);
        QCOMPARE(doc.pid(), pids[0]);
        doc.move(GoodsDocument::Move::Next);
        QCOMPARE(doc.pid(), pids[1]);
        QCOMPARE(doc.lines().rowCount(), 1);

        // locate asks for a document or invoice number. FP2 matches the fpno of the third sale.
        prompt.answerInput(QStringLiteral("FP2"));
        QVERIFY(doc.locate());
        QCOMPARE(prompt.last(), QStringLiteral("请输入单据号或票号！！！"));
        QCOMPARE(doc.pid(), pids[2]);
        prompt.answerInput(QStringLiteral("000001"));
        QVERIFY(doc.locate());
        QCOMPARE(doc.pid(), pids[0]);
        // The quote is looked up as a number and finds nothing.
        prompt.answerInput(QStringLiteral("' or '1'='1"));
        QVERIFY(!doc.locate());
        QCOMPARE(prompt.last(), QStringLiteral("单据不存在"));

        // a new document called off shows the last one again
        doc.add();
        doc.cancel();
        QCOMPARE(doc.pid(), pids[2]);
    }

    // The site restriction: a document of another site shows as an empty master without lines.
    void siteRestriction()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','二店'),('003','三店')"));
        SalesDocument doc;
        enter(doc, {{"0101001", 1}});
        QVERIFY(doc.save());
        const qint64 headSite = doc.pid();
        // Logged in at site 002 with SiteLimit on, First reaches only this site's sale, and
        // opening the head site's sale gives an empty master with no lines.
        test::LogInAs(QStringLiteral("王五"), QStringLiteral("操作员"), QStringLiteral("002"));
        SystemParams.SiteLimit = 1;
        enter(doc, {{"0101001", 1}});
        QVERIFY(doc.save());
        doc.move(GoodsDocument::Move::First);
        QVERIFY(doc.pid() != headSite);
        doc.open(headSite);
        QVERIFY(!doc.hasMaster());
        QCOMPARE(doc.lines().rowCount(), 0);
    }

    // Advance and rebate against what this sale charges to them.
    void prepayment_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("strict");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("within the advance") << 1000.0 << 1 << false << true << QStringList{};
        // 1100 is more than the 1000 advance but within advance plus the 200 credit limit, so a
        // question is asked; answering yes saves the sale.
        QTest::newRow("within the credit limit, go on") << 1100.0 << 1 << true << true << QStringList{"预收不足，需考虑信用额度，继续吗？"};
        // Answering no refuses the save and adds a second message.
        QTest::newRow("within the credit limit, stop") << 1100.0 << 1 << false << false
                                                       << QStringList{"预收不足，需考虑信用额度，继续吗？", "单据保存失败(预收不足)"};
        // 1300 is above 1200. The same message is shown, and the sale is saved only when
        // StrictPrepay is 0.
        QTest::newRow("beyond, not strict") << 1300.0 << 0 << false << true << QStringList{"预收不足"};
        QTest::newRow("beyond, strict") << 1300.0 << 1 << false << false << QStringList{"预收不足"};
    }
    void prepayment()
    {
        QFETCH(double, price);
        QFETCH(int, strict);
        QFETCH(bool, yes);
        QFETCH(bool, saved);
        QFETCH(QStringList, shown);
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SystemParams.StrictPrepay = strict;
        SalesDocument doc;
        enter(doc, {{"0101001", 1, price}});
        // Only the credit-limit question reads this answer.
        prompt.answer(yes);
        QCOMPARE(doc.save(), saved);
        QCOMPARE(prompt.texts(), shown);
    }

    // Stock short: a warning under the average method, a refusal under batches; a return never.
    void stockShortage()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        // 3 of the second goods, none of which is in stock, bring a warning and still save. The
        // return of the first goods adds no warning.
        enter(doc, {{"0101002", 3}, {"0101001", -1}});
        QVERIFY(doc.save());
        QCOMPARE(prompt.texts(), QStringList{"商品：[0101002]名称0101002 库存不足！"});
        // With the cost method the fixture leaves, stock goes to −3.
        QCOMPARE(StockQty(QStringLiteral("01"), QStringLiteral("0101002")), -3.0);
    }

    // Batches: a sale draws on its batch, a correction draws again only what it adds.
    void batches_data() { test::AddEngineRows(); }
    void batches()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SystemParams.CostMethod = CostBatch;
        // All 10 of the first goods are put into batch P1.
        db().exec(QStringLiteral("update bala set pccode='P1' where spno='0101001'"));
        SalesDocument doc;
        doc.add();
        doc.setField(QStringLiteral("buyerno"), QStringLiteral("01001"));
        doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
        QVERIFY(doc.chooseGoods(0, QStringLiteral("0101001"), {}, {}, {}));
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 4));
        // A line without a batch is refused at save. The line stays modified, so a batch can still
        // be chosen.
        QVERIFY(!doc.save());
        QCOMPARE(prompt.texts(), QStringList{"请选择商品批号"});
        QVERIFY(doc.lineModified());
        QVERIFY(doc.chooseBatch(doc.currentLine(), QStringLiteral("P1"), 0, 0));
        QVERIFY(doc.save());
        // 10 − 4 = 6 left in P1.
        QCOMPARE(BatchRemaining(QStringLiteral("P1"), 0, 0), 6.0);
        QVERIFY(doc.modify());
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 6));
        QVERIFY(doc.save());
        // Raising the line to 6 draws only the 2 added: 4 left.
        QCOMPARE(BatchRemaining(QStringLiteral("P1"), 0, 0), 4.0);
    }

    // "改折扣" gives all lines one rate; "改差价" only on a line without quantity.
    void discountAndDifference()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 1}, {"0101002", 2}});
        // The lines total 1 × 100 + 2 × 50 = 200, so a discount of 30 becomes 15% on each line.
        QVERIFY(doc.changeDiscount(30));
        QCOMPARE(doc.lines().num(0, QStringLiteral("zkd")), 15.0);
        QCOMPARE(doc.lines().num(1, QStringLiteral("zkd")), 15.0);
        QCOMPARE(doc.amount(QStringLiteral("zkje")), 30.0);

        // Refused on the current line, which has quantity 2.
        QVERIFY(!doc.changeDifference(20));
        QCOMPARE(prompt.last(), QStringLiteral("商品数量不为0，不能改差价"));
        const int row = doc.appendLine();
        QVERIFY(doc.chooseGoods(row, QStringLiteral("0101001"), {}, {}, {}));
        // A line with quantity 0 and no discount takes the difference of 20 as its amount, so hjje
        // is 200 + 20 = 220.
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), 0));
        QVERIFY(doc.setLineValue(row, QStringLiteral("zkd"), 0));
        QVERIFY(doc.changeDifference(20));
        QVERIFY(doc.postLine());
        QCOMPARE(doc.amount(QStringLiteral("hjje")), 220.0);
        QVERIFY(doc.save());
        // The difference line is stored with sl 0, and je and zhje both 20.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd where sl=0 and je=20 and zhje=20")), 1);
    }

    // What a print passes: names for codes, the account as stored, the lines; each print is counted.
    void printing()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        db().exec(QStringLiteral("insert into depart(bmno,bmname) values('01','销售部')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金')"));
        SalesDocument doc;
        enter(doc, {{"0101001", 2}});
        doc.setField(QStringLiteral("bmno"), QStringLiteral("01"));
        doc.setField(QStringLiteral("accno"), QStringLiteral("1001"));
        // The remark holds a quote and prints unchanged.
        doc.setField(QStringLiteral("mm"), QStringLiteral("王'先生"));
        QVERIFY(doc.save());
        const print::ReportData data = doc.printData();
        QCOMPARE(data.variable(QStringLiteral("单据标题")), QStringLiteral("销售单"));
        QCOMPARE(data.variable(QStringLiteral("客户名称")), QStringLiteral("华联商场"));
        QCOMPARE(data.variable(QStringLiteral("仓库名称")), QStringLiteral("一号库"));
        QCOMPARE(data.variable(QStringLiteral("部门名称")), QStringLiteral("销售部"));
        // The account prints as its code 1001, whereas customer, warehouse and department print by
        // name.
        QCOMPARE(data.variable(QStringLiteral("收款账户")), QStringLiteral("1001"));
        QCOMPARE(data.variable(QStringLiteral("单据备注")), QStringLiteral("王'先生"));
        QCOMPARE(data.variable(QStringLiteral("合计金额")), QStringLiteral("200"));
        QCOMPARE(data.variable(QStringLiteral("单据日期")), DateText(QDate::currentDate()));
        QCOMPARE(data.dataset().name, QStringLiteral("单据明细"));
        // With no tax, _nje equals the line's 200.
        QCOMPARE(data.dataset().value(0, QStringLiteral("_nje")).toDouble(), 200.0);
        // Each countPrint adds one to prtcs_dj.
        doc.countPrint();
        doc.countPrint();
        QCOMPARE(test::Count(QStringLiteral("select prtcs_dj from djm")), 2);
    }

    // zova-cli prints a saved document through its window's template into a PDF, and counts it.
    void printFromCommandLine()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // The books are a file, so the separate CLI process can open the same database.
        const QString books = test::FreshSqliteFile();
        DbConfig c;
        c.path = books;
        db().open(c);
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 2}});
        QVERIFY(doc.save());
        const QString pdf = test::ScratchDir() + QStringLiteral("/sale.pdf");
        // Prints the saved pid as operator 001 into the PDF and expects exit code 0; output and
        // errors are shown on failure.
        const test::ProgramResult said = test::RunCli({"print", "doc", QString::number(doc.pid()), "--db", books, "--operator", "001", "--pdf", pdf});
        QVERIFY2(said.code == 0, qPrintable(said.out + said.err));
        const QString text = test::RunProgram(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}).out;
        // The title, number, customer, warehouse and the name given to the line must all appear in
        // the text.
        for (const char* expected : {"销售单", "000001", "华联商场", "一号库", "名称0101001"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // A print from the command line is counted once.
        QCOMPARE(test::Count(QStringLiteral("select prtcs_dj from djm")), 1);
        // An unknown pid makes the command exit with code 1.
        QCOMPARE(test::RunCli({"print", "doc", "999", "--db", books, "--operator", "001", "--pdf", pdf}).code, 1);
    }

    // Closing with unsaved work: Yes saves and stays, No discards.
    void closing()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        SalesDocument doc;
        enter(doc, {{"0101001", 1}});
        prompt.answer(true);
        // Yes saves the sale and returns false, so the window stays open, now in browse state with
        // one master.
        QVERIFY(!doc.confirmClose());
        QCOMPARE(doc.state(), GoodsDocument::State::Browse);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), 1);
        // With nothing unsaved, closing is allowed without a question.
        QVERIFY(doc.confirmClose());
        enter(doc, {{"0101001", 1}});
        prompt.answer(false);
        // No discards the second sale and allows closing; the books still hold one master.
        QVERIFY(doc.confirmClose());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), 1);
    }
};

QTEST_GUILESS_MAIN(TestSalesDocument)
#include "tst_sales_document.moc"
