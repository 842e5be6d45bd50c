#include "reports/purchasereports.h"

#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

void RegisterPurchaseReports()
{
    // receipts by supplier: the documents' totals of the purchase receipts (101) of the range;
    // ordered by supplier code, so that both engines list them alike
    AddReport({
        .className = u"TfrmCgSeller"_s, .caption = u"厂商供货汇总表"_s, .queryButton = u"统计"_s,
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("sellerno", "厂商编码"), TextColumn("sellername", "厂商名称", 200, Footer::Caption),
                    AmountColumn("je", "供货金额")},
        .baseSql = u"select s.sellerno,s.sellername,sum(m.hjje) as je from djm m,seller s where m.sellerno=s.sellerno "
                   "and m.djdate>=:sdt and m.djdate<=:edt and m.djtype='101'"_s,
        .groupOrder = u" group by s.sellerno,s.sellername order by s.sellerno"_s,
    });
}

} // namespace zova::reports
