#include "reports/stockreports.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "documents/costadjustdocument.h"
#include "engine/stock.h"
#include "reports/memberkit.h"

#include <QHash>
#include <array>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace zova::reports {

namespace {

/// The documents (alias m) whose lines the stock reports count: those whose stock is posted, as
/// the stock itself counts them (a receipt awaiting verification has not come in), and the cost
/// adjustments, which move no stock and are never posted.
QString countedSql(const QString& alias)
{
    QStringList valueOnly;
    for (const DocTypeInfo& t : DocTypes())
        if (t.tables == DocTables::MasterAndLines && !*t.stockColumn)
            valueOnly << u'\'' + QLatin1String(t.djtype) + u'\'';
    return u" and (%1.djtype in (%2) or %3)"_s.arg(alias, valueOnly.join(u','), StockPostedSql(alias));
}

// ---- TfrmKcfb

ReportDef kcfb()
{
    return {
        .className = u"TfrmKcfb"_s, .caption = u"商品库存分布表"_s, .queryButton = u"查询"_s, .resultCaption = u"商品列表"_s,
        .startDate = StartDate::None,
        .conditions = {PickerBox("seller", "厂 商", "g.sellerno"), PickerBox("brand", "品 牌", "g.brandno"),
                       TextBox("spno", "商品编码", "g.spno"), TextBox("spname", "商品名称", "g.spname", CondMatch::Prefix),
                       TextBox("spmodal", "商品型号", "g.spmodal", CondMatch::Prefix)},
        .hasPrint = false, .hasMenu = false, .footer = false,
        .columns = {TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 160), TextColumn("spmodal", "商品型号", 120),
                    TextColumn("spdw", "商品单位", 70), NumberColumn("qmsl", "当前库存", "", Footer::None)},
        .baseSql = u"select g.spno,g.spname,g.spmodal,g.spdw,sum(%1) as qmsl from bala b,goods g where b.spno=g.spno"_s
                       .arg(OnHandSql(u"b"_s)),
        .groupOrder = u" group by g.spno,g.spname,g.spmodal,g.spdw order by g.spno"_s,
    };
}

// ---- TfrmBrandKcfb

QList<ReportColumn> brandColumns()
{
    QList<ReportColumn> cols{TextColumn("brandno", "品牌编码"), TextColumn("brandname", "品牌名称", 200, Footer::Caption),
                             NumberColumn("hjsl", "合计|数量", "", Footer::Sum, 100), NumberColumn("hjje", "合计|金额", "0.00", Footer::Sum, 100)};
    for (Query q = Db::main().query(u"select ckno,ckname from store order by ckno"_s); !q.eof(); q.next()) {
        cols << ReportColumn{u"sl"_s + q.str(0), q.str(1) + u"|数量"_s, 100, {}, Footer::Sum};
        cols << ReportColumn{u"je"_s + q.str(0), q.str(1) + u"|金额"_s, 100, u"0.00"_s, Footer::Sum};
    }
    return cols;
}

