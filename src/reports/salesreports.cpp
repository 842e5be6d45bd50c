#include "reports/salesreports.h"

#include "base/utils.h"
#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

/// The documents that count as sales: sales (201) and retail sales (601); non-sales issues (202)
/// do not.
constexpr auto kSales = " and m.djtype in ('201','601')";

/// The conditions of the sales summaries that have them: customer, department, brand.
QList<ConditionDef> salesConditions()
{
    return {PickerBox("buyer", "客 户", "m.buyerno"), PickerBox("bm", "部 门", "m.bmno"), PickerBox("brand", "品 牌", "g.brandno")};
}

QList<QPair<QString, QString>> salesLine2()
{
    return {{u"客户："_s, u"buyer"_s}, {u"  部门："_s, u"bm"_s}, {u"  品牌："_s, u"brand"_s}};
}

/// The goods name and model joined with one blank (a missing model as an empty text).
constexpr auto kGoodsAndModel = "coalesce(g.spname,'')||' '||coalesce(g.spmodal,'')";

ReportDef xsDay()
{
    // the lines of the sales by goods item, grouped by its code (the names read apart: grouping
    // by them too cost a third of the time); ordered by goods code, so that both engines list them
    // alike
    return {
        .className = u"TfrmXsDay"_s, .caption = u"商品销售汇总表"_s,
        .conditions = salesConditions(),
        .printLine2 = salesLine2(),
        .siteScope = true, .siteAlias = u"m"_s,
        .windowKey = u"XsDay"_s,
        .columns = {TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 200), TextColumn("spmodal", "商品型号"),
                    TextColumn("spdw", "商品单位", 80, Footer::Caption), NumberColumn("sl", "数量"), AmountColumn("je", "合计金额", Footer::Sum, 110),
                    AmountColumn("zkje", "折扣金额", Footer::Sum, 110), AmountColumn("zhje", "折后金额", Footer::Sum, 110)},
        .compute = Grouped({
            .fields = {u"spno"_s, u"spname"_s, u"spmodal"_s, u"spdw"_s, u"sl"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .numbers = {u"sl"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .key = {u"spno"_s},
            .sources = {{
                .sql = u"select d.spno,sum(d.sl) as sl,sum(d.je) as je,sum(d.zhje) as zhje,"
                       "sum(d.je)-sum(d.zhje) as zkje from djm m,djd d,goods g where m.pid=d.pid and d.spno=g.spno "
                       "and m.djdate>=:sdt and m.djdate<=:edt"_s + QLatin1String(kSales),
                .tail = u" group by d.spno order by d.spno"_s,
                .month = u"m.djdate"_s,
            }, SumLookup("select spno,spname,spmodal,spdw from goods", {u"spno"_s})},
        }),
        .chart = SummaryChart("zhje", {u"spname"_s, u"spmodal"_s}),
    };
}

ReportDef xsPsn()
{
    // by the name of the person in charge stored on each document; documents without one (NULL
    // or empty alike) form one row with an empty name
    return {
        .className = u"TfrmXsPsn"_s, .caption = u"业务员销售汇总表"_s, .queryButton = u"统计"_s,
        .siteScope = true,
        .columns = {TextColumn("psn3", "销售员", 120, Footer::Caption), AmountColumn("je", "销售金额", Footer::Sum, 110)},
        .compute = Grouped({
            .fields = {u"psn3"_s, u"je"_s},
            .numbers = {u"je"_s},
            .key = {u"psn3"_s},
            .sources = {{
                .sql = u"select coalesce(psn3,'') as psn3,sum(ysje) as je from djm where djdate>=:sdt and djdate<=:edt "
                       "and djtype in ('201','601')"_s,
                .tail = u" group by coalesce(psn3,'') order by coalesce(psn3,'')"_s,
                .month = u"djdate"_s,
            }},
        }),
        .chart = SummaryChart("je", {u"psn3"_s}),
    };
}

ReportDef xsBuyer()
{
    // documents whose customer is not in the list are left out
    return {
        .className = u"TfrmXsBuyer"_s, .caption = u"客户购货汇总表"_s, .queryButton = u"统计"_s,
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("buyerno", "客户编码"), TextColumn("buyername", "客户名称", 200, Footer::Caption),
                    AmountColumn("je", "购货金额", Footer::Sum, 110)},
        .compute = Grouped({
            .fields = {u"buyerno"_s, u"buyername"_s, u"je"_s},
            .numbers = {u"je"_s},
            .key = {u"buyerno"_s},
            .sources = {{
                .sql = u"select b.buyerno,b.buyername,sum(m.ysje) as je from djm m,buyer b where m.buyerno=b.buyerno "
                       "and m.djdate>=:sdt and m.djdate<=:edt"_s + QLatin1String(kSales),
                .tail = u" group by b.buyerno,b.buyername order by b.buyerno"_s,
                .month = u"m.djdate"_s,
            }},
        }),
        .chart = SummaryChart("je", {u"buyername"_s}),
    };
}

