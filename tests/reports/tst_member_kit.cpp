/*
 * Tests the shared report-member computations by wrapping a GroupedSums or RunningStatement in a
 * report definition, running it through a ReportModel over the stock fixture, and comparing every
 * result row flattened to pipe-joined text. groupedSums reshapes the one base summary from
 * purchasesAndSales into each layout by changing its grouping, label, detail and source settings
 * before the run. init starts a session with the scripted prompt before each test, and each test
 * then opens the books and loads StockShop before building its model.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "common/testdb.h"
#include "reports/memberkit.h"
#include "reports/reportmodel.h"
#include "stockfixture.h"

#include <QTest>

using namespace zova;
using namespace zova::reports;

namespace {

/// The lines of purchases and sales of the small shop by supplier and goods item, with the average
/// price worked out on the detail rows.
GroupedSums purchasesAndSales()
{
    // The query sums quantity and amount per supplier and item for purchases (101) and sales (201)
    // between :sdt and :edt. It does not select price or day: derive fills price, and only the
    // end-day source added in one layout fills day.
    return {
        .fields = {"sellerno", "spno", "sl", "je", "price", "day"},
        .numbers = {"sl", "je", "price", "day"},
        .key = {"sellerno", "spno"},
        .sources = {{.sql = "select g.sellerno,d.spno,sum(d.sl) as sl,sum(d.je) as je from djm m join djd d on d.pid=m.pid "
                            "join goods g on g.spno=d.spno where m.djtype in ('101','201') and m.djdate>=:sdt and m.djdate<=:edt",
                     .tail = " group by g.sellerno,d.spno order by g.sellerno,d.spno"}},
        .derive =
            [](SumRow& row) {
                const double sl = row.num("sl");
                // Price is je divided by sl only on detail rows with a non-zero quantity, so this
                // never divides by zero. Subtotal, heading and total rows get 0. Example: S1's
                // item 0101001 with 8 and 1050 gives 131.25, while its subtotal row shows 0.
                row.set("price", row.kind() == SumRowKind::Detail && sl != 0 ? row.num("je") / sl : 0.0);
            },
    };
}

ReportDef memberOf(const GroupedSums& sums)
{
    // The detail check box is named "detail", the name the layouts give as detailCheck. The seller
    // picker filters on g.sellerno, which the base query's join to goods makes available.
    return {.className = "TfrmTestSums", .caption = "汇总",
            .conditions = {PickerBox("seller", "厂 商", "g.sellerno"), CheckBox("detail", "显示明细")},
            .columns = {TextColumn("sellerno", "厂商"), TextColumn("spno", "商品")},
            .compute = Grouped(sums)};
}

// Cells are read in the rows' column order and formatted with an empty format, so an empty cell
// becomes an empty field. The expected rows show numbers printed without fixed decimals, as in
// "S1|0101001|8|1050|131.25|0".
QStringList rowsOf(const RowSet& rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : rows.columns())
            cells << FormatCellText(rows.value(r, c), QString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

/// The shared computations of report members: grouped sums and running-balance statements.
class TestMemberKit : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init() { test::StartAs(prompt); }

    // One summary laid out in each way the members need: flat, with subtotals after their rows and
    // a total, with heading rows and the details hidden, regrouped without the detail, sorted, with
    // a second statement of the end day alone, under a condition, and over a range without rows.
    void groupedSums_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("expected");
        // The item without a supplier comes before S1 on both engines.
        const QStringList flat{"|0101003|8|900|112.5|0", "S1|0101001|8|1050|131.25|0"};
        const QList<std::pair<const char*, QStringList>> cases{
            {"flat", flat},
            {"subtotals", {"|0101003|8|900|112.5|0", "|小计|8|900|0|0", "S1|0101001|8|1050|131.25|0", "S1|小计|8|1050|0|0", "合计||16|1950|0|0"}},
            {"headings", {"S1||8|1050|0|0", "合计||16|1950|0|0"}},
            {"headings named", {"S1|S1|8|1050|0|0", "合计||16|1950|0|0"}},
            {"headings with details", {"|0101003|8|900|112.5|0", "S1||8|1050|0|0", "S1|0101001|8|1050|131.25|0", "合计||16|1950|0|0"}},
            {"regrouped", {"||8|900|112.5|0", "S1||8|1050|131.25|0"}},
            {"regrouped with details", flat},
            {"sorted", flat},
            {"end day", {"|0101003|8|900|112.5|0", "S1|0101001|8|1050|131.25|3"}},
            {"condition", {"S1|0101001|8|1050|131.25|0"}},
            {"empty", {}},
            {"empty with total", {"合计||0|0|0|0"}},
        };
        // Each layout is crossed with each engine, so every case runs once per database.
        for (const DbEngine e : test::Engines())
            for (const auto& [layout, expected] : cases)
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgresql", layout)
                    << int(e) << QString::fromLatin1(layout) << expected;
    }
    void groupedSums()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, layout);
        QFETCH(QStringList, expected);
        test::StockShop();
        GroupedSums s = purchasesAndSales();
        QDate from(2026, 2, 1), to(2026, 3, 31);
        QMap<QString, ConditionValue> values;
        // Only the "with details" layouts tick the box; in the others detailCheck hides the detail
        // rows.
        const bool details = layout.endsWith(QLatin1String("with details"));
        if (details)
            values.insert("detail", {"1", "显示明细"});
        // Subtotals: a row follows each supplier's lines, labelled 小计 in the item column, and a 合计
        // row ends the report. Their price is 0 because derive fills price on detail rows only.
        if (layout == QLatin1String("subtotals")) {
            s.groupBy = {"sellerno"};
            s.groupRow = GroupRow::After;
            s.groupLabel = {{"spno", "小计"}};
            s.totalLabel = {{"sellerno", "合计"}};
        } else if (layout.startsWith(QLatin1String("headings"))) {
            s.groupBy = {"sellerno"};
            s.groupRow = GroupRow::Before;
            s.groupNeedsKey = true;
            s.detailCheck = "detail";
            s.totalLabel = {{"sellerno", "合计"}};
            if (layout.endsWith(QLatin1String("named")))
                s.groupFrom = {{"spno", "sellerno"}};
        } else if (layout.startsWith(QLatin1String("regrouped"))) {
            s.key = {"sellerno"};
            s.detailCheck = "detail";
            s.detailColumns = ",d.spno";
            s.detailKey = {"spno"};
            s.sources[0].sql.replace("g.sellerno,d.spno,", "g.sellerno{detail},");
            s.sources[0].tail = " group by g.sellerno{detail} order by g.sellerno{detail}";
        } else if (layout == QLatin1String("sorted")) {
            // The query sorts suppliers descending, and sortBy puts them back ascending, so the
            // result must equal the flat rows.
            s.sources[0].tail.replace("order by g.sellerno,", "order by g.sellerno desc,");
            s.sortBy = "sellerno";
        } else if (layout == QLatin1String("end day")) {
            // The copy sums quantity into day over the end day alone. Because addsRows is false it
            // only fills rows the first source made: S1's item gets 3 and the other keeps 0.
            SumSource day = s.sources[0];
            day.sql.replace("sum(d.sl) as sl,sum(d.je) as je", "sum(d.sl) as day");
            day.endDay = true;
            day.addsRows = false;
            s.sources << day;
        } else if (layout == QLatin1String("condition")) {
            values.insert("seller", {"S1", "海尔商贸"});
        } else if (layout.startsWith(QLatin1String("empty"))) {
            from = to = QDate(2027, 1, 1);
            s.totalLabel = {{"sellerno", "合计"}};
            s.totalAlways = layout.endsWith(QLatin1String("total"));
        }
        // The request is filled in after the model is built and before run, which must succeed.
        ReportModel m(memberOf(s));
        m.request().from = from;
        m.request().to = to;
        m.request().values = values;
        QVERIFY(m.run());
        QCOMPARE(rowsOf(m.rows()), expected);
    }

    // Names read apart: each row takes the name of its codes (a number as it is), a row without a
    // code or whose code is no longer listed keeps its own empty name, and the sums are untouched.
    void namesReadApart_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("sellerGone");
        QTest::addColumn<QStringList>("expected");
        for (const DbEngine e : test::Engines()) {
            const char* en = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s names", en) << int(e) << false << QStringList{"||0101003|空调|900|7", "S1|海尔商贸|0101001|冰箱|1050|7"};
            QTest::addRow("%s a code no longer listed", en) << int(e) << true << QStringList{"||0101003|空调|900|7", "S1||0101001|冰箱|1050|7"};
        }
    }
    void namesReadApart()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(bool, sellerGone);
        QFETCH(QStringList, expected);
        test::StockShop();
        // Every list price becomes 7, so each row's price shows the lookup's value taken as it is.
        Db::main().exec("update goods set xsprice=7");
        // The goods still carry S1 after its seller row is deleted, so the lookup finds no name
        // and that row keeps an empty one.
        if (sellerGone)
            Db::main().exec("delete from seller where sellerno='S1'");
        // The lookups fill sellername, spname and price by code; je comes only from the first
        // source and is left unchanged.
        GroupedSums s{
            .fields = {"sellerno", "sellername", "spno", "spname", "je", "price"},
            .numbers = {"je", "price"},
            .key = {"sellerno", "spno"},
            .sources = {{.sql = "select g.sellerno,d.spno,sum(d.je) as je from djm m join djd d on d.pid=m.pid join goods g on g.spno=d.spno "
                                "where m.djtype in ('101','201') and m.djdate>=:sdt and m.djdate<=:edt",
                         .tail = " group by g.sellerno,d.spno order by g.sellerno,d.spno"},
                        SumLookup("select sellerno,sellername from seller", {"sellerno"}),
                        SumLookup("select spno,spname,xsprice as price from goods", {"spno"})},
        };
        ReportModel m(memberOf(s));
        m.request().from = QDate(2026, 2, 1);
        m.request().to = QDate(2026, 3, 31);
        QVERIFY(m.run());
        QCOMPARE(rowsOf(m.rows()), expected);
    }

    // A statement: the opening from two statements, the movements of two statements in the order
    // of date, id and line with the balance after each, and the total row with what the balance
    // moved by.
    void runningStatement_data() { test::AddEngineRows(); }
    void runningStatement()
    {
        ZOVA_OPEN_BOOKS();
        test::StockShop();
        // The shared from and where clauses limit every query to item 0101001 in warehouse 01.
        const QString lines = "from djm m join djd d on d.pid=m.pid where d.spno='0101001' and m.ckno1='01' ";
        // The opening sums its two sources: the opening amount plus purchases before March, 1000
        // in all. Receipts 101 and 501 add their amount, while issues 201 and 301 show cost and
        // subtract it. Example: 1000+600=1600, +50=1650, −220=1430, −330=1100. The total je is
        // 1200 and net is 1100−1000=100.
        RunningStatement s{
            .fields = {"djno", "mm", "je", "bal", "net"},
            .balances = {"bal"},
            .opening = {{.sql = "select qcje as bal from bala where ckno='01' and spno='0101001'"},
                        {.sql = "select sum(d.je) as bal " + lines + "and m.djtype='101' and m.djdate<:sdt"}},
            .movements = {{.sql = "select m.djdate as sortdate,m.pid,d.xh,m.djno,d.je,d.je as d_bal " + lines
                                  + "and m.djtype in ('101','501') and m.djdate>=:sdt and m.djdate<=:edt"},
                          {.sql = "select m.djdate as sortdate,m.pid,d.xh,m.djno,d.cbje as je,-d.cbje as d_bal " + lines
                                  + "and m.djtype in ('201','301') and m.djdate>=:sdt and m.djdate<=:edt"}},
            .openingLabel = {{"mm", "期初"}},
            .totalLabel = {{"mm", "合计"}},
            .totals = {"je"},
            .derive =
                [](StatementRow& row) {
                    // Only the total row gets net, so the other rows leave that cell empty.
                    if (row.kind() == StatementRowKind::Total)
                        row.set("net", row.moved("bal"));
                },
        };
        ReportModel m(ReportDef{.className = "TfrmTestStatement", .caption = "对账", .compute = Statement(s)});
        m.request().from = QDate(2026, 3, 1);
        m.request().to = QDate(2026, 3, 31);
        QVERIFY(m.run());
        QCOMPARE(rowsOf(m.rows()), (QStringList{"|期初||1000|", "0002||600|1600|", "0001||50|1650|", "0001||220|1430|",
                                                "0001||330|1100|", "|合计|1200|1100|100"}));
    }
};

// The tests run without a GUI application.
QTEST_GUILESS_MAIN(TestMemberKit)
#include "tst_member_kit.moc"