RowSet brandKcfb(const ReportDef&, const ReportRequest&, const ReportProgress&)
{
    const QString method = GetParam(ParamId::CostMethod).trimmed();
    QStringList fields;
    for (const ReportColumn& c : brandColumns())
        fields << c.field;
    KeyedRows t(fields);
    auto brandRow = [&](Query& q) {
        const int r = t.row(q.str(0), "brandno");
        if (t.rows.str(r, u"brandname"_s).isEmpty())
            t.rows.setValue(r, u"brandname"_s, q.str(1));
        return r;
    };
    auto has = [&](const QString& f) { return fields.contains(f, Qt::CaseInsensitive); };

    // the stock of each brand in each warehouse, valued at the opening amounts
    for (Query q = Db::main().query(u"select b.brandno,b.brandname,ba.ckno,sum(%1) as qmsl,sum(ba.qcje) as qmje "
                                    "from (bala ba left join goods g on ba.spno=g.spno) left join brand b on g.brandno=b.brandno "
                                    "group by b.brandno,b.brandname,ba.ckno order by b.brandno,ba.ckno"_s
                                        .arg(OnHandSql(u"ba"_s)));
         !q.eof(); q.next()) {
        const int r = brandRow(q);
        const QString ck = q.str(2);
        if (has(u"sl"_s + ck)) {
            t.add(r, u"sl"_s + ck, q.num(3));
            t.add(r, u"je"_s + ck, q.num(4));
        }
        t.add(r, u"hjsl"_s, q.num(3));
        t.add(r, u"hjje"_s, q.num(4));
    }
    // the amounts of every document, by the sending and then the receiving warehouse
    for (const bool receiving : {false, true}) {
        const QString ck = receiving ? u"m.ckno2"_s : u"m.ckno1"_s;
        for (Query q = Db::main().query(u"select b.brandno,b.brandname,%1 as ckno,m.djtype,sum(d.je) as je,sum(d.cbje) as je2 "
                                        "from ((djd d left join djm m on d.pid=m.pid) left join goods g on d.spno=g.spno) "
                                        "left join brand b on g.brandno=b.brandno where 1=1%2%3 group by b.brandno,b.brandname,%1,m.djtype"_s
                                            .arg(ck, receiving ? u" and m.djtype='301'"_s : QString(), countedSql(u"m"_s)));
             !q.eof(); q.next()) {
            const DocTypeInfo* type = FindDocType(q.str(3));
            double amount = 0;
            if (RaisesStockValue(type))
                amount = q.num(4);
            else if (type && type->cost == CostRole::Issue)
                amount = -q.num(5);
            else if (type && type->cost == CostRole::Transfer)
                amount = (receiving ? 1 : -1) * (method == QLatin1String("0") ? q.num(5) : q.num(4));
            else
                continue;
            const int r = brandRow(q);
            if (has(u"je"_s + q.str(2)))
                t.add(r, u"je"_s + q.str(2), amount);
            t.add(r, u"hjje"_s, amount);
        }
    }
    return t.rows;
}

ReportDef brandKcfbDef()
{
    return {.className = u"TfrmBrandKcfb"_s, .caption = u"品牌库存分布表"_s, .queryButton = u"汇总"_s, .resultCaption = u"品牌列表"_s,
            .startDate = StartDate::None, .makeColumns = brandColumns, .compute = brandKcfb};
}

// ---- TfrmBook

double priceOf(double amount, double quantity)
{
    // halves to even, as the rounding of the balance columns has always been
    return std::nearbyint(quantity) == 0 ? 0 : amount / quantity;
}

/// A part of a date as text without leading zeros ("2025", "3", "14").
QString datePart(const QString& date, int from, int length)
{
    QStringView v = QStringView(date).mid(from, length);
    while (v.size() > 1 && v.front() == u'0')
        v = v.mid(1);
    return v.toString();
}

/// The ledger's fields, in the order of its columns (pid last, not shown), and its balances.
enum BookField { BYear, BMonth, BDay, BType, BNo, BMm, BRsl, BRprice, BRje, BCsl, BCprice, BCje, BYsl, BYprice, BYje, BPid };
enum BookBalance { BQuantity, BAmount };

