#include "reports/accountreports.h"

#include "base/utils.h"
#include "data/doctypes.h"
#include "reports/memberkit.h"

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

/// The customers' or the suppliers' side of the accounts: their table, and the two document types
/// that move their advance and rebate balances (the settlement raises them, the sale or purchase
/// draws them down), as the table of document types gives them.
struct PartySide {
    bool buyer = true;
    QString table, key, name;    ///< buyer, buyerno, buyername
    QString condition;           ///< the picker box: buyer, seller
    const DocTypeInfo* settlement = nullptr;
    const DocTypeInfo* document = nullptr;

    QString type(const DocTypeInfo* t) const { return u'\'' + QLatin1String(t->djtype) + u'\''; }
};

PartySide sideOf(Party party)
{
    PartySide s;
    s.buyer = party == Party::Buyer;
    s.table = s.buyer ? u"buyer"_s : u"seller"_s;
    s.key = s.table + u"no"_s;
    s.name = s.table + u"name"_s;
    s.condition = s.table;
    for (const DocTypeInfo& t : DocTypes()) {
        if (t.party != party)
            continue;
        (t.partySign > 0 ? s.settlement : s.document) = &t;
    }
    return s;
}

// ---- TfrmBuyerDz and TfrmSellerDz

/// The statement of one customer or supplier: the opening from the master row and the documents
/// before the start, then the settlements and the lines of the sales (purchases) of the range by
/// date, id and line, the advance and rebate balances carried from row to row, and a total row.
/// A line draws the advance by its amount after discount and the rebate by the rest of its amount.
ReportDef statementDef(Party party)
{
    const PartySide s = sideOf(party);
    const QString who = u" and m.%1=:c_%2"_s.arg(s.key, s.condition);
    const QString range = u" where m.djdate>=:sdt and m.djdate<=:edt and m.djtype="_s;
    QStringList fields{u"djdate"_s, u"djtype"_s, u"djno"_s};
    if (s.buyer)
        fields << u"fptype"_s << u"jstype"_s;
    fields << u"mm"_s << u"spno"_s << u"spname"_s << u"spmodal"_s << u"sl"_s << u"xsprice"_s << u"skje"_s << u"czje"_s << u"ysye"_s
           << u"flje"_s << u"cflje"_s << u"flye"_s;
    QList<ReportColumn> columns{TextColumn("djdate", "单据日期", 80), TextColumn("djtype", "单据类型", 60), TextColumn("djno", "单据编号", 70)};
    if (s.buyer)
        columns << TextColumn("fptype", "票据类型", 70) << TextColumn("jstype", "结算方式", 70);
    columns << TextColumn("mm", "摘要", 120) << TextColumn("spno", "商品编码") << TextColumn("spname", "商品名称", 120)
            << TextColumn("spmodal", "商品型号") << NumberColumn("sl", "数量", "", Footer::None, 60)
            << NumberColumn("xsprice", "售价", "0.00", Footer::None);
    for (const auto& [field, title] : {std::pair{"skje", "预收金额"}, {"czje", "冲账金额"}, {"ysye", "帐户余额"}, {"flje", "结算返利"},
                                       {"cflje", "冲返利"}, {"flye", "返利余额"}})
        columns << NumberColumn(field, title, "0.00", Footer::None, 100);

    // the opening: the master row's opening amounts, the settlements before the start, less the
    // documents before the start
    QList<StatementSource> opening{{.sql = u"select qcje as ysye,qcfl as flye from %1 where %2=:c_%3"_s.arg(s.table, s.key, s.condition),
                                    .scoped = false}};
    for (const DocTypeInfo* t : {s.settlement, s.document})
        opening << StatementSource{.sql = u"select sum(m.%1)*%3 as ysye,sum(m.%2)*%3 as flye from djm m where m.djdate<:sdt "
                                          "and m.djtype=%4"_s.arg(QLatin1String(t->advanceColumn), QLatin1String(t->rebateColumn))
                                          .arg(t->partySign)
                                          .arg(s.type(t))
                                      + who};
    const QString settlements =
        u"select m.djdate as sortdate,m.pid,1 as xh,m.djdate,'结算' as djtype,m.djno,m.mm,m.%1 as skje,m.%2 as flje,"
        "m.%1 as d_ysye,m.%2 as d_flye%3 from djm m%4"_s
            .arg(QLatin1String(s.settlement->advanceColumn), QLatin1String(s.settlement->rebateColumn),
                 s.buyer ? u",j.typename as jstype"_s : QString(), s.buyer ? u" left join jstype j on m.jstype=j.jstype"_s : QString())
        + range + s.type(s.settlement) + who;
    const QString lines =
        u"select m.djdate as sortdate,m.pid,d.xh,m.djdate,'%1' as djtype,m.djno,m.mm,d.spno,g.spname,g.spmodal,d.sl,d.%2 as xsprice,"
        "d.zhje as czje,d.je-d.zhje as cflje,-d.zhje as d_ysye,d.zhje-d.je as d_flye%3 "
        "from ((djm m join djd d on m.pid=d.pid) join goods g on d.spno=g.spno)%4"_s
            .arg(s.buyer ? u"销售"_s : u"入库"_s, s.buyer ? u"xsprice"_s : u"inprice"_s,
                 s.buyer ? u",f.typename as fptype,j.typename as jstype"_s : QString(),
                 s.buyer ? u" left join fptype f on d.fptype=f.fptype left join jstype j on m.jstype=j.jstype"_s : QString())
        + range + s.type(s.document) + who;

    return {
        .className = s.buyer ? u"TfrmBuyerDz"_s : u"TfrmSellerDz"_s,
        .caption = s.buyer ? u"客户对账"_s : u"厂商对账"_s,
        .printTitle = s.buyer ? u"客户对账单"_s : u"厂商对账单"_s,
        .startDate = StartDate::MonthStart,
        .conditions = {s.buyer ? RequiredPicker("buyer", "请选择客户", "请选择客户") : RequiredPicker("seller", "请选择厂商", "请选择厂商")},
        .printLine2 = {{s.buyer ? u"客户："_s : u"厂商："_s, s.condition}},
        .siteScope = s.buyer, .siteAlias = u"m"_s,
        .windowKey = s.buyer ? u"BuyerDz"_s : u"SellerDz"_s,
        .footer = false,
        .columns = columns,
        .compute = Statement({
            .fields = fields,
            .balances = {u"ysye"_s, u"flye"_s},
            .opening = opening,
            .movements = {{.sql = settlements}, {.sql = lines}},
            .openingLabel = {{u"mm"_s, u"期初"_s}},
            .totalLabel = {{u"spmodal"_s, u"合计"_s}},
            .totals = {u"sl"_s, u"skje"_s, u"czje"_s, u"flje"_s, u"cflje"_s},
            .totalDecimals = -1,
            .derive =
                [](StatementRow& row) {
                    // the total's amounts to the cent, its quantity as summed
                    if (row.kind() == StatementRowKind::Total)
                        for (const QString& f : {u"skje"_s, u"czje"_s, u"flje"_s, u"cflje"_s})
                            row.set(f, RoundAmount(row.num(f), 2));
                },
        }),
    };
}

