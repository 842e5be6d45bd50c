#include "reports/stockreports.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "documents/costadjustdocument.h"
#include "engine/stock.h"
#include "reports/reportdef.h"

#include <QHash>
#include <array>
#include <cmath>
#include <vector>

namespace zova::reports {

namespace {

QString onHand(const QString& alias) { return OnHandSql(alias); }

ReportColumn text(const char* field, const char* title, int width = 100, Footer footer = Footer::None)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, {}, footer};
}
ReportColumn number(const char* field, const char* title, const char* format = "", Footer footer = Footer::Sum, int width = 80)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, QString::fromLatin1(format), footer};
}

ConditionDef picker(const char* name, const char* label, const char* column = "")
{
    return {QString::fromLatin1(name), CondKind::Picker, QString::fromUtf8(label), QString::fromLatin1(column)};
}

/// A list of bound codes for "in": text "(:p0,:p1)" with its values.
QString inList(const QString& prefix, const QStringList& codes, Params* params)
{
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i) {
        marks << QStringLiteral(":%1%2").arg(prefix).arg(i);
        params->insert(prefix + QString::number(i), codes[i]);
    }
    return u'(' + marks.join(u',') + u')';
}

/// A result row per key, in the order the keys were first met.
class KeyedRows {
public:
    explicit KeyedRows(const QStringList& fields) : rows(fields) {}
    int row(const QString& key, const char* keyField)
    {
        auto it = index.constFind(key);
        if (it != index.constEnd())
            return it.value();
        const int r = rows.append();
        rows.setValue(r, QString::fromLatin1(keyField), key);
        index.insert(key, r);
        return r;
    }
    void add(int r, const QString& field, double v) { rows.setValue(r, field, rows.num(r, field) + v); }
    RowSet rows;
    QHash<QString, int> index;
};

/// The head of a member: class, caption, query button and result caption.
ReportDef member(const char* className, const char* caption, const char* queryButton, const char* resultCaption)
{
    ReportDef d;
    d.className = QString::fromLatin1(className);
    d.caption = QString::fromUtf8(caption);
    d.queryButton = QString::fromUtf8(queryButton);
    d.resultCaption = QString::fromUtf8(resultCaption);
    return d;
}

// ---- TfrmKcfb

ReportDef kcfb()
{
    ReportDef d = member("TfrmKcfb", "商品库存分布表", "查询", "商品列表");
    d.startDate = StartDate::None;
    d.conditions = {picker("seller", "厂 商", "g.sellerno"), picker("brand", "品 牌", "g.brandno"),
                    {QStringLiteral("spno"), CondKind::Text, QStringLiteral("商品编码"), QStringLiteral("g.spno")},
                    {QStringLiteral("spname"), CondKind::Text, QStringLiteral("商品名称"), QStringLiteral("g.spname"), CondMatch::Prefix},
                    {QStringLiteral("spmodal"), CondKind::Text, QStringLiteral("商品型号"), QStringLiteral("g.spmodal"), CondMatch::Prefix}};
    d.hasPrint = false;
    d.hasMenu = false;
    d.footer = false;
    d.columns = {text("spno", "商品编码"), text("spname", "商品名称", 160), text("spmodal", "商品型号", 120),
                 text("spdw", "商品单位", 70), number("qmsl", "当前库存", "", Footer::None)};
    d.baseSql = QStringLiteral("select g.spno,g.spname,g.spmodal,g.spdw,sum(%1) as qmsl from bala b,goods g where b.spno=g.spno")
                    .arg(onHand(QStringLiteral("b")));
    d.groupOrder = QStringLiteral(" group by g.spno,g.spname,g.spmodal,g.spdw order by g.spno");
    return d;
}

// ---- TfrmBrandKcfb

QList<ReportColumn> brandColumns()
{
    QList<ReportColumn> cols{text("brandno", "品牌编码"), text("brandname", "品牌名称", 200, Footer::Caption),
                             number("hjsl", "合计|数量", "", Footer::Sum, 100), number("hjje", "合计|金额", "0.00", Footer::Sum, 100)};
    for (Query q = Db::main().query(QStringLiteral("select ckno,ckname from store order by ckno")); !q.eof(); q.next()) {
        cols << ReportColumn{QStringLiteral("sl") + q.str(0), q.str(1) + QStringLiteral("|数量"), 100, {}, Footer::Sum};
        cols << ReportColumn{QStringLiteral("je") + q.str(0), q.str(1) + QStringLiteral("|金额"), 100, QStringLiteral("0.00"), Footer::Sum};
    }
    return cols;
}