/// The ledger's lines: its balance row and every movement of the goods item in the warehouse up
/// to the end date, in one statement. A movement leaves or enters through ckno1 (sending) or is a
/// transfer into the warehouse (receiving); the balance row is neither.
void ledgerRow(const Query& m, StatementTable& t)
{
    const bool sending = m.integer(2) != 0;
    const bool receivingToo = m.integer(3) != 0;
    const double sl = m.num(8);
    if (!sending && !receivingToo) {
        t.open(BQuantity, sl);
        t.open(BAmount, m.num(9));
        return;
    }
    const QString type = m.str(5);
    const DocTypeInfo* info = FindDocType(type);
    const QString date = m.str(4).left(10);
    // the sending side, then the receiving side of a transfer
    for (const bool receiving : {false, true}) {
        if (!(receiving ? receivingToo : sending))
            continue;
        const bool receipt = receiving || RaisesStockValue(info);
        // issues and transfers at cost, the others at their amount
        const double je = receiving || LeavesAtCost(info) ? m.num(10) : m.num(9);
        const int mv = t.add(date, m.integer(0), m.integer(1));
        t.set(mv, BPid, m.integer(0));
        t.set(mv, BType, DocTypeShortName(type));
        t.set(mv, BNo, m.str(6));
        t.set(mv, BMm, m.str(7));
        t.set(mv, receipt ? BRsl : BCsl, sl);
        t.set(mv, receipt ? BRje : BCje, je);
        t.set(mv, receipt ? BRprice : BCprice, priceOf(je, sl));
        t.move(mv, BQuantity, receipt ? sl : -sl);
        t.move(mv, BAmount, receipt ? je : -je);
    }
}

/// The ledger's dates as texts, and the unit price of its balances.
void ledgerDerive(StatementRow& row)
{
    if (row.kind() == StatementRowKind::Movement) {
        const QString date = row.date();
        row.set(BYear, datePart(date, 0, 4));
        row.set(BMonth, datePart(date, 5, 2));
        row.set(BDay, datePart(date, 8, 2));
    }
    if (row.has(BYsl))
        row.set(BYprice, priceOf(row.num(BYje), row.num(BYsl)));
}

ReportDef bookDef()
{
    return {
        .className = u"TfrmBook"_s, .caption = u"库存商品明细帐"_s, .queryButton = u"汇总"_s,
        .conditions = {RequiredPicker("ck", "仓库：", "请选择仓库", "错误"), RequiredPicker("spno", "商品：", "请选择商品", "错误")},
        .printLine2 = {{u"仓库："_s, u"ck"_s}, {u"    商品："_s, u"spno"_s}},
        .windowKey = u"Book"_s,
        .footer = false,
        .columns = {TextColumn("year", "年", 44), TextColumn("month", "月", 30), TextColumn("day", "日", 30),
                    TextColumn("djtype", "类型", 44), TextColumn("djno", "编号", 80), TextColumn("mm", "摘要", 160),
                    NumberColumn("rsl", "收入|数量", "0.00", Footer::None), NumberColumn("rprice", "收入|单价", "0.00", Footer::None),
                    NumberColumn("rje", "收入|金额", "0.00", Footer::None), NumberColumn("csl", "发出|数量", "0.00", Footer::None),
                    NumberColumn("cprice", "发出|单价", "0.00", Footer::None), NumberColumn("cje", "发出|金额", "0.00", Footer::None),
                    NumberColumn("ysl", "结存|数量", "0.00", Footer::None), NumberColumn("yprice", "结存|单价", "0.00", Footer::None),
                    NumberColumn("yje", "结存|金额", "0.00", Footer::None)},
        .compute = Statement({
            .fields = {u"year"_s, u"month"_s, u"day"_s, u"djtype"_s, u"djno"_s, u"mm"_s, u"rsl"_s, u"rprice"_s, u"rje"_s, u"csl"_s,
                       u"cprice"_s, u"cje"_s, u"ysl"_s, u"yprice"_s, u"yje"_s, u"pid"_s},
            .balances = {u"ysl"_s, u"yje"_s},
            .balanceDecimals = -1,
            .movements = {{
                .read = ledgerRow,
                .make = [](const ReportRequest&, Params*) {
                    return u"select 0 as pid,0 as xh,0 as sending,0 as receiving,'' as djdate,'' as djtype,'' as djno,'' as mm,"
                           "qcsl as sl,qcje as je,0 as cbje from bala where ckno=:c_ck and spno=:c_spno "
                           "union all "
                           "select m.pid,d.xh,case when m.ckno1=:c_ck then 1 else 0 end,"
                           "case when m.ckno2=:c_ck and m.djtype='301' then 1 else 0 end,m.djdate,m.djtype,m.djno,m.mm,"
                           "d.sl,d.je,d.cbje from djd d join djm m on d.pid=m.pid where d.spno=:c_spno and m.djdate<=:last "
                           "and m.djtype<>'502' and (m.ckno1=:c_ck or (m.ckno2=:c_ck and m.djtype='301'))"_s
                        + countedSql(u"m"_s);
                },
            }},
            .foldEarlier = true,
            .openingLabel = {{u"mm"_s, u"上期结转"_s}},
            .totals = {u"rsl"_s, u"rje"_s, u"csl"_s, u"cje"_s},
            .periodField = u"mm"_s,
            .derive = ledgerDerive,
        }),
    };
}

