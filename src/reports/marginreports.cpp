#include "reports/marginreports.h"

#include "base/utils.h"
#include "data/db.h"
#include "engine/monthend.h"
#include "reports/memberkit.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

/// The measures of the margin reports over the lines of sales (201) and sales cost adjustments
/// (502): an adjustment's amount is its cost; a line not yet costed counts at cost 0.
constexpr auto kMeasures = ",sum(d.sl) as sl,sum(case when m.djtype='201' then coalesce(d.cbje,0) else d.je end) as cbje,"
                           "sum(d.zhje) as xsje,sum(d.je) as xsje2";
constexpr auto kRange = " and m.djdate>=:sdt and m.djdate<=:edt and m.djtype in ('201','502')";

/// The status line of a report over line costs: the range reaches past the last calculated month,
/// where the lines still count at cost 0.
QString costNote(const ReportRequest& request)
{
    const QDate last = LastCostedDate();
    if (!last.isValid())
        return u"尚未计算成本，毛利未计成本"_s;
    if (std::max(request.from, request.to) <= last)
        return {};
    return u"成本计算至 "_s + last.toString(u"yyyy-MM"_s) + u"，之后的毛利未计成本"_s;
}

/// The goods columns of a detail, as the check box shows and hides them.
QStringList detailFields(bool prices)
{
    QStringList f{u"spno"_s, u"spname"_s, u"spmodal"_s, u"spdw"_s};
    if (prices)
        f << u"xsprice"_s << u"cbprice"_s;
    return f;
}

/// The derived fields of a margin row: the margins, the rate (empty with no sales) and the cost
/// price; those a member does not have are passed over.
void deriveMargin(SumRow& row)
{
    const double cbje = row.num(u"cbje"_s), xsje = row.num(u"xsje"_s), sl = row.num(u"sl"_s);
    const double mlje = RoundAmount(xsje - cbje, 2);
    row.set(u"mlje"_s, mlje);
    row.set(u"mlje2"_s, RoundAmount(row.num(u"xsje2"_s) - cbje, 2));
    // the sums are of cents: the rate and the cost price from the sums to the cent, so that they
    // do not hang on the order the lines were added in
    row.set(u"mlv"_s, std::fabs(xsje) > 0 ? RoundAmount(mlje * 100 / RoundAmount(xsje, 2), 2) : std::numeric_limits<double>::quiet_NaN());
    row.set(u"cbprice"_s, CentPrice(cbje, sl));
}

/// A margin report: its group (select list and grouping, by codes), the tables and join beyond
/// djm and djd, the goods detail (empty: none), the fields of its table and the names read apart
/// by their codes (grouping by the names too took half the time of the statement).
struct Margin {
    QString group;
    QString select; ///< the select list when it names the group's expressions ("… as psn3"); empty: group
    QString tables;
    QString join;
    QString detail;
    QStringList key;
    QStringList fields;
    QList<SumSource> names;
};

/// The goods' names of a margin report's rows, with the list price where it shows one.
SumSource goodsNames(bool price)
{
    return price ? SumLookup("select spno,spname,spmodal,spdw,xsprice from goods", {u"spno"_s})
                 : SumLookup("select spno,spname,spmodal,spdw from goods", {u"spno"_s});
}

GroupedSums marginSums(const Margin& s)
{
    QStringList numbers{u"sl"_s, u"cbje"_s, u"xsje"_s, u"mlje"_s, u"mlv"_s, u"xsje2"_s, u"mlje2"_s, u"xsprice"_s, u"cbprice"_s};
    numbers.removeIf([&](const QString& f) { return !s.fields.contains(f); });
    const QString detail = s.detail.isEmpty() ? QString() : u"{detail}"_s;
    QList<SumSource> sources{{
        .sql = u"select "_s + (s.select.isEmpty() ? s.group : s.select) + detail + QLatin1String(kMeasures) + u" from djm m,djd d,goods g"_s + s.tables
            + u" where m.pid=d.pid and d.spno=g.spno"_s + s.join + QLatin1String(kRange),
        .tail = u" group by "_s + s.group + detail + u" order by "_s + s.group + detail,
        .month = u"m.djdate"_s,
    }};
    sources << s.names;
    return {
        .fields = s.fields,
        .numbers = numbers,
        .key = s.key,
        .sources = sources,
        .detailCheck = s.detail.isEmpty() ? QString() : u"detail"_s,
        .detailColumns = s.detail,
        .detailKey = s.detail.isEmpty() ? QStringList() : QStringList{u"spno"_s},
        .derive = deriveMargin,
    };
}