RowSet brandKcfb(const ReportRequest&, const ReportProgress&)
{
    const QString method = GetParam(ParamId::CostMethod).trimmed();
    QStringList fields;
    for (const ReportColumn& c : brandColumns())
        fields << c.field;
    KeyedRows t(fields);
    auto brandRow = [&](Query& q) {
        const int r = t.row(q.str(0), "brandno");
        if (t.rows.str(r, QStringLiteral("brandname")).isEmpty())
            t.rows.setValue(r, QStringLiteral("brandname"), q.str(1));
        return r;
    };
    auto has = [&](const QString& f) { return fields.contains(f, Qt::CaseInsensitive); };

    // the stock of each brand in each warehouse, valued at the opening amounts
    for (Query q = Db::main().query(QStringLiteral("select b.brandno,b.brandname,ba.ckno,sum(%1) as qmsl,sum(ba.qcje) as qmje "
                                             "from (bala ba left join goods g on ba.spno=g.spno) left join brand b on g.brandno=b.brandno "
                                             "group by b.brandno,b.brandname,ba.ckno order by b.brandno,ba.ckno")
                                  .arg(onHand(QStringLiteral("ba"))));
         !q.eof(); q.next()) {
        const int r = brandRow(q);
        const QString ck = q.str(2);
        if (has(QStringLiteral("sl") + ck)) {
            t.add(r, QStringLiteral("sl") + ck, q.num(3));
            t.add(r, QStringLiteral("je") + ck, q.num(4));
        }
        t.add(r, QStringLiteral("hjsl"), q.num(3));
        t.add(r, QStringLiteral("hjje"), q.num(4));
    }
    // the amounts of every document, by the sending and then the receiving warehouse
    for (const bool receiving : {false, true}) {
        const QString ck = receiving ? QStringLiteral("m.ckno2") : QStringLiteral("m.ckno1");
        for (Query q = Db::main().query(QStringLiteral("select b.brandno,b.brandname,%1 as ckno,m.djtype,sum(d.je) as je,sum(d.cbje) as je2 "
                                                 "from ((djd d left join djm m on d.pid=m.pid) left join goods g on d.spno=g.spno) "
                                                 "left join brand b on g.brandno=b.brandno%2 group by b.brandno,b.brandname,%1,m.djtype")
                                      .arg(ck, receiving ? QStringLiteral(" where m.djtype='301'") : QString()));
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
            if (has(QStringLiteral("je") + q.str(2)))
                t.add(r, QStringLiteral("je") + q.str(2), amount);
            t.add(r, QStringLiteral("hjje"), amount);
        }
    }
    return t.rows;
}

ReportDef brandKcfbDef()
{
    ReportDef d = member("TfrmBrandKcfb", "品牌库存分布表", "汇总", "品牌列表");
    d.startDate = StartDate::None;
    d.makeColumns = brandColumns;
    d.compute = brandKcfb;
    return d;
}

// ---- TfrmBook

double priceOf(double amount, double quantity)
{
    // halves to even, as the rounding of the balance columns has always been
    return std::nearbyint(quantity) == 0 ? 0 : amount / quantity;
}

/// One line of the ledger's goods item moving in or out of its warehouse.
struct Movement {
    qint64 pid = 0, xh = 0;
    QString date; ///< "yyyy-MM-dd"
    QString djtype, djno, mm;
    double sl = 0, je = 0;
    bool receipt = false;
    /// A part of the date as text without leading zeros ("2025", "3", "14").
    QString partText(int from, int length) const
    {
        QStringView v = QStringView(date).mid(from, length);
        while (v.size() > 1 && v.front() == u'0')
            v = v.mid(1);
        return v.toString();
    }
};

/// The ledger's fields, in the order of its columns (pid last, not shown).
enum BookField { BYear, BMonth, BDay, BType, BNo, BMm, BRsl, BRprice, BRje, BCsl, BCprice, BCje, BYsl, BYprice, BYje, BPid };