// ---- TfrmJxcSl and TfrmJxcJe

/// Where a type's quantity and amount go in the movement summaries: the period columns and the
/// sign on the opening (and the closing).
struct Kind {
    QString sl;   ///< period quantity column; empty for amount-only types
    QString je;   ///< period amount column
    int openSign; ///< effect on the opening; 0: none
};

/// The classification of a type on one side of the passes; nullptr for types that do not count.
/// A type that moves stock puts its quantity in the balance column it moves and its amount in the
/// column of the same name in "je"; the cost adjustments have amount columns of their own.
const Kind* kindOf(const DocTypeInfo* type, bool receiving)
{
    auto amountColumn = [](const char* sl) { return QString::fromLatin1(sl).replace(u"sl"_s, u"je"_s); };
    static const QHash<const DocTypeInfo*, Kind> sending = [&] {
        QHash<const DocTypeInfo*, Kind> kinds;
        for (const DocTypeInfo& t : DocTypes()) {
            if (*t.stockColumn)
                kinds.insert(&t, {QString::fromLatin1(t.stockColumn), amountColumn(t.stockColumn), t.stockSign});
            else if (t.cost == CostRole::StockAdjust)
                kinds.insert(&t, {{}, u"kccbje"_s, 1});
            else if (t.cost == CostRole::SalesAdjust)
                kinds.insert(&t, {{}, u"xscbje"_s, 0});
        }
        return kinds;
    }();
    static const QHash<const DocTypeInfo*, Kind> incoming = [&] {
        QHash<const DocTypeInfo*, Kind> kinds;
        for (const DocTypeInfo& t : DocTypes())
            if (*t.stockColumn2)
                kinds.insert(&t, {QString::fromLatin1(t.stockColumn2), amountColumn(t.stockColumn2), -t.stockSign});
        return kinds;
    }();
    const auto& kinds = receiving ? incoming : sending;
    auto it = kinds.constFind(type);
    return it == kinds.constEnd() ? nullptr : &it.value();
}

/// What one run of a movement summary reads once: the settings that price its lines, and the
/// positions of each kind's columns.
struct MovementRun {
    bool amounts = false;
    int method = 0;
    bool atDiscount = false;
    QHash<const Kind*, std::pair<int, int>> columns;
};

/// The amount a type is counted at in the cost summary (columns je, zhje and cbje of the row).
double amountOf(const DocTypeInfo* type, const Query& q, const MovementRun& run)
{
    // under the batch method at the cost the costing wrote, but the cost adjustments, which get
    // none, at their amount
    const bool adjustment = type->cost == CostRole::StockAdjust || type->cost == CostRole::SalesAdjust;
    if (LeavesAtCost(type) || (run.method == CostBatch && !adjustment))
        return q.num(5);
    // purchases (not other receipts) at the discounted amount when parameter 20 says so
    if (run.atDiscount && type->party == Party::Seller && type->cost == CostRole::Receipt)
        return q.num(7);
    return q.num(6);
}