// ---- TfrmBuyerYe and TfrmSellerYe

/// Every customer or supplier (also those without documents) with the opening of both balances at
/// the start date, the settlements and the documents of the range, and the closing. One grouped
/// read per document type covers the time before the start and the range.
ReportDef balanceTableDef(Party party)
{
    const PartySide s = sideOf(party);
    QList<SumSource> sources{{.sql = u"select %1 as xno,%2 as xname,qcje,qcfl from %3"_s.arg(s.key, s.name, s.table),
                              .tail = u" order by %1"_s.arg(s.key), .scoped = false}};
    for (const DocTypeInfo* t : {s.settlement, s.document}) {
        const QString adv = QLatin1String(t->advanceColumn), reb = QLatin1String(t->rebateColumn);
        sources << SumSource{
            .sql = u"select %1 as xno,sum(case when djdate<:sdt then %2 else 0 end)*%4 as qcje,"
                   "sum(case when djdate<:sdt then %3 else 0 end)*%4 as qcfl,"
                   "sum(case when djdate>=:sdt and djdate<=:edt then %2 else 0 end) as %2,"
                   "sum(case when djdate>=:sdt and djdate<=:edt then %3 else 0 end) as %3 "
                   "from djm where djtype=%5 and (djdate<:sdt or djdate<=:edt)"_s.arg(s.key, adv, reb)
                       .arg(t->partySign)
                       .arg(s.type(t)),
            .tail = u" group by %1"_s.arg(s.key),
            .addsRows = false,
            .scoped = false,
        };
    }
    const char* code = s.buyer ? "客户编码" : "厂商编码";
    const char* name = s.buyer ? "客户名称" : "厂商名称";
    return {
        .className = s.buyer ? u"TfrmBuyerYe"_s : u"TfrmSellerYe"_s,
        .caption = s.buyer ? u"客户余额"_s : u"厂商余额"_s,
        .printTitle = s.buyer ? u"客户余额表"_s : u"厂商余额表"_s,
        .queryButton = u"统计"_s,
        .startDate = StartDate::MonthStart,
        .windowKey = s.buyer ? u"BuyerYe"_s : u"SellerYe"_s,
        .columns = {TextColumn("xno", code), TextColumn("xname", name, 160, Footer::Caption), AmountColumn("qcje", "期初金额", Footer::Sum, 110),
                    AmountColumn("skje", "预收金额", Footer::Sum, 110), AmountColumn("czje", "冲账金额", Footer::Sum, 110), AmountColumn("qmje", "期末金额", Footer::Sum, 110),
                    AmountColumn("qcfl", "期初返利", Footer::Sum, 110), AmountColumn("flje", "返利金额", Footer::Sum, 110), AmountColumn("cflje", "冲返利", Footer::Sum, 110),
                    AmountColumn("qmfl", "期末返利", Footer::Sum, 110)},
        .compute = Grouped({
            .fields = {u"xno"_s, u"xname"_s, u"qcje"_s, u"skje"_s, u"czje"_s, u"qmje"_s, u"qcfl"_s, u"flje"_s, u"cflje"_s, u"qmfl"_s},
            .numbers = {u"qcje"_s, u"skje"_s, u"czje"_s, u"qmje"_s, u"qcfl"_s, u"flje"_s, u"cflje"_s, u"qmfl"_s},
            .key = {u"xno"_s},
            .sources = sources,
            .derive =
                [](SumRow& row) {
                    row.set(u"qmje"_s, RoundAmount(row.num(u"qcje"_s) + row.num(u"skje"_s) - row.num(u"czje"_s), 2));
                    row.set(u"qmfl"_s, RoundAmount(row.num(u"qcfl"_s) + row.num(u"flje"_s) - row.num(u"cflje"_s), 2));
                },
        }),
    };
}