RowSet book(const ReportRequest& req, const ReportProgress&)
{
    RowSet out(QStringList{"year", "month", "day", "djtype", "djno", "mm", "rsl", "rprice", "rje",
                           "csl", "cprice", "cje", "ysl", "yprice", "yje", "pid"});
    const QString ck = req.code(QStringLiteral("ck"));
    const QString sp = req.code(QStringLiteral("spno"));
    // the opening balance and every movement of the goods item in the warehouse up to the end
    // date, in one statement: the balance row and the movements before the start date make the
    // carried-forward balance, the others the rows of the period. A movement leaves or enters
    // through ckno1 (sending) or is a transfer into the warehouse (receiving); the balance row is
    // neither.
    double q = 0, a = 0;
    QList<Movement> moves;
    Query m = Db::main().query(QStringLiteral("select 0 as pid,0 as xh,0 as sending,0 as receiving,'' as djdate,'' as djtype,"
                                              "'' as djno,'' as mm,qcsl as sl,qcje as je,0 as cbje from bala where ckno=:ck and spno=:sp "
                                              "union all "
                                              "select m.pid,d.xh,case when m.ckno1=:ck then 1 else 0 end,"
                                              "case when m.ckno2=:ck and m.djtype='301' then 1 else 0 end,m.djdate,m.djtype,m.djno,m.mm,"
                                              "d.sl,d.je,d.cbje from djd d join djm m on d.pid=m.pid where d.spno=:sp and m.djdate<=:last "
                                              "and m.djtype<>'502' and (m.ckno1=:ck or (m.ckno2=:ck and m.djtype='301'))"),
                               {{QStringLiteral("sp"), sp}, {QStringLiteral("ck"), ck}, {QStringLiteral("last"), std::max(req.from, req.to)}});
    const QString start = DateText(req.from);
    const QString end = DateText(req.to);
    for (; !m.eof(); m.next()) {
        const bool sending = m.integer(2) != 0;
        const bool receivingToo = m.integer(3) != 0;
        const double sl = m.num(8);
        if (!sending && !receivingToo) {
            q += sl;
            a += m.num(9);
            continue;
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
            if (date < start) {
                q += receipt ? sl : -sl;
                a += receipt ? je : -je;
                continue;
            }
            if (date > end)
                continue;
            moves << Movement{m.integer(0), m.integer(1), date, type, m.str(6), m.str(7), sl, je, receipt};
        }
    }
    auto setBalance = [&](int row) {
        out.setValue(row, BYsl, q);
        out.setValue(row, BYje, a);
        out.setValue(row, BYprice, priceOf(a, q));
    };
    setBalance(out.append());
    out.setValue(0, BMm, QStringLiteral("上期结转"));

    std::stable_sort(moves.begin(), moves.end(), [](const Movement& x, const Movement& y) {
        if (x.date != y.date)
            return x.date < y.date;
        if (x.pid != y.pid)
            return x.pid < y.pid;
        return x.xh < y.xh;
    });

    double month[4] = {0, 0, 0, 0}; // received quantity, amount, issued quantity, amount
    double year[4] = {0, 0, 0, 0};
    const QString monthCaption = QStringLiteral("本月合计");
    const QString yearCaption = QStringLiteral("本年合计");
    auto totalRow = [&](const QString& caption, const double* t) {
        const int r = out.append();
        out.setValue(r, BMm, caption);
        out.setValue(r, BRsl, t[0]);
        out.setValue(r, BRje, t[1]);
        out.setValue(r, BCsl, t[2]);
        out.setValue(r, BCje, t[3]);
        setBalance(r);
    };
    QHash<QString, QString> typeNames;
    for (int i = 0; i < moves.size(); ++i) {
        const Movement& mv = moves[i];
        const bool last = i + 1 == moves.size();
        const bool closesYear = last || QStringView(moves[i + 1].date).left(4) != QStringView(mv.date).left(4);
        const bool closesMonth = closesYear || QStringView(moves[i + 1].date).mid(5, 2) != QStringView(mv.date).mid(5, 2);
        const int r = out.append();
        auto name = typeNames.find(mv.djtype);
        if (name == typeNames.end())
            name = typeNames.insert(mv.djtype, DocTypeShortName(mv.djtype));
        out.setValue(r, BPid, mv.pid);
        out.setValue(r, BYear, mv.partText(0, 4));
        out.setValue(r, BMonth, mv.partText(5, 2));
        out.setValue(r, BDay, mv.partText(8, 2));
        out.setValue(r, BType, name.value());
        out.setValue(r, BNo, mv.djno);
        out.setValue(r, BMm, mv.mm);
        out.setValue(r, mv.receipt ? BRsl : BCsl, mv.sl);
        out.setValue(r, mv.receipt ? BRje : BCje, mv.je);
        out.setValue(r, mv.receipt ? BRprice : BCprice, priceOf(mv.je, mv.sl));
        const int k = mv.receipt ? 0 : 2;
        const int sign = mv.receipt ? 1 : -1;
        q += sign * mv.sl;
        a += sign * mv.je;
        month[k] += mv.sl;
        month[k + 1] += mv.je;
        year[k] += mv.sl;
        year[k + 1] += mv.je;
        if (!closesMonth)
            continue;
        setBalance(r);
        totalRow(monthCaption, month);
        std::fill(std::begin(month), std::end(month), 0.0);
        totalRow(yearCaption, year);
        if (closesYear)
            std::fill(std::begin(year), std::end(year), 0.0);
    }
    return out;
}

