#include "reports/retailreports.h"

#include "base/utils.h"
#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

/// The retail documents (601) of the range.
constexpr auto kRetailRange = " where m.djdate>=:sdt and m.djdate<=:edt and m.djtype='601'";

// ---- TfrmLsSum

ReportDef lsSum()
{
    // a row per customer with the total of his retail documents of the range and what was received
    // on those documents, whenever it came in
    return {
        .className = u"TfrmLsSum"_s, .caption = u"零售客户汇总表"_s, .queryButton = u"汇总"_s,
        .conditions = {PickerBox("buyer", "客 户", "m.buyerno"), PickerBox("bm", "部 门", "m.bmno"), PickerBox("ck", "仓 库", "m.ckno1")},
        .printLine2 = {{u"客户："_s, u"buyer"_s}, {u"  部门："_s, u"bm"_s}, {u"  仓库："_s, u"ck"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("buyerno", "客户编码"), TextColumn("buyername", "客户名称", 160, Footer::Caption),
                    AmountColumn("hjje", "销售金额", Footer::Sum, 110), AmountColumn("skje", "已收金额", Footer::Sum, 110),
                    AmountColumn("qkje", "欠款金额", Footer::Sum, 110)},
        .compute = Grouped({
            .fields = {u"buyerno"_s, u"buyername"_s, u"hjje"_s, u"skje"_s, u"qkje"_s},
            .numbers = {u"hjje"_s, u"skje"_s, u"qkje"_s},
            .key = {u"buyerno"_s},
            // the customers' names are read apart: joined to the documents, SQLite walks all of
            // them in the order of their customer instead of finding the retail ones by type
            .sources = {{.sql = u"select m.buyerno,sum(m.hjje) as hjje from djm m"_s + QLatin1String(kRetailRange),
                         .tail = u" group by m.buyerno order by m.buyerno"_s, .month = u"m.djdate"_s},
                        {.sql = u"select m.buyerno,sum(mx.skje) as skje from djm m join skmx mx on m.pid=mx.pid"_s + QLatin1String(kRetailRange),
                         .tail = u" group by m.buyerno"_s, .addsRows = false, .month = u"m.djdate"_s},
                        SumLookup("select buyerno,buyername from buyer", {u"buyerno"_s})},
            .derive = [](SumRow& row) { row.set(u"qkje"_s, RoundAmount(row.num(u"hjje"_s) - row.num(u"skje"_s), 2)); },
        }),
        .chart = SummaryChart("hjje", {u"buyername"_s}),
    };
}

// ---- TfrmLsDz

/// Where the receipts stand among the lines of their document: after the last of them.
constexpr qint64 kReceiptsAfterLines = 1000000000;

ReportDef lsDz()
{
    // the lines of the customer's retail documents of the range, each document followed by its
    // receipts (all of them read in one statement), the balance running from 0 without an opening
    const QString customer = u" and m.buyerno=:c_buyer"_s;
    const QStringList fields{u"djdate"_s, u"djno"_s, u"mm"_s, u"sh_buyer"_s, u"fpno"_s, u"spno"_s, u"spname"_s, u"spmodal"_s,
                             u"sl"_s, u"xsprice"_s, u"hjje"_s, u"skje"_s, u"typename"_s, u"qkje"_s};
    const auto readLine = [](const Query& q, StatementTable& t) {
        // pid, xh, djdate, djno, mm, sh_buyer, fpno, spno, spname, spmodal, sl, xsprice
        const int m = t.add(q.str(2).left(10), q.integer(0), q.integer(1));
        for (int c = 2; c < 12; ++c)
            t.set(m, c - 2, q.value(c));
        const double hjje = RoundAmount(q.num(10) * q.num(11), 2);
        t.set(m, 10, hjje);
        t.move(m, 0, hjje);
    };
    return {
        .className = u"TfrmLsDz"_s, .caption = u"零售客户对账"_s,
        .conditions = {RequiredPicker("buyer", "请选择客户", "请选择客户")},
        .printLine2 = {{u"客户："_s, u"buyer"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .windowKey = u"LsDz"_s,
        .footer = false,
        .columns = {TextColumn("djdate", "单据日期", 80), TextColumn("djno", "单据编号", 70), TextColumn("mm", "摘要", 120),
                    TextColumn("sh_buyer", "购货单位", 120), TextColumn("fpno", "发票编号"), TextColumn("spno", "商品编码"),
                    TextColumn("spname", "商品名称", 120), TextColumn("spmodal", "商品型号"), NumberColumn("sl", "数量", "", Footer::None, 60),
                    NumberColumn("xsprice", "单价", "0.00", Footer::None), NumberColumn("hjje", "销售金额", "0.00", Footer::None, 100),
                    NumberColumn("skje", "收款金额", "0.00", Footer::None, 100), TextColumn("typename", "结算方式", 80),
                    NumberColumn("qkje", "欠款金额", "0.00", Footer::None, 100)},
        .compute = Statement({
            .fields = fields,
            .balances = {u"qkje"_s},
            .balanceDecimals = -1,
            .movements = {{.sql = u"select m.pid,d.xh,m.djdate,m.djno,m.mm,m.sh_buyer,m.fpno,d.spno,g.spname,g.spmodal,d.sl,d.xsprice "
                                  "from djm m,djd d,goods g where m.pid=d.pid and d.spno=g.spno and m.djdate>=:sdt and m.djdate<=:edt "
                                  "and m.djtype='601'"_s + customer,
                           .read = readLine},
                          // a document's receipts follow its lines (they are dated by their own day)
                          {.sql = u"select m.djdate as sortdate,m.pid,s.xid+%1 as xh,s.skdate as djdate,'收款' as mm,s.skje,j.typename,"
                                  "-s.skje as d_qkje from (djm m join skmx s on m.pid=s.pid) left join jstype j on s.jstype=j.jstype"_s
                                      .arg(kReceiptsAfterLines)
                                  + QLatin1String(kRetailRange) + customer
                                  + u" and exists(select 1 from djd d join goods g on d.spno=g.spno where d.pid=m.pid)"_s}},
            .totalLabel = {{u"mm"_s, u"合计"_s}},
            .totals = {u"sl"_s, u"hjje"_s, u"skje"_s},
            .totalDecimals = -1,
        }),
    };
}

// ---- TfrmSkDay

ReportDef skDay()
{
    // the receipts of retail documents dated in the range (by the receipt, the whole end day), the
    // document opened from its row
    return {
        .className = u"TfrmSkDay"_s, .caption = u"零售收款明细表"_s, .wholeEndDay = true,
        .conditions = {PickerBox("buyer", "客 户", "m.buyerno"), PickerBox("bm", "部 门", "m.bmno"), PickerBox("jstype", "结算方式", "s.jstype")},
        .printLine2 = {{u"客户："_s, u"buyer"_s}, {u"  部门："_s, u"bm"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .windowKey = u"SkDay"_s,
        .columns = {TextColumn("djno", "单据编号", 70), TextColumn("skdate", "收款日期", 140), TextColumn("sh_buyer", "购货单位", 120),
                    TextColumn("buyername", "店面名称", 140, Footer::Caption), TextColumn("psn3", "经办人", 70),
                    NumberColumn("hjje", "合计金额", "0.00", Footer::None, 100), NumberColumn("skje", "收款金额", "0.00", Footer::Sum, 100),
                    TextColumn("typename", "结算方式", 80), TextColumn("accname", "收款账户", 120)},
        .baseSql = u"select m.pid,s.skdate,m.djno,m.sh_buyer,m.buyerno,b.buyername,m.psn3,j.typename,a.accname,m.hjje,s.skje "
                   "from (((djm m join skmx s on m.pid=s.pid) join buyer b on m.buyerno=b.buyerno) "
                   "left join jstype j on s.jstype=j.jstype) left join account a on s.accno=a.accno "
                   "where s.skdate>=:sdt and s.skdate<=:edt and m.djtype='601'"_s,
        .groupOrder = u" order by s.pid,s.xid"_s, // s.pid: SQLite then walks the receipts, not every document
    };
}

// ---- TfrmAccQuery

ReportDef accQuery()
{
    const QString account = u"=:c_acc"_s;
    const QString range = u" where m.djdate>=:sdt and m.djdate<=:edt"_s;
    // the opening: the account's own opening amount, then every movement before the start date
    QList<StatementSource> opening;
    for (const QString& sql : {u"select qcje as ye from account where accno"_s + account,
                               u"select sum(case when djtype='701' then skje else -skje end) as ye from djmfee where djdate<:sdt and accno"_s + account,
                               u"select sum(skje) as ye from djmfee where djdate<:sdt and djtype='703' and accno2"_s + account,
                               u"select sum(skje) as ye from skmx where skdate<:sdt and accno"_s + account,
                               u"select sum(skje) as ye from djm where djdate<:sdt and djtype='401' and accno"_s + account,
                               u"select -sum(skje) as ye from djm where djdate<:sdt and djtype='402' and accno"_s + account})
        opening << StatementSource{.sql = sql};
    // the movements of the range, their types as words and income and expense items by name (an
    // item no longer listed keeps its code); a transfer to the account itself shows out, then in
    const QString cash =
        u"select m.djdate as sortdate,m.pid,0 as xh,m.djdate,case m.djtype when '701' then '收入' when '702' then '支出' else '转出' end as djtype,"
        "m.djno,coalesce((select f.feename from fees f where f.feeno=m.feeno "
        "and f.feetp=case m.djtype when '701' then '0' when '702' then '1' end limit 1),m.feeno) as feeno,m.mm,m.skje,m.psn1,m.psn2,"
        "case when m.djtype='701' then m.skje else -m.skje end as d_ye from djmfee m"_s
        + range + u" and m.accno"_s + account + u" and m.djtype in ('701','702','703')"_s;
    const QString transfersIn = u"select m.djdate as sortdate,m.pid,1 as xh,m.djdate,'转入' as djtype,m.djno,m.feeno,m.mm,m.skje,m.psn1,m.psn2,"
                                "m.skje as d_ye from djmfee m"_s
        + range + u" and m.djtype='703' and m.accno2"_s + account;
    const QString settlements =
        u"select m.djdate as sortdate,m.pid,0 as xh,m.djdate,case m.djtype when '401' then '客户结算' else '厂商结算' end as djtype,m.djno,"
        "'' as feeno,m.mm,m.skje,m.psn1,m.psn3 as psn2,case when m.djtype='401' then m.skje else -m.skje end as d_ye from djm m"_s
        + range + u" and m.accno"_s + account + u" and m.djtype in ('401','402')"_s;
    // a retail document's receipts into the account in the range, as one row dated by the document
    // (summed by document before the document is joined: one grouping by its id)
    const QString retail = u"select m.djdate as sortdate,m.pid,0 as xh,m.djdate,'零售' as djtype,m.djno,'' as feeno,m.mm,"
                           "s.skje,m.psn1,m.psn3 as psn2,s.skje as d_ye from djm m join (select pid,sum(skje) as skje from skmx "
                           "where skdate>=:sdt and skdate<=:edt and accno"_s
        + account + u" group by pid) s on m.pid=s.pid"_s;
    return {
        .className = u"TfrmAccQuery"_s, .caption = u"帐户查询"_s, .printTitle = u"帐户一览表"_s, .wholeEndDay = true,
        .conditions = {RequiredPicker("acc", "请选择帐户", "请选择帐户")},
        .printLine2 = {{u"帐户："_s, u"acc"_s}},
        .windowKey = u"AccQuery"_s,
        .footer = false,
        .columns = {TextColumn("djdate", "单据日期", 80), TextColumn("djtype", "单据类型", 70), TextColumn("djno", "单据编号", 70),
                    TextColumn("feeno", "项目名称", 120), TextColumn("mm", "摘    要", 160), NumberColumn("skje", "金  额", "0.00", Footer::None, 100),
                    NumberColumn("ye", "余  额", "0.00", Footer::None, 100), TextColumn("psn1", "制单人", 70), TextColumn("psn2", "经办人", 70)},
        .compute = Statement({
            .fields = {u"djdate"_s, u"djtype"_s, u"djno"_s, u"feeno"_s, u"mm"_s, u"skje"_s, u"ye"_s, u"psn1"_s, u"psn2"_s},
            .balances = {u"ye"_s},
            .opening = opening,
            .movements = {{.sql = cash}, {.sql = transfersIn}, {.sql = settlements}, {.sql = retail}},
            .openingLabel = {{u"mm"_s, u"期初"_s}},
            .totalLabel = {{u"mm"_s, u"合计"_s}},
            .derive =
                [](StatementRow& row) {
                    // the total's amount is what came in less what went out
                    if (row.kind() == StatementRowKind::Total)
                        row.set(u"skje"_s, RoundAmount(row.moved(u"ye"_s), 2));
                },
        }),
    };
}

} // namespace

void RegisterRetailReports()
{
    AddReport(lsSum());
    AddReport(lsDz());
    AddReport(skDay());
    AddReport(accQuery());
}

} // namespace zova::reports