/// An amount of a margin report, summed in the footer.
ReportColumn amountColumn(const char* field, const char* title) { return NumberColumn(field, title, "0.00", Footer::Sum, 110); }
/// A price or rate of a margin report, worked out per row and left out of the footer.
ReportColumn priceColumn(const char* field, const char* title) { return NumberColumn(field, title, "0.00", Footer::None); }

ReportDef cbMlb()
{
    // by goods item, ordered by its code so that both engines list it alike
    return {
        .className = u"TfrmCbMlb"_s, .caption = u"商品成本毛利表"_s,
        .conditions = {PickerBox("bm", "部 门", "m.bmno"), PickerBox("brand", "品 牌", "g.brandno"), PickerBox("ck", "仓 库", "m.ckno1")},
        .printLine2 = {{u"部门："_s, u"bm"_s}, {u"  品牌："_s, u"brand"_s}},
        .windowKey = u"CbMlb"_s,
        .columns = {TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 200), TextColumn("spmodal", "商品型号", 100, Footer::Caption),
                    NumberColumn("sl", "数量"), amountColumn("cbje", "成本金额"),
                    amountColumn("xsje", "销售金额"), amountColumn("mlje", "毛利金额"),
                    priceColumn("mlv", "毛利率%"), amountColumn("xsje2", "折前销售金额"),
                    amountColumn("mlje2", "折前毛利金额")},
        .compute = Grouped(marginSums({
            .group = u"d.spno"_s,
            .key = {u"spno"_s},
            .fields = {u"spno"_s, u"spname"_s, u"spmodal"_s, u"sl"_s, u"cbje"_s, u"xsje"_s, u"mlje"_s, u"mlv"_s, u"xsje2"_s, u"mlje2"_s},
            .names = {goodsNames(false)},
        })),
        .chart = SummaryChart("mlje", {u"spname"_s, u"spmodal"_s}),
    };
}

/// The goods columns of a margin report's detail.
QList<ReportColumn> goodsColumns()
{
    return {TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 200), TextColumn("spmodal", "商品型号"), TextColumn("spdw", "计量单位", 70)};
}

ReportDef bmMlb()
{
    QList<ReportColumn> columns{TextColumn("bmno", "部门编码"), TextColumn("bmname", "部门名称", 120, Footer::Caption)};
    columns << goodsColumns()
            << QList<ReportColumn>{NumberColumn("sl", "数量"), priceColumn("xsprice", "开票单价"),
                                   priceColumn("cbprice", "成本单价"), amountColumn("cbje", "成本金额"),
                                   amountColumn("xsje", "销售金额"), amountColumn("mlje", "毛利金额")};
    return {
        .className = u"TfrmBmMlb"_s, .caption = u"部门成本毛利表"_s,
        .conditions = {PickerBox("brand", "品 牌", "g.brandno"), CheckBox("detail", "显示明细", true, detailFields(true))},
        .printLine2 = {{u"品牌："_s, u"brand"_s}},
        .windowKey = u"BmMlb"_s,
        .columns = columns,
        .compute = Grouped(marginSums({
            .group = u"m.bmno"_s,
            .tables = u",depart dp"_s,
            .join = u" and m.bmno=dp.bmno"_s,
            .detail = u",d.spno"_s,
            .key = {u"bmno"_s},
            .fields = {u"bmno"_s, u"bmname"_s, u"sl"_s, u"cbje"_s, u"xsje"_s, u"mlje"_s, u"xsprice"_s, u"cbprice"_s, u"spno"_s, u"spname"_s,
                       u"spmodal"_s, u"spdw"_s},
            .names = {SumLookup("select bmno,bmname from depart", {u"bmno"_s}), goodsNames(true)},
        })),
        .chart = SummaryChart("mlje", {u"bmname"_s, u"spname"_s}),
    };
}