ReportDef bookDef()
{
    ReportDef d = member("TfrmBook", "库存商品明细帐", "汇总", "查询结果");
    d.conditions = {{QStringLiteral("ck"), CondKind::Picker, QStringLiteral("仓库："), {}, CondMatch::Equal,
                     QStringLiteral("请选择仓库"), QStringLiteral("错误")},
                    {QStringLiteral("spno"), CondKind::Picker, QStringLiteral("商品："), {}, CondMatch::Equal,
                     QStringLiteral("请选择商品"), QStringLiteral("错误")}};
    d.printLine2 = {{QStringLiteral("仓库："), QStringLiteral("ck")}, {QStringLiteral("    商品："), QStringLiteral("spno")}};
    d.windowKey = QStringLiteral("Book");
    d.footer = false;
    d.columns = {text("year", "年", 44),       text("month", "月", 30),         text("day", "日", 30),
                 text("djtype", "类型", 44),   text("djno", "编号", 80),        text("mm", "摘要", 160),
                 number("rsl", "收入|数量", "0.00", Footer::None), number("rprice", "收入|单价", "0.00", Footer::None),
                 number("rje", "收入|金额", "0.00", Footer::None), number("csl", "发出|数量", "0.00", Footer::None),
                 number("cprice", "发出|单价", "0.00", Footer::None), number("cje", "发出|金额", "0.00", Footer::None),
                 number("ysl", "结存|数量", "0.00", Footer::None), number("yprice", "结存|单价", "0.00", Footer::None),
                 number("yje", "结存|金额", "0.00", Footer::None)};
    d.compute = book;
    return d;
}

// ---- TfrmJxcSl and TfrmJxcJe