/// The condition of the brand, on goods g joined only for it.
QString brandFilter(const ReportRequest& req, Params* p)
{
    if (!req.inForce(u"brand"_s))
        return {};
    p->insert(u"brand"_s, req.code(u"brand"_s));
    return u" and g.brandno=:brand"_s;
}

QString goodsJoin(const QString& brand, const char* alias)
{
    return brand.isEmpty() ? QString() : u" left join goods g on %1.spno=g.spno"_s.arg(QLatin1String(alias));
}

/// The warehouses chosen, as " and column in (…)"; empty when none is.
QString warehouseFilter(const ReportRequest& req, const QString& column, Params* p)
{
    const QStringList cks = req.inForce(u"ck"_s) ? req.codes(u"ck"_s) : QStringList();
    return cks.isEmpty() ? QString() : u" and "_s + column + u" in "_s + InList(u"ck"_s, cks, p);
}

/// The rows of a movement summary: the opening from the balances; the documents before the start
/// (period 0) and within the range (period 1), on the sending and on the receiving side of
/// transfers, grouped by goods and type in one statement; the goods texts; then the closing.
GroupedSums movementSums(bool amounts)
{
    QStringList fields{u"spno"_s, u"spname"_s, u"spmodal"_s, u"spdw"_s, u"qcsl"_s};
    if (amounts)
        fields << u"qcje"_s << u"grsl"_s << u"grje"_s << u"fgsl"_s << u"fgje"_s << u"zrsl"_s << u"zrje"_s << u"pdsl"_s << u"pdje"_s
               << u"xssl"_s << u"xsje"_s << u"fxsl"_s << u"fxje"_s << u"lssl"_s << u"lsje"_s << u"zcsl"_s << u"zcje"_s << u"kccbje"_s
               << u"xscbje"_s << u"qmsl"_s << u"qmje"_s << u"qmprice"_s << u"zxsje"_s;
    else
        fields << u"grsl"_s << u"fgsl"_s << u"zrsl"_s << u"pdsl"_s << u"xssl"_s << u"fxsl"_s << u"lssl"_s << u"zcsl"_s << u"qmsl"_s;
    auto run = std::make_shared<MovementRun>();
    run->amounts = amounts;
    SumSource opening{.make = [](const ReportRequest& req, Params* p) {
        const QString brand = brandFilter(req, p);
        return u"select b.spno,sum(b.qcsl) as qcsl,sum(b.qcje) as qcje from bala b"_s + goodsJoin(brand, "b") + u" where 1=1"_s + brand
            + warehouseFilter(req, u"b.ckno"_s, p) + u" group by b.spno order by b.spno"_s;
    }};
    SumSource movements{
        .route =
            [run](const Query& q, SumRow& row) {
                const bool receiving = q.integer(0) == 1;
                const int when = int(q.integer(1));
                const DocTypeInfo* type = FindDocType(q.str(3));
                const Kind* k = kindOf(type, receiving);
                if (!k || when == 2)
                    return;
                auto kc = run->columns.find(k);
                if (kc == run->columns.end())
                    kc = run->columns.insert(k, {row.position(k->sl), run->amounts ? row.position(k->je) : -1});
                const auto [slCol, jeCol] = kc.value();
                const double sl = q.num(4);
                const double je = run->amounts ? amountOf(type, q, *run) : 0;
                if (when == 0) {
                    if (slCol >= 0)
                        row.add(u"qcsl"_s, k->openSign * sl);
                    if (run->amounts)
                        row.add(u"qcje"_s, k->openSign * je);
                } else {
                    row.add(slCol, sl);
                    row.add(jeCol, je);
                }
            },
        .make =
            [run](const ReportRequest& req, Params* p) {
                run->method = SystemParams.CostMethod;
                run->atDiscount = run->amounts && GetParam(ParamId::CostAtDiscount).trimmed() == QLatin1String("1");
                run->columns.clear();
                const QString brand = brandFilter(req, p);
                const QString period = u"case when m.djdate<:sdt then 0 when m.djdate<=:edt then 1 else 2 end"_s;
                auto side = [&](bool receiving) {
                    return u"select %1 as side,%2 as period,d.spno,m.djtype,sum(d.sl) as sl,sum(d.cbje) as cbje,sum(d.je) as je,"
                           "sum(d.zhje) as zhje from djd d left join djm m on d.pid=m.pid"_s.arg(receiving ? 1 : 0).arg(period)
                        + goodsJoin(brand, "d") + u" where m.djdate<=:last"_s + (receiving ? u" and m.djtype='301'"_s : QString()) + brand
                        + countedSql(u"m"_s)
                        + warehouseFilter(req, receiving ? u"m.ckno2"_s : u"m.ckno1"_s, p)
                        // by position: the period is one expression with its own bound values
                        + u" group by 2,3,4"_s;
                };
                return side(false) + u" union all "_s + side(true) + u" order by 2,1,3,4"_s;
            }};
    SumSource texts{.addsRows = false, .make = [](const ReportRequest& req, Params* p) {
                        return u"select spno,spname,spmodal,spdw from goods g where 1=1"_s + brandFilter(req, p);
                    }};
    return {
        .fields = fields,
        .numbers = fields.mid(4),
        .key = {u"spno"_s},
        .sources = {opening, movements, texts},
        .derive =
            [amounts](SumRow& row) {
                // the closing: the opening and every movement with the sign it has on the stock, in
                // quantities and in amounts (the fields of the quantities' names in "je")
                static const QHash<const char*, std::pair<QString, QString>> names = [] {
                    QHash<const char*, std::pair<QString, QString>> n;
                    for (const OnHandTerm& t : OnHandTerms())
                        n.insert(t.column, {QString::fromLatin1(t.column), QString::fromLatin1(t.column).replace(u"sl"_s, u"je"_s)});
                    return n;
                }();
                const double q = OnHand([&](const OnHandTerm& t) { return row.num(names.value(t.column).first); });
                row.set(u"qmsl"_s, RoundAmount(q, 2));
                if (!amounts)
                    return;
                const double a = OnHand([&](const OnHandTerm& t) { return row.num(names.value(t.column).second); }) + row.num(u"kccbje"_s);
                row.set(u"qmje"_s, RoundAmount(a, 2));
                row.set(u"qmprice"_s, q <= 0.001 ? 0.0 : RoundAmount(a / q, 2));
                row.set(u"zxsje"_s, row.num(u"xsje"_s) + row.num(u"xscbje"_s));
            },
    };
}

