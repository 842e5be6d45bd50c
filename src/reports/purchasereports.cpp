#include "reports/purchasereports.h"

#include "base/utils.h"
#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

void RegisterPurchaseReports()
{
    // receipts by goods: the lines of the purchase receipts (101) of the range, the average price
    // before discount (0 where the quantities add up to 0); grouped by goods code with the names
    // read apart, ordered by it, so that both engines list them alike
    AddReport({
        .className = u"TfrmCgSum"_s, .caption = u"商品入库汇总表"_s, .queryButton = u"汇总"_s, .resultCaption = u"汇总结果"_s,
        .conditions = {PickerBox("seller", "厂 商", "m.sellerno"), PickerBox("ck", "仓 库", "m.ckno1")},
        .printLine2 = {{u"厂商："_s, u"seller"_s}, {u"    仓库："_s, u"ck"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 200), TextColumn("spmodal", "商品型号"),
                    TextColumn("spdw", "商品单位", 80, Footer::Caption), NumberColumn("sl", "数量"),
                    AmountColumn("inprice", "进货单价", Footer::None), AmountColumn("je", "金额"),
                    AmountColumn("zkje", "折扣金额", Footer::None), AmountColumn("zhje", "折后金额", Footer::None)},
        .compute = Grouped({
            .fields = {u"spno"_s, u"spname"_s, u"spmodal"_s, u"spdw"_s, u"sl"_s, u"inprice"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .numbers = {u"sl"_s, u"inprice"_s, u"je"_s, u"zkje"_s, u"zhje"_s},
            .key = {u"spno"_s},
            .sources = {{
                .sql = u"select d.spno,sum(d.sl) as sl,sum(d.je) as je,sum(d.zhje) as zhje,"
                       "sum(d.je)-sum(d.zhje) as zkje from djm m,djd d,goods g "
                       "where m.pid=d.pid and d.spno=g.spno and m.djdate>=:sdt and m.djdate<=:edt and m.djtype='101'"_s,
                .tail = u" group by d.spno order by d.spno"_s,
                .month = u"m.djdate"_s,
            }, SumLookup("select spno,spname,spmodal,spdw from goods", {u"spno"_s})},
            .derive = [](SumRow& row) {
                const double sl = row.num(u"sl"_s);
                row.set(u"inprice"_s, CentPrice(row.num(u"je"_s), sl));
            },
        }),
        .chart = SummaryChart("zhje", {u"spname"_s, u"spmodal"_s}),
    });

    // receipts by supplier: the documents' totals of the purchase receipts (101) of the range;
    // ordered by supplier code, so that both engines list them alike
    AddReport({
        .className = u"TfrmCgSeller"_s, .caption = u"厂商供货汇总表"_s, .queryButton = u"统计"_s,
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("sellerno", "厂商编码"), TextColumn("sellername", "厂商名称", 200, Footer::Caption),
                    AmountColumn("je", "供货金额")},
        .compute = Grouped({
            .fields = {u"sellerno"_s, u"sellername"_s, u"je"_s},
            .numbers = {u"je"_s},
            .key = {u"sellerno"_s},
            .sources = {{
                .sql = u"select s.sellerno,s.sellername,sum(m.hjje) as je from djm m,seller s where m.sellerno=s.sellerno "
                       "and m.djdate>=:sdt and m.djdate<=:edt and m.djtype='101'"_s,
                .tail = u" group by s.sellerno,s.sellername order by s.sellerno"_s,
                .month = u"m.djdate"_s,
            }},
        }),
        .chart = SummaryChart("je", {u"sellername"_s}),
    });
}

} // namespace zova::reports