/// Where a type's quantity and amount go: the period columns, the sign on the opening, and
/// whether it moves the quantity at all.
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
    auto amountColumn = [](const char* sl) { return QString::fromLatin1(sl).replace(QLatin1String("sl"), QLatin1String("je")); };
    static const QHash<const DocTypeInfo*, Kind> sending = [&] {
        QHash<const DocTypeInfo*, Kind> kinds;
        for (const DocTypeInfo& t : DocTypes()) {
            if (*t.stockColumn)
                kinds.insert(&t, {QString::fromLatin1(t.stockColumn), amountColumn(t.stockColumn), t.stockSign});
            else if (t.cost == CostRole::StockAdjust)
                kinds.insert(&t, {{}, QStringLiteral("kccbje"), 1});
            else if (t.cost == CostRole::SalesAdjust)
                kinds.insert(&t, {{}, QStringLiteral("xscbje"), 0});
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

/// The amount a type is counted at in the cost summary (je, zhje and cbje at those positions).
double amountOf(const DocTypeInfo* type, const Query& q, int method, bool atDiscount, int je, int zhje, int cbje)
{
    if (LeavesAtCost(type) || method == CostBatch)
        return q.num(cbje);
    // purchases (not other receipts) at the discounted amount when parameter 20 says so
    if (atDiscount && type->party == Party::Seller && type->cost == CostRole::Receipt)
        return q.num(zhje);
    return q.num(je);
}

RowSet movementSummary(const ReportRequest& req, const ReportProgress& progress, bool amounts)
{
    QStringList fields{"spno", "spname", "spmodal", "spdw", "qcsl"};
    if (amounts)
        fields << "qcje" << "grsl" << "grje" << "fgsl" << "fgje" << "zrsl" << "zrje" << "pdsl" << "pdje" << "xssl" << "xsje"
               << "fxsl" << "fxje" << "lssl" << "lsje" << "zcsl" << "zcje" << "kccbje" << "xscbje" << "qmsl" << "qmje"
               << "qmprice" << "zxsje";
    else
        fields << "grsl" << "fgsl" << "zrsl" << "pdsl" << "xssl" << "fxsl" << "lssl" << "zcsl" << "qmsl";
    const int width = int(fields.size());
    auto col = [&](QAnyStringView f) { return int(fields.indexOf(f.toString())); };

    // the figures of each goods item by field position, every number starting at 0, in the order
    // the goods were first met; the rows of the result are made from them at the end
    QStringList goodsOrder;
    QHash<QString, int> goodsRow;
    std::vector<double> figures;
    auto rowOf = [&](const QString& spno) {
        auto it = goodsRow.constFind(spno);
        if (it != goodsRow.constEnd())
            return it.value();
        const int r = int(goodsOrder.size());
        goodsOrder << spno;
        goodsRow.insert(spno, r);
        figures.resize(figures.size() + size_t(width), 0.0);
        return r;
    };
    auto at = [&](int r, int c) -> double& { return figures[size_t(r) * size_t(width) + size_t(c)]; };

    Params p{{QStringLiteral("sdt"), req.from}, {QStringLiteral("edt"), req.to}};
    QString brand;
    if (req.inForce(QStringLiteral("brand"))) {
        brand = QStringLiteral(" and g.brandno=:brand");
        p.insert(QStringLiteral("brand"), req.code(QStringLiteral("brand")));
    }
    // the goods are joined only to filter by brand
    auto goodsJoin = [&](const char* alias) {
        return brand.isEmpty() ? QString() : QStringLiteral(" left join goods g on %1.spno=g.spno").arg(QLatin1String(alias));
    };
    const QStringList cks = req.inForce(QStringLiteral("ck")) ? req.codes(QStringLiteral("ck")) : QStringList();
    const QString ckList = cks.isEmpty() ? QString() : inList(QStringLiteral("ck"), cks, &p);

    // the opening from the balances
    const int qcsl = col("qcsl"), qcje = col("qcje");
    const QString opening = QStringLiteral("select b.spno,sum(b.qcsl) as sl,sum(b.qcje) as je from bala b") + goodsJoin("b")
                            + QStringLiteral(" where 1=1") + brand + (cks.isEmpty() ? QString() : QStringLiteral(" and b.ckno in ") + ckList)
                            + QStringLiteral(" group by b.spno order by b.spno");
    for (Query q = Db::main().query(opening, p); !q.eof(); q.next()) {
        const int r = rowOf(q.str(0));
        at(r, qcsl) += q.num(1);
        if (amounts)
            at(r, qcje) += q.num(2);
    }

    // the documents before the start (period 0) and within the range (period 1), on the sending
    // and on the receiving side of transfers, grouped by goods and type in one statement
    const int method = SystemParams.CostMethod;
    const bool atDiscount = amounts && GetParam(ParamId::CostAtDiscount).trimmed() == QLatin1String("1");
    p.insert(QStringLiteral("last"), std::max(req.from, req.to));
    const QString period = QStringLiteral("case when m.djdate<:sdt then 0 when m.djdate<=:edt then 1 else 2 end");
    auto side = [&](bool receiving) {
        return QStringLiteral("select %1 as side,%2 as period,d.spno,m.djtype,sum(d.sl) as sl,sum(d.cbje) as cbje,sum(d.je) as je,"
                              "sum(d.zhje) as zhje from djd d left join djm m on d.pid=m.pid")
                   .arg(receiving ? 1 : 0)
                   .arg(period)
               + goodsJoin("d") + QStringLiteral(" where m.djdate<=:last")
               + (receiving ? QStringLiteral(" and m.djtype='301'") : QString()) + brand
               + (cks.isEmpty() ? QString() : (receiving ? QStringLiteral(" and m.ckno2 in ") : QStringLiteral(" and m.ckno1 in ")) + ckList)
               // by position: the period is one expression with its own bound values
               + QStringLiteral(" group by 2,3,4");
    };
    // the columns of each kind of movement, worked out once
    QHash<const Kind*, std::pair<int, int>> kindColumns;
    for (Query q = Db::main().query(side(false) + QStringLiteral(" union all ") + side(true) + QStringLiteral(" order by 2,1,3,4"), p); !q.eof(); q.next()) {
        const bool receiving = q.integer(0) == 1;
        const int when = int(q.integer(1));
        const DocTypeInfo* type = FindDocType(q.str(3));
        const Kind* k = kindOf(type, receiving);
        if (!k || when == 2)
            continue;
        auto kc = kindColumns.find(k);
        if (kc == kindColumns.end())
            kc = kindColumns.insert(k, {k->sl.isEmpty() ? -1 : col(k->sl), amounts ? col(k->je) : -1});
        const auto [slCol, jeCol] = kc.value();
        const int r = rowOf(q.str(2));
        const double sl = q.num(4);
        const double je = amounts ? amountOf(type, q, method, atDiscount, 6, 7, 5) : 0;
        if (when == 0) {
            if (slCol >= 0)
                at(r, qcsl) += k->openSign * sl;
            if (amounts)
                at(r, qcje) += k->openSign * je;
        } else {
            if (slCol >= 0)
                at(r, slCol) += sl;
            if (amounts)
                at(r, jeCol) += je;
        }
    }

    // the goods texts in one query, then the closing figures
    QHash<QString, std::array<QString, 3>> goods;
    for (Query q = Db::main().query(QStringLiteral("select spno,spname,spmodal,spdw from goods g where 1=1") + brand, p); !q.eof(); q.next())
        goods.insert(q.str(0), {q.str(1), q.str(2), q.str(3)});
    const int qmsl = col("qmsl");
    const int grje = col("grje"), fgje = col("fgje"), zrje = col("zrje"), pdje = col("pdje"), xsje = col("xsje"),
              fxje = col("fxje"), lsje = col("lsje"), zcje = col("zcje"), kccbje = col("kccbje"), xscbje = col("xscbje"),
              qmje = col("qmje"), qmprice = col("qmprice"), zxsje = col("zxsje");
    // the on-hand formula over the fields of the same names
    QHash<const char*, int> onHandCols;
    for (const OnHandTerm& t : OnHandTerms())
        onHandCols.insert(t.column, col(t.column));
    RowSet rows(fields);
    progress.begin(int(goodsOrder.size()));
    for (int r = 0; r < goodsOrder.size(); ++r) {
        auto v = [&](int c) { return at(r, c); };
        const double q = OnHand([&](const OnHandTerm& t) { return v(onHandCols.value(t.column)); });
        at(r, qmsl) = RoundAmount(q, 2);
        if (amounts) {
            const double a = v(qcje) + v(grje) + v(fgje) + v(zrje) + v(pdje) + v(kccbje) - v(xsje) - v(fxje) - v(lsje) - v(zcje);
            at(r, qmje) = RoundAmount(a, 2);
            at(r, qmprice) = q <= 0.001 ? 0.0 : RoundAmount(a / q, 2);
            at(r, zxsje) = v(xsje) + v(xscbje);
        }
        const int row = rows.append();
        const auto g = goods.value(goodsOrder[r]); // empty texts for goods no longer in the catalogue
        rows.setValue(row, 0, goodsOrder[r]);
        for (int c = 1; c <= 3; ++c)
            rows.setValue(row, c, g[size_t(c - 1)]);
        for (int c = 4; c < width; ++c)
            rows.setValue(row, c, at(r, c));
        progress.at(r + 1);
    }
    return rows;
}

QList<ConditionDef> movementConditions()
{
    return {picker("brand", "品 牌"), {QStringLiteral("ck"), CondKind::MultiPicker, QStringLiteral("仓 库")}};
}

ReportDef jxcSl()
{
    ReportDef d = member("TfrmJxcSl", "商品进销存汇总表", "汇总", "汇总结果");
    d.conditions = movementConditions();
    d.printLine2 = {{QStringLiteral("品牌："), QStringLiteral("brand")}, {QStringLiteral("    仓库："), QStringLiteral("ck")}};
    d.sortable = true;
    d.fitToWidth = false;
    const QString head = QStringLiteral("数        量|");
    d.columns = {text("spno", "商品编码"), text("spname", "商品名称", 160), text("spmodal", "商品型号", 120),
                 text("spdw", "商品单位", 70, Footer::Caption)};
    const char* const q[][2] = {{"qcsl", "期初"}, {"grsl", "购入"}, {"fgsl", "非购"}, {"zrsl", "转入"}, {"pdsl", "盘点"},
                                {"xssl", "销售"}, {"fxsl", "非销"}, {"lssl", "零售"}, {"zcsl", "转出"}, {"qmsl", "期末"}};
    for (const auto& c : q)
        d.columns << ReportColumn{QString::fromLatin1(c[0]), head + QString::fromUtf8(c[1]), 70, {},
                                  QLatin1String(c[0]) == QLatin1String("lssl") ? Footer::None : Footer::Sum};
    d.compute = [](const ReportRequest& r, const ReportProgress& p) { return movementSummary(r, p, false); };
    return d;
}

ReportDef jxcJe()
{
    ReportDef d = jxcSl();
    d.className = QStringLiteral("TfrmJxcJe");
    d.caption = QStringLiteral("商品进销存成本汇总表");
    d.windowKey = QStringLiteral("JxcJe");
    d.columns = d.columns.mid(0, 4);
    const char* const pairs[][3] = {{"qcsl", "qcje", "期  初"}, {"grsl", "grje", "购  入"}, {"fgsl", "fgje", "非  购"},
                                    {"zrsl", "zrje", "转  入"}, {"pdsl", "pdje", "盘  点"}, {"xssl", "xsje", "销  售"},
                                    {"fxsl", "fxje", "非  销"}, {"lssl", "lsje", "零  售"}, {"zcsl", "zcje", "转  出"}};
    for (const auto& c : pairs) {
        const bool retail = QLatin1String(c[0]) == QLatin1String("lssl");
        const Footer f = retail ? Footer::None : Footer::Sum;
        d.columns << ReportColumn{QString::fromLatin1(c[0]), QString::fromUtf8(c[2]) + QStringLiteral("|数量"), 70,
                                  retail ? QStringLiteral("0.00") : QString(), f};
        d.columns << ReportColumn{QString::fromLatin1(c[1]), QString::fromUtf8(c[2]) + QStringLiteral("|金额"), 90, QStringLiteral("0.00"), f};
    }
    d.columns << number("kccbje", "库存成本调整", "0.00", Footer::Sum, 90) << number("xscbje", "销售成本调整", "0.00", Footer::Sum, 90)
              << number("zxsje", "销售成本", "0.00", Footer::Sum, 90) << number("qmsl", "期  末|数量", "", Footer::Sum, 70)
              << number("qmprice", "期  末|单价", "0.00", Footer::None, 80) << number("qmje", "期  末|金额", "0.00", Footer::Sum, 90);
    d.compute = [](const ReportRequest& r, const ReportProgress& p) { return movementSummary(r, p, true); };
    return d;
}

/// A cost adjustment made from the cost summary: its warehouse is what the summary was run over
/// (none, one, or several codes), so it is not required to name one.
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
                        .arg(onHand(QStringLiteral("b"))),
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

bool CreateCostAdjustments(const QDate& date, const QString& ckno, const QList<CostAdjustRow>& rows)
{
    if (rows.isEmpty())
        return false;
    try {
        Transaction tx(Db::main());
        for (const QString type : {QStringLiteral("501"), QStringLiteral("502")}) {
            const double sign = type == QLatin1String("501") ? 1 : -1;
            SummaryCostAdjust doc(type);
            doc.add();
            doc.setField(QStringLiteral("djdate"), date);
            doc.setField(QStringLiteral("ckno1"), ckno);
            for (int i = 0; i < rows.size(); ++i) {
                const int line = i == 0 ? 0 : doc.appendLine();
                if (line < 0 || !doc.chooseGoods(line, rows[i].spno, rows[i].spname, rows[i].spmodal, {})
                    || !doc.setLineValue(line, QStringLiteral("je"), RoundAmount(sign * rows[i].je, 2)))
                    return false;
            }
            if (!doc.save())
                return false;
        }
        tx.commit();
    } catch (const DbError& e) {
        Prompt::current().error(e.message(), QStringLiteral("提示"));
        return false;
    }
    return true;
}

} // namespace zova::reports