QList<ConditionDef> movementConditions()
{
    return {PickerBox("brand", "品 牌"), MultiPickerBox("ck", "仓 库")};
}

ReportDef jxcSl()
{
    QList<ReportColumn> columns{TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 160),
                                TextColumn("spmodal", "商品型号", 120), TextColumn("spdw", "商品单位", 70, Footer::Caption)};
    const char* const q[][2] = {{"qcsl", "期初"}, {"grsl", "购入"}, {"fgsl", "非购"}, {"zrsl", "转入"}, {"pdsl", "盘点"},
                                {"xssl", "销售"}, {"fxsl", "非销"}, {"lssl", "零售"}, {"zcsl", "转出"}, {"qmsl", "期末"}};
    for (const auto& c : q)
        columns << ReportColumn{QString::fromLatin1(c[0]), u"数        量|"_s + QString::fromUtf8(c[1]), 70, {},
                                QLatin1String(c[0]) == QLatin1String("lssl") ? Footer::None : Footer::Sum};
    return {.className = u"TfrmJxcSl"_s, .caption = u"商品进销存汇总表"_s, .queryButton = u"汇总"_s, .resultCaption = u"汇总结果"_s,
            .conditions = movementConditions(),
            .printLine2 = {{u"品牌："_s, u"brand"_s}, {u"    仓库："_s, u"ck"_s}},
            .sortable = true, .fitToWidth = false,
            .columns = columns,
            .compute = Grouped(movementSums(false))};
}