// ---- TfrmXsTj

ReportDef xsTj()
{
    // every customer of a listed category (also those without sales or settlements), the sales of
    // the range split into net amount, tax and discount, the settlements; a subtotal after each
    // category's customers and the total last
    QList<ReportColumn> columns{TextColumn("buyertype", "类别编码", 70), TextColumn("typename", "类别名称", 100),
                                TextColumn("buyerno", "客户编码"), TextColumn("buyername", "客户名称", 160)};
    const char* const amounts[][2] = {{"XsNoTaxJe", "销售|无税金额"}, {"XsTaxJe", "销售|税额"}, {"XsJe", "销售|价税合计"},
                                      {"ZkNoTaxJe", "折扣|无税金额"}, {"ZkTaxJe", "折扣|税额"}, {"ZkJe", "折扣|价税合计"},
                                      {"ZhJe", "折后金额"}, {"JsJe", "结算金额"}};
    QStringList numbers;
    for (const auto& a : amounts) {
        columns << NumberColumn(a[0], a[1], "0.00", Footer::None, 110);
        numbers << QString::fromLatin1(a[0]);
    }
    return {
        .className = u"TfrmXsTj"_s, .caption = u"客户结算汇总表"_s, .queryButton = u"统计"_s,
        .siteScope = true, .siteAlias = u"m"_s,
        .windowKey = u"XsTj"_s,
        .footer = false,
        .columns = columns,
        .compute = Grouped({
            .fields = QStringList{u"buyertype"_s, u"typename"_s, u"buyerno"_s, u"buyername"_s} + numbers,
            .numbers = numbers,
            .key = {u"buyerno"_s},
            .sources =
                {{.sql = u"select b.buyertype,t.typename,b.buyerno,b.buyername from buyertype t,buyer b where t.buyertype=b.buyertype"_s,
                  .tail = u" order by b.buyertype,b.buyerno"_s, .scoped = false},
                 {.sql = u"select m.buyerno,sum(coalesce(d.je,0)-coalesce(d.taxje,0)) as XsNoTaxJe,sum(coalesce(d.taxje,0)) as XsTaxJe,"
                         "sum(coalesce(d.je,0)) as XsJe,"
                         "sum((coalesce(d.je,0)-coalesce(d.zhje,0))*(1-coalesce(d.tax,0)/100)) as ZkNoTaxJe,"
                         "sum((coalesce(d.je,0)-coalesce(d.zhje,0))*coalesce(d.tax,0)/100) as ZkTaxJe,"
                         "sum(coalesce(d.je,0)-coalesce(d.zhje,0)) as ZkJe,sum(d.zhje) as ZhJe from djm m,djd d "
                         "where m.pid=d.pid and m.djtype in ('201','601') and m.djdate>=:sdt and m.djdate<=:edt"_s,
                  .tail = u" group by m.buyerno"_s, .addsRows = false},
                 {.sql = u"select m.buyerno,sum(m.skje) as JsJe from djm m where m.djtype='401' and m.djdate>=:sdt and m.djdate<=:edt"_s,
                  .tail = u" group by m.buyerno"_s, .addsRows = false}},
            .groupBy = {u"buyertype"_s},
            .groupRow = GroupRow::After,
            .groupTexts = {u"typename"_s},
            .groupLabel = {{u"buyerno"_s, u"小计"_s}},
            .totalLabel = {{u"buyertype"_s, u"合计"_s}},
            .totalAlways = true,
        }),
    };
}