ReportDef buyerMlb()
{
    QList<ReportColumn> columns{TextColumn("buyerno", "客户编码", 100, Footer::Caption), TextColumn("buyername", "客户名称", 200)};
    columns << goodsColumns()
            << QList<ReportColumn>{NumberColumn("sl", "数量"), priceColumn("xsprice", "开票单价"),
                                   priceColumn("cbprice", "成本单价"), amountColumn("cbje", "成本金额"),
                                   amountColumn("xsje", "销售金额"), amountColumn("mlje", "毛利金额"),
                                   amountColumn("xsje2", "折前销售金额"),
                                   amountColumn("mlje2", "折前毛利金额")};
    return {
        .className = u"TfrmBuyerMlb"_s, .caption = u"客户成本毛利表"_s,
        .conditions = {PickerBox("buyer", "客 户", "m.buyerno"), CheckBox("detail", "显示明细", true, detailFields(true))},
        .printLine2 = {{u"客户："_s, u"buyer"_s}},
        .windowKey = u"BuyerMlb"_s,
        .columns = columns,
        .compute = Grouped(marginSums({
            .group = u"m.buyerno"_s,
            .tables = u",buyer b"_s,
            .join = u" and m.buyerno=b.buyerno"_s,
            .detail = u",d.spno"_s,
            .key = {u"buyerno"_s},
            .fields = {u"buyerno"_s, u"buyername"_s, u"sl"_s, u"xsprice"_s, u"cbprice"_s, u"cbje"_s, u"xsje"_s, u"mlje"_s, u"spno"_s,
                       u"spname"_s, u"spmodal"_s, u"spdw"_s, u"xsje2"_s, u"mlje2"_s},
            .names = {SumLookup("select buyerno,buyername from buyer", {u"buyerno"_s}), goodsNames(true)},
        })),
        .chart = SummaryChart("mlje", {u"buyername"_s, u"spname"_s}),
    };
}

ReportDef psnMlb()
{
    // by the name of the person in charge on each document; no person and an empty name are one
    // row, listed first on both engines
    QList<ReportColumn> columns{TextColumn("psn3", "销售员", 120, Footer::Caption)};
    columns << goodsColumns()
            << QList<ReportColumn>{NumberColumn("sl", "数量"), amountColumn("cbje", "成本金额"),
                                   amountColumn("xsje", "销售金额"), amountColumn("mlje", "毛利金额")};
    return {
        .className = u"TfrmPsnMlb"_s, .caption = u"业务员成本毛利表"_s,
        .conditions = {PickerBox("bm", "部 门", "m.bmno"), PickerBox("brand", "品 牌", "g.brandno"), TextBox("psn3", "销售员", "m.psn3"),
                       CheckBox("detail", "显示明细", true, detailFields(false))},
        .printLine2 = {{u"部门："_s, u"bm"_s}, {u"  品牌："_s, u"brand"_s}},
        .windowKey = u"PsnMlb"_s,
        .columns = columns,
        .compute = Grouped(marginSums({
            .group = u"coalesce(m.psn3,'')"_s,
            .select = u"coalesce(m.psn3,'') as psn3"_s,
            .detail = u",d.spno"_s,
            .key = {u"psn3"_s},
            .fields = {u"psn3"_s, u"sl"_s, u"cbje"_s, u"xsje"_s, u"mlje"_s, u"spno"_s, u"spname"_s, u"spmodal"_s, u"spdw"_s},
            .names = {goodsNames(false)},
        })),
        .chart = SummaryChart("mlje", {u"psn3"_s, u"spname"_s}),
    };
}

/// A name cut to the 20 bytes of the item column, a Chinese character counting two.
QString cutName(const QString& name)
{
    QString out;
    int bytes = 0;
    for (const QChar c : name) {
        bytes += c.unicode() < 0x80 ? 1 : 2;
        if (bytes > 20)
            break;
        out += c;
    }
    return out;
}