ReportDef jxcJe()
{
    QList<ReportColumn> columns{TextColumn("spno", "商品编码"), TextColumn("spname", "商品名称", 160),
                                TextColumn("spmodal", "商品型号", 120), TextColumn("spdw", "商品单位", 70, Footer::Caption)};
    const char* const pairs[][3] = {{"qcsl", "qcje", "期  初"}, {"grsl", "grje", "购  入"}, {"fgsl", "fgje", "非  购"},
                                    {"zrsl", "zrje", "转  入"}, {"pdsl", "pdje", "盘  点"}, {"xssl", "xsje", "销  售"},
                                    {"fxsl", "fxje", "非  销"}, {"lssl", "lsje", "零  售"}, {"zcsl", "zcje", "转  出"}};
    for (const auto& c : pairs) {
        const bool retail = QLatin1String(c[0]) == QLatin1String("lssl");
        const Footer f = retail ? Footer::None : Footer::Sum;
        columns << ReportColumn{QString::fromLatin1(c[0]), QString::fromUtf8(c[2]) + u"|数量"_s, 70, retail ? u"0.00"_s : QString(), f};
        columns << ReportColumn{QString::fromLatin1(c[1]), QString::fromUtf8(c[2]) + u"|金额"_s, 90, u"0.00"_s, f};
    }
    columns << NumberColumn("kccbje", "库存成本调整", "0.00", Footer::Sum, 90) << NumberColumn("xscbje", "销售成本调整", "0.00", Footer::Sum, 90)
            << NumberColumn("zxsje", "销售成本", "0.00", Footer::Sum, 90) << NumberColumn("qmsl", "期  末|数量", "", Footer::Sum, 70)
            << NumberColumn("qmprice", "期  末|单价", "0.00", Footer::None, 80) << NumberColumn("qmje", "期  末|金额", "0.00", Footer::Sum, 90);
    return {.className = u"TfrmJxcJe"_s, .caption = u"商品进销存成本汇总表"_s, .queryButton = u"汇总"_s, .resultCaption = u"汇总结果"_s,
            .conditions = movementConditions(),
            .printLine2 = {{u"品牌："_s, u"brand"_s}, {u"    仓库："_s, u"ck"_s}},
            .windowKey = u"JxcJe"_s,
            .sortable = true, .fitToWidth = false,
            .columns = columns,
            .compute = Grouped(movementSums(true))};
}

/// A cost adjustment made from the cost summary: over all warehouses it names none, so it is not
/// required to name one.
class SummaryCostAdjust : public CostAdjustDocument {
public:
    using CostAdjustDocument::CostAdjustDocument;

protected:
    QList<QPair<QString, QString>> requiredFields() const override { return {}; }
};

} // namespace

void RegisterStockReports()
{
    AddReport(kcfb());
    AddReport(brandKcfbDef());
    AddReport(bookDef());
    AddReport(jxcSl());
    AddReport(jxcJe());
}

RowSet KcfbWarehouses(const QString& spno)
{
    RowSet rows;
    rows.load(Db::main(), QStringLiteral("select s.ckno,s.ckname,%1 as qmsl from bala b,store s where b.ckno=s.ckno and b.spno=:sp order by s.ckno")
                        .arg(OnHandSql(QStringLiteral("b"))),
              {{QStringLiteral("sp"), spno}});
    return rows;
}

QList<CostAdjustRow> CostAdjustCandidates(const RowSet& s)
{
    QList<CostAdjustRow> out;
    for (int r = 0; r < s.rowCount(); ++r) {
        const double qmje = s.num(r, QStringLiteral("qmje"));
        if (s.num(r, QStringLiteral("qmsl")) == 0 && std::abs(qmje) > 0.0001)
            out << CostAdjustRow{s.str(r, QStringLiteral("spno")), s.str(r, QStringLiteral("spname")), s.str(r, QStringLiteral("spmodal")), -qmje};
    }
    return out;
}

