/*
 * Registers the after-sales reports on sales (201) and retail (601) documents: a listing of each
 * line with its delivery data, the installed quantities by brand, and the installation card query.
 * isSet and notSet build flag filters as where-clause fragments, and TypeBox gives the type choice
 * that two of the reports share. The installed-quantity report has no baseSql. InstalledByBrand
 * computes it by running one grouped, ordered query and inserting subtotal rows while it walks the
 * result. The other two reports are plain baseSql queries, and their condition boxes append
 * fragments to the where clause.
 */
#include "reports/aftersalesreports.h"

#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

// The fragment begins with " and ", so it can be appended straight to a where clause. A flag
// counts as set only when it is not null and not zero.
QString isSet(const char* c) { return u" and ("_s + QLatin1String(c) + u"<>0 and "_s + QLatin1String(c) + u" is not null)"_s; }
// This is the complement of isSet: both zero and null count as unset, so rows whose flag was never
// written also match.
QString notSet(const char* c) { return u" and ("_s + QLatin1String(c) + u"=0 or "_s + QLatin1String(c) + u" is null)"_s; }

/// "全部", "销售", "零售": sales (201) and retail (601) documents; non-sales issues never.
ConditionDef TypeBox()
{
    // The empty fragment of "全部" adds no filter, so that choice rests on each query's own
    // restriction to 201 and 601.
    return ChoiceBox("type", "类  型", QList<QPair<QString, QString>>{{u"全部"_s, {}}, {u"销售"_s, u" and m.djtype='201'"_s}, {u"零售"_s, u" and m.djtype='601'"_s}});
}

/// The installed quantities by brand, model and installer, with a subtotal row after each model
/// ("规格小记") and each brand ("品牌小计") and the total ("合计"). The model break compares the
/// model text alone, as the window always has: a brand that ends with the model the next one
/// begins with gets no model subtotal between them.
RowSet InstalledByBrand(const ReportDef& def, const ReportRequest& request, const ReportProgress&)
{
    // params is passed by pointer to ConditionsSql, so the condition boxes can add their bound
    // values to the date parameters before the query runs.
    Params params = RunParams(def, request);
    // The order by brand, brand name, model and installer keeps all rows of one brand and model
    // next to each other. The subtotal breaks below depend on that order.
    const QString sql = u"select b.brandno,b.brandname,g.spmodal,d.sh_azpsn,sum(d.sl) as sl from djm m,djd d,goods g,brand b"
                        " where m.pid=d.pid and d.spno=g.spno and g.brandno=b.brandno"_s
                        + isSet("d.sh_yzflag") + u" and (m.djtype='201' or m.djtype='601') and d.sh_qsdate between :sdt and :edt"_s
                        + ConditionsSql(def, request, {}, false, {}, &params)
                        + u" group by b.brandno,b.brandname,g.spmodal,d.sh_azpsn order by b.brandno,b.brandname,g.spmodal,d.sh_azpsn"_s;
    // Subtotal rows reuse the detail columns and put their label in a different column each. The
    // model subtotal puts it in sh_azpsn, the brand subtotal in spmodal, and the total in brandno.
    RowSet out(QStringList{"brandno", "brandname", "spmodal", "sh_azpsn", "sl"});
    auto add = [&](const QString& brandno, const QString& brandname, const QString& model, const QString& installer, double sl) {
        const int r = out.append();
        out.setValue(r, u"brandno"_s, brandno);
        out.setValue(r, u"brandname"_s, brandname);
        out.setValue(r, u"spmodal"_s, model);
        out.setValue(r, u"sh_azpsn"_s, installer);
        out.setValue(r, u"sl"_s, sl);
    };
    // These hold the previous row's brand, name and model. any stays false until the first row is
    // read, so no subtotal is written ahead of it.
    QString brand, brandName, model;
    double modelSum = 0, brandSum = 0, total = 0;
    bool any = false;
    for (Query q = Db::main().query(sql, params); !q.eof(); q.next()) {
        const QString b = q.str(0), m = q.str(2);
        if (any) {
            // The model break is tested before the brand break, so a model subtotal always comes
            // before its brand subtotal. Example: for rows (B1,M1,a,2), (B1,M1,b,3) and
            // (B2,M2,c,4), reading the third row first adds "B1 M1 规格小记 5", then "B1 品牌小计 5", and
            // only then the B2 row.
            if (m != model) {
                add(brand, brandName, model, u"规格小记"_s, modelSum);
                modelSum = 0;
            }
            if (b != brand) {
                add(brand, brandName, u"品牌小计"_s, {}, brandSum);
                brandSum = 0;
            }
        }
        // The detail row is added after any subtotals of the previous group, so it opens the new
        // group.
        add(b, q.str(1), m, q.str(3), q.num(4));
        brand = b;
        brandName = q.str(1);
        model = m;
        // The sums are updated after the breaks have reset them, so a new subtotal starts with
        // this row's quantity.
        modelSum += q.num(4);
        brandSum += q.num(4);
        total += q.num(4);
        any = true;
    }
    // The last model and brand subtotals and the total are written only when at least one row was
    // read. An empty result gives a RowSet with no rows at all.
    if (any) {
        add(brand, brandName, model, u"规格小记"_s, modelSum);
        add(brand, brandName, u"品牌小计"_s, {}, brandSum);
        // The total row sets only its label and the quantity; every other column is left unset.
        const int r = out.append();
        out.setValue(r, u"brandno"_s, u"合计"_s);
        out.setValue(r, u"sl"_s, total);
    }
    return out;
}

} // namespace