RowSet profitRows(const ReportDef& def, const ReportRequest& request, const ReportProgress&)
{
    // the profit of the range: sales income less their cost, plus the suppliers' and less the
    // customers' discounts, plus other income, less expenses; the items under other income and
    // expenses break those down and do not count again; an empty sum counts as 0
    Db& db = Db::main();
    const Params p = RunParams(def, request);
    // item: 1 on the rows of the items under other income and expenses (not shown; the chart
    // leaves them out)
    RowSet out({u"xh"_s, u"xname"_s, u"je"_s, u"item"_s});
    bool items = false;
    const auto row = [&](const QString& name, double je) {
        const int r = out.append();
        out.setValue(r, 0, r + 1);
        out.setValue(r, 1, cutName(name));
        out.setValue(r, 2, je);
        out.setValue(r, 3, items ? 1 : 0);
        return je;
    };
    const auto sum = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql), p).toDouble(); };
    const auto itemRows = [&](const char* type, const char* feetp) {
        items = true;
        Params q = p;
        q.insert(u"type"_s, QString::fromLatin1(type));
        q.insert(u"tp"_s, QString::fromLatin1(feetp));
        for (Query r = db.query(u"select m.feeno,f.feename,sum(m.skje) from djmfee m,fees f where m.feeno=f.feeno and f.feetp=:tp "
                                 "and m.djtype=:type and m.djdate>=:sdt and m.djdate<=:edt group by m.feeno,f.feename order by m.feeno"_s,
                                 q);
             !r.eof(); r.next())
            row(r.value(1).toString(), r.num(2));
        items = false;
    };
    Query s = db.query(u"select sum(d.je),sum(d.cbje) from djm m,djd d where m.pid=d.pid and m.djtype in ('201','202','601') "
                       "and m.djdate>=:sdt and m.djdate<=:edt"_s,
                       p);
    double profit = row(u"销售收入"_s, s.eof() ? 0.0 : s.num(0));
    profit -= row(u"销售成本"_s, s.eof() ? 0.0 : s.num(1));
    profit += row(u"厂家返利"_s, sum("select sum(zkje) from djm where djtype='101' and djdate>=:sdt and djdate<=:edt"));
    profit -= row(u"客户返利"_s, sum("select sum(zkje) from djm where djtype='201' and djdate>=:sdt and djdate<=:edt"));
    profit += row(u"其它收入"_s, sum("select sum(skje) from djmfee where djtype='701' and djdate>=:sdt and djdate<=:edt"));
    itemRows("701", "0");
    profit -= row(u"费用支出"_s, sum("select sum(skje) from djmfee where djtype='702' and djdate>=:sdt and djdate<=:edt"));
    itemRows("702", "1");
    row(u"本期利润"_s, RoundAmount(profit, 2));
    return out;
}

/// The chart of the profit summary: its rows in their order without the items, the month's
/// profit on the line.
ChartDef profitChart()
{
    ChartDef c = SummaryChart("je", {u"xname"_s});
    c.byAmount = false;
    c.bar = [](const RowSet& rows, int r) { return rows.num(r, u"item"_s) == 0; };
    c.total = [](const RowSet& rows) { return rows.rowCount() > 0 ? rows.num(rows.rowCount() - 1, u"je"_s) : 0.0; };
    return c;
}

ReportDef profit()
{
    return {
        .className = u"TfrmProfit"_s, .caption = u"收支利润汇总表"_s, .queryButton = u"统计"_s,
        .footer = false,
        .columns = {TextColumn("xname", "项    目", 200), NumberColumn("je", "金    额", "0.00", Footer::None, 140)},
        .compute = profitRows,
        .chart = profitChart(),
    };
}

} // namespace

void RegisterMarginReports()
{
    // each reads the line costs: its status line says when the range reaches past them
    for (ReportDef def : {cbMlb(), bmMlb(), buyerMlb(), psnMlb(), profit()}) {
        def.note = costNote;
        AddReport(std::move(def));
    }
}

} // namespace zova::reports