namespace {

/// Each row's amount by warehouse, for a summary over several warehouses: every warehouse takes its
/// own leftover value of the goods item at the date (minus its closing amount in the cost summary
/// over that warehouse alone), and the warehouse with the largest share (the first when none has
/// one) the difference to the row's amount, so that the shares add up to it to the cent.
QList<QList<double>> warehouseShares(const QDate& date, const QStringList& cks, const QList<CostAdjustRow>& rows)
{
    static const ReportDef summary = jxcJe();
    QList<QHash<QString, double>> closing;
    for (const QString& ck : cks) {
        ReportRequest r;
        r.from = r.to = date;
        r.values.insert(u"ck"_s, {ck, ck});
        const RowSet s = summary.compute(summary, r, {});
        QHash<QString, double>& byGoods = closing.emplace_back();
        for (int i = 0; i < s.rowCount(); ++i)
            byGoods.insert(s.str(i, u"spno"_s), s.num(i, u"qmje"_s));
    }
    QList<QList<double>> shares;
    for (const CostAdjustRow& row : rows) {
        QList<double>& share = shares.emplace_back();
        double sum = 0;
        int largest = 0;
        for (qsizetype w = 0; w < cks.size(); ++w) {
            share << RoundAmount(-closing[w].value(row.spno), 2);
            sum += share.last();
            if (std::abs(share.last()) > std::abs(share[largest]))
                largest = int(w);
        }
        share[largest] = RoundAmount(share[largest] + RoundAmount(row.je, 2) - sum, 2);
    }
    return shares;
}

} // namespace

ActionOutcome CreateCostAdjustments(const QDate& date, const QString& ckno, const QList<CostAdjustRow>& rows)
{
    if (rows.isEmpty())
        return ActionOutcome::Refused;
    try {
        Transaction tx(Db::main());
        // one stock and one sales cost adjustment per warehouse of the summary (none when it ran
        // over all), each with the warehouse's share, so that maintenance and the summary over
        // any of those warehouses find every adjustment under a warehouse of its own
        QStringList cks = ckno.split(u',', Qt::SkipEmptyParts);
        for (QString& c : cks)
            c = c.trimmed();
        if (cks.isEmpty())
            cks << QString();
        QList<QList<double>> shares;
        if (cks.size() > 1)
            shares = warehouseShares(date, cks, rows);
        for (qsizetype w = 0; w < cks.size(); ++w) {
            QList<int> lines;
            for (int i = 0; i < rows.size(); ++i)
                if (RoundAmount(shares.isEmpty() ? rows[i].je : shares[i][w], 2) != 0)
                    lines << i;
            if (lines.isEmpty())
                continue;
            for (const QString type : {u"501"_s, u"502"_s}) {
                const double sign = type == QLatin1String("501") ? 1 : -1;
                SummaryCostAdjust doc(type);
                doc.add();
                doc.setField(u"djdate"_s, date);
                doc.setField(u"ckno1"_s, cks[w]);
                for (int i : lines) {
                    const int line = i == lines.first() ? 0 : doc.appendLine();
                    const double je = shares.isEmpty() ? rows[i].je : shares[i][w];
                    if (line < 0 || !doc.chooseGoods(line, rows[i].spno, rows[i].spname, rows[i].spmodal, {})
                        || !doc.setLineValue(line, u"je"_s, RoundAmount(sign * je, 2)))
                        return ActionOutcome::Refused;
                }
                if (!doc.save())
                    return ActionOutcome::Refused;
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        Prompt::current().error(e.message(), u"提示"_s);
        return ActionOutcome::Failed;
    }
    return ActionOutcome::Done;
}

} // namespace zova::reports