// Adds three reports. The delivery listing and the card query come straight from baseSql plus
// their conditions, with lines in document and line order (m.pid, d.xh). The installation report
// comes from InstalledByBrand.
void RegisterAfterSalesReports()
{
    // every line of the sales and retail documents of the range with the buyer's delivery data
    // and what was delivered, installed and signed
    AddReport({
        .className = u"TfrmSdfbQry"_s, .caption = u"查询送单附表"_s, .printTitle = u"送单附表"_s, .areaCaption = u"条件操作"_s,
        .printConditions = false,
        .conditions = {TextBox("custname", "客户名称", "m.sh_buyer", CondMatch::Contains), TextBox("linkman", "联系人", "m.sh_psn"),
                       TextBox("tel", "电  话", "m.sh_tel", CondMatch::Contains), TextBox("deliver", "送货人", "d.sh_shpsn"),
                       PickerBox("ck", "仓 库", "m.ckno1"), PickerBox("bm", "部 门", "m.bmno"), TextBox("fpno", "发票号", "m.fpno"),
                       TextBox("djno", "单据编号", "m.djno", CondMatch::AtLeast), TextBox("djno2", "至", "m.djno", CondMatch::AtMost),
                       TextBox("notes", "备  注", "m.mm", CondMatch::Contains), TypeBox(),
                       ChoiceBox("marks", "类  型",
                                 QList<QPair<QString, QString>>{
                                     {u"全部"_s, {}},
                                     {u"送货或安装"_s, u" and ((d.sh_flag<>0 and d.sh_flag is not null) or (d.sh_azflag<>0 and d.sh_azflag is not null))"_s},
                                     {u"不送货安装"_s, u" and ((d.sh_flag=0 or d.sh_flag is null) and (d.sh_azflag=0 or d.sh_azflag is null))"_s}})},
        .windowKey = u"SdfbQry"_s, .footer = false,
        .columns = {TextColumn("djdate", "单据日期"), TextColumn("djno", "单据编号"), TextColumn("sh_buyer", "购货单位", 140),
                    TextColumn("sh_tel", "电话"), TextColumn("sh_addr", "地址", 160), TextColumn("psn3", "经办人"),
                    TextColumn("spname", "品名", 140), TextColumn("spmodal", "规格"), TextColumn("spdw", "单位", 50),
                    NumberColumn("sl", "数量", "", Footer::None, 60), AmountColumn("zhje", "销售金额", Footer::None),
                    TextColumn("ckname", "仓库"), TextColumn("bmname", "部门"), TextColumn("sh_psn", "联系人"),
                    TextColumn("sh_shpsn", "送货人"), TextColumn("sh_shdate", "送货时间", 140), TextColumn("sh_azpsn", "安装人"),
                    TextColumn("sh_azdate", "安装时间", 140), TextColumn("sh_qsflag", "安装卡签收", 80), TextColumn("mm", "备注", 140)},
        .baseSql = u"select m.djdate,m.djno,g.spname,g.spmodal,g.spdw,p.bmname,s.ckname,m.sh_buyer,m.mm,m.psn1,m.sh_tel,m.sh_addr,"
                   "m.sh_psn,d.sh_shpsn,d.sh_shdate,d.sh_azpsn,d.sh_azdate,"
                   "case when d.sh_qsflag<>0 then '是' else '否' end as sh_qsflag,d.zhje,d.sl,m.psn3"
                   " from djm m inner join djd d on m.pid=d.pid inner join goods g on d.spno=g.spno"
                   " inner join store s on m.ckno1=s.ckno inner join depart p on m.bmno=p.bmno"
                   " where (m.djtype='201' or m.djtype='601') and m.djdate between :sdt and :edt"_s,
        .groupOrder = u" order by m.pid,d.xh"_s,
    });

    // The compute function replaces a baseSql here. Its query filters on d.sh_qsdate, so the range
    // picks lines by the day the card was signed, not by the document date. Only lines with
    // sh_yzflag set are counted. In the card query that follows, the baseSql has no date condition
    // of its own, so its date range comes only from the "by" box.
    AddReport({
        .className = u"TfrmInstallQry"_s, .caption = u"查询品牌安装信息"_s, .printTitle = u"安装报表"_s, .areaCaption = u"条件操作"_s,
        .printConditions = false, .wholeEndDay = true,
        .conditions = {PickerBox("brand", "品  牌", "b.brandno"), TextBox("az", "安装人", "d.sh_azpsn"), TypeBox()},
        .windowKey = u"InstallQry"_s, .footer = false,
        .columns = {TextColumn("brandno", "品牌编码"), TextColumn("brandname", "品牌名称", 120), TextColumn("spmodal", "规格", 120),
                    TextColumn("sh_azpsn", "安装人"), NumberColumn("sl", "数量", "", Footer::None)},
        .compute = InstalledByBrand,
    });

    // the lines to be installed, by document date ("查询") or by the day the card was signed
    // ("收卡": the box "by", which the window sets by its two buttons)
    AddReport({
        .className = u"TfrmShqsQry"_s, .caption = u"安装卡签收查询"_s, .printTitle = u"安装卡签收报表"_s, .areaCaption = u"条件操作"_s,
        .printConditions = false, .wholeEndDay = true,
        .conditions = {PickerBox("brand", "品 牌", "g.brandno"),
                       ChoiceBox("install", "显 示", QList<QPair<QString, QString>>{{QString(), {}}, {u"已安装"_s, isSet("d.sh_yzflag")},
                                                                                   {u"未安装"_s, notSet("d.sh_yzflag")}}),
                       ChoiceBox("card", "", QList<QPair<QString, QString>>{{QString(), {}}, {u"未签收"_s, notSet("d.sh_qsflag")},
                                                                            {u"已签收"_s, isSet("d.sh_qsflag")}}),
                       TypeBox(),
                       ChoiceBox("by", "日期", QList<QPair<QString, QString>>{{u"单据日期"_s, u" and m.djdate between :sdt and :edt"_s},
                                                                             {u"签收日期"_s, u" and d.sh_qsdate between :sdt and :edt"_s}})},
        .windowKey = u"ShqsQry"_s,
        .columns = {TextColumn("djdate", "日期"), TextColumn("djno", "单据号"), TextColumn("spno", "商品|编码"),
                    TextColumn("spname", "商品|名称", 140), TextColumn("spmodal", "商品|规格"), TextColumn("spdw", "商品|单位", 60, Footer::Caption),
                    TextColumn("sh_yzflag", "已安装", 60), TextColumn("sh_qsflag", "安装卡签收", 80), NumberColumn("sl", "数量"),
                    AmountColumn("xsprice", "售价", Footer::None), AmountColumn("zhje", "金额"), TextColumn("sh_azdate", "安装时间", 140),
                    TextColumn("sh_qsdate", "卡签收时间", 140), TextColumn("sh_azpsn", "安装人员"), TextColumn("sh_buyer", "购货单位", 140),
                    TextColumn("sh_addr", "地址", 160), TextColumn("sh_tel", "电话"), TextColumn("sh_psn", "联系人")},
        .baseSql = u"select m.djdate,m.djno,g.spno,g.spname,g.spmodal,g.spdw,d.sl,d.xsprice,d.zhje,d.sh_azdate,d.sh_qsdate,d.sh_azpsn,"
                   "case when d.sh_yzflag<>0 then '√' else '' end as sh_yzflag,case when d.sh_qsflag<>0 then '√' else '' end as sh_qsflag,"
                   "m.sh_buyer,m.sh_addr,m.sh_tel,m.sh_psn from djm m,djd d,goods g where m.pid=d.pid and d.spno=g.spno"
                   " and (m.djtype='201' or m.djtype='601') and (d.sh_azflag<>0 and d.sh_azflag is not null)"_s,
        .groupOrder = u" order by m.pid,d.xh"_s,
    });
}

} // namespace zova::reports