// ---- TfrmXsJsQry

ReportDef xsJsQry()
{
    return {
        .className = u"TfrmXsJsQry"_s, .caption = u"客户结算明细表"_s,
        .conditions = {PickerBox("jstype", "结算方式", "m.jstype"), PickerBox("buyer", "客户名称", "b.buyerno")},
        .siteScope = true, .siteAlias = u"m"_s,
        .columns = {TextColumn("buyerno", "客户编码"), TextColumn("buyername", "客户名称", 160, Footer::Caption),
                    TextColumn("djdate", "单据日期", 80), TextColumn("djno", "单据编号", 70), TextColumn("typename", "结算方式", 80),
                    AmountColumn("skje", "结算金额", Footer::Sum, 110), AmountColumn("flje", "结算返利", Footer::Sum, 110), TextColumn("mm", "摘要", 160)},
        .baseSql = u"select b.buyerno,b.buyername,m.skje,m.flje,m.djdate,m.djno,m.mm,j.typename "
                   "from (djm m join buyer b on m.buyerno=b.buyerno) left join jstype j on m.jstype=j.jstype "
                   "where m.djdate>=:sdt and m.djdate<=:edt and m.djtype='401'"_s,
        // documents of one customer and day in the order they were saved, alike on both engines
        .groupOrder = u" order by b.buyerno,m.djdate,m.pid"_s,
    };
}

