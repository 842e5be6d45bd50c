#include "reports/logreport.h"

#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

void RegisterLogReport()
{
    // the log rows of the period, the whole end day included, narrowed to a document kind and a
    // number found anywhere in the text (both must occur); oldest first, the window then shows
    // the newest
    AddReport({
        .className = u"TfrmLog"_s, .caption = u"操作日志"_s, .wholeEndDay = true,
        .conditions = {ChoiceBox("kind", "单据类型",
                                 {u"全部"_s, u"入库单"_s, u"非购入库单"_s, u"出库单"_s, u"非销出库单"_s, u"调拨单"_s, u"盘点单"_s,
                                  u"客户结算单"_s, u"厂商结算单"_s, u"库存成本调整单"_s, u"销售成本调整单"_s, u"零售单"_s},
                                 "mm", CondMatch::Contains),
                       TextBox("djno", "单据编号", "mm", CondMatch::Contains)},
        .footer = false,
        .columns = {TextColumn("dt", "时间", 150), TextColumn("opername", "操作员", 90), TextColumn("mm", "日  志", 700)},
        .baseSql = u"select xid,dt,opername,mm from xlog where dt between :sdt and :edt"_s,
        .groupOrder = u" order by xid"_s,
    });
}

} // namespace zova::reports