ReportDef xsBSum()
{
    // the lines by customer name and goods (name and model), so that customers of one name form
    // one block; a subtotal after each customer, the total last; the price is the average before
    // discount, 0 where the quantities add up to 0 and on the subtotal and total rows
    return {
        .className = u"TfrmXsBSum"_s, .caption = u"客户购货明细表"_s, .queryButton = u"汇总"_s,
        .conditions = salesConditions(),
        .printLine2 = salesLine2(),
        .siteScope = true, .siteAlias = u"m"_s,
        .windowKey = u"XsBSum"_s,
        .footer = false,
        .columns = {TextColumn("buyername", "客户名称", 160), TextColumn("sp", "商品名称 型号", 220), NumberColumn("sl", "数量", "", Footer::None),
                    NumberColumn("price", "单价", "0.00", Footer::None), NumberColumn("je", "金额", "0.00", Footer::None, 110),
                    NumberColumn("zkje", "折扣", "0.00", Footer::None, 110), NumberColumn("zhje", "折后金额", "0.00", Footer::None, 110)},
        .compute = Grouped({
            .fields = {u"buyername"_s, u"sp"_s, u"sl"_s, u"price"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .numbers = {u"sl"_s, u"price"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .key = {u"buyername"_s, u"sp"_s},
            .sources = {{
                .sql = u"select b.buyername,%1 as sp,sum(d.sl) as sl,sum(d.je) as je,sum(d.je)-sum(d.zhje) as zkje,"
                       "sum(d.zhje) as zhje from djm m,djd d,goods g,buyer b where m.pid=d.pid and d.spno=g.spno "
                       "and m.buyerno=b.buyerno and m.djdate>=:sdt and m.djdate<=:edt%2"_s.arg(QLatin1String(kGoodsAndModel),
                                                                                          QLatin1String(kSales)),
                .tail = u" group by b.buyername,%1 order by b.buyername,%1"_s.arg(QLatin1String(kGoodsAndModel)),
            }},
            .groupBy = {u"buyername"_s},
            .groupRow = GroupRow::After,
            .groupLabel = {{u"sp"_s, u"小计"_s}},
            .totalLabel = {{u"buyername"_s, u"合计"_s}},
            .derive =
                [](SumRow& row) {
                    const double sl = row.num(u"sl"_s);
                    row.set(u"price"_s, row.kind() == SumRowKind::Detail ? CentPrice(row.num(u"je"_s), sl) : 0.0);
                },
        }),
    };
}

/// The chart of the customer categories: their rows (the code of a category where its customers
/// show theirs), neither the customers nor the total.
ChartDef categoryChart()
{
    ChartDef c = SummaryChart("je", {u"xname"_s});
    c.bar = [](const RowSet& rows, int r) {
        const QString type = rows.value(r, u"buyertype"_s).toString();
        return !type.isEmpty() && rows.value(r, u"xno"_s).toString() == type;
    };
    return c;
}

ReportDef xsWLDay()
{
    // one statement by customer: the category rows are the sums of their customers (a customer
    // whose category is not in the list counts in the total only), the customers show under the
    // check box, everything sorted on the code (a customer's code begins with its category's),
    // the total last
    return {
        .className = u"TfrmXsWLDay"_s, .caption = u"客户类别汇总表"_s,
        .conditions = {PickerBox("bm", "部 门", "m.bmno"), CheckBox("detail", "显示客户明细")},
        .printLine2 = {{u"部门："_s, u"bm"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .footer = false,
        .columns = {TextColumn("xno", "客户编号"), TextColumn("xname", "客户名称", 200), NumberColumn("je", "购货金额", "0.00", Footer::None, 120)},
        .compute = Grouped({
            .fields = {u"xno"_s, u"xname"_s, u"je"_s, u"buyertype"_s, u"typename"_s},
            .numbers = {u"je"_s},
            .key = {u"xno"_s},
            .sources = {{
                .sql = u"select b.buyerno as xno,b.buyername as xname,t.buyertype,t.typename,sum(m.ysje) as je "
                       "from (djm m join buyer b on b.buyerno=m.buyerno) left join buyertype t on t.buyertype=b.buyertype "
                       "where m.djdate>=:sdt and m.djdate<=:edt"_s + QLatin1String(kSales),
                .tail = u" group by b.buyerno,b.buyername,t.buyertype,t.typename order by t.buyertype,b.buyerno"_s,
            }},
            .detailCheck = u"detail"_s,
            .groupBy = {u"buyertype"_s},
            .groupRow = GroupRow::Before,
            .groupFrom = {{u"xno"_s, u"buyertype"_s}, {u"xname"_s, u"typename"_s}},
            .groupNeedsKey = true,
            .totalLabel = {{u"xno"_s, u"合计"_s}},
            .totalAlways = true,
            .sortBy = u"xno"_s,
        }),
        .chart = categoryChart(),
    };
}

} // namespace

void RegisterSalesReports()
{
    AddReport(xsDay());
    AddReport(xsPsn());
    AddReport(xsBuyer());
    AddReport(xsBSum());
    AddReport(xsWLDay());
}

} // namespace zova::reports