// ---- TfrmXsHkDay

/// The sales receivable and the settlements of each customer of a listed category over a range:
/// one statement for the range, one for the end date alone.
SumSource businessSums(const char* sales, const char* settled, bool endDay)
{
    return {
        .sql = u"select b.buyerno,b.buyername,t.buyertype,t.typename,sum(case when m.djtype='201' then m.ysje else 0 end) as %1,"
               "sum(case when m.djtype='401' then m.skje else 0 end) as %2 "
               "from (djm m join buyer b on b.buyerno=m.buyerno) join buyertype t on t.buyertype=b.buyertype "
               "where m.djdate>=:sdt and m.djdate<=:edt"_s.arg(QLatin1String(sales), QLatin1String(settled)),
        .tail = u" group by t.buyertype,t.typename,b.buyerno,b.buyername order by t.buyertype,b.buyerno"_s,
        .addsRows = !endDay,
        .endDay = endDay,
    };
}

ReportDef xsHkDay()
{
    // a row per category (the sums of its customers) with its customers indented beneath under
    // the check box; the day's columns are the end date's, the total is the categories'
    return {
        .className = u"TfrmXsHkDay"_s, .caption = u"客户往来汇总表"_s,
        .conditions = {PickerBox("bm", "部 门", "m.bmno"), CheckBox("detail", "显示客户明细", true)},
        .printLine2 = {{u"部门："_s, u"bm"_s}},
        .siteScope = true, .siteAlias = u"m"_s,
        .footer = false,
        .sortable = true,
        .columns = {TextColumn("xno", "客户编号"), TextColumn("xname", "客户名称", 180), AmountColumn("ysje", "今日售出", Footer::None, 110),
                    AmountColumn("hjysje", "累计售出", Footer::None, 110), AmountColumn("skje", "今日结算", Footer::None, 110),
                    AmountColumn("hjskje", "累计结算", Footer::None, 110)},
        .compute = Grouped({
            .fields = {u"xno"_s, u"xname"_s, u"ysje"_s, u"hjysje"_s, u"skje"_s, u"hjskje"_s, u"buyerno"_s, u"buyername"_s,
                       u"buyertype"_s, u"typename"_s},
            .numbers = {u"ysje"_s, u"hjysje"_s, u"skje"_s, u"hjskje"_s},
            .key = {u"buyerno"_s},
            .sources = {businessSums("hjysje", "hjskje", false), businessSums("ysje", "skje", true)},
            .detailCheck = u"detail"_s,
            .groupBy = {u"buyertype"_s},
            .groupRow = GroupRow::Before,
            .groupFrom = {{u"xno"_s, u"buyertype"_s}, {u"xname"_s, u"typename"_s}},
            .totalLabel = {{u"xno"_s, u"合计"_s}},
            .totalAlways = true,
            .derive =
                [](SumRow& row) {
                    // the customers indented under their category
                    if (row.kind() == SumRowKind::Detail) {
                        row.setText(u"xno"_s, u"  "_s + row.text(u"buyerno"_s));
                        row.setText(u"xname"_s, u"  "_s + row.text(u"buyername"_s));
                    }
                },
        }),
    };
}

} // namespace

void RegisterAccountReports()
{
    AddReport(statementDef(Party::Buyer));
    AddReport(balanceTableDef(Party::Buyer));
    AddReport(statementDef(Party::Seller));
    AddReport(balanceTableDef(Party::Seller));
    AddReport(xsTj());
    AddReport(xsJsQry());
    AddReport(xsHkDay());
}

} // namespace zova::reports
