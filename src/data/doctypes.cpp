/*
 * Holds the single table of document types and answers every question about a type from it:
 * lookups by code or by window, titles, and the batch, stock and cost rules. The table is built
 * once into a static list, and the lookups hand out pointers into that list, which stay valid for
 * the rest of the program. BatchDraw applies the batch rule to one line in C++, and BatchDrawSql
 * writes the same rule as an SQL case expression. Both take their type lists from each row's batch
 * field.
 */
#include "data/doctypes.h"

namespace zova {

namespace {

using T = DocTables;
using B = BatchRule;
using P = Party;
using C = CostRole;

// The designated initializers must follow the field order of DocTypeInfo. Each entry names djtype
// and tables, which have no defaults, and any field left out keeps the struct's default. This list
// order is the order that DocTypes, DocTypeOfWindow, BatchDrawSql and CostOpeningTypes walk.
QList<DocTypeInfo> buildTypes()
{
    return {
        {.djtype = "101", .title = u"入库单", .shortName = u"购入", .windowClass = "TfrmDjCg", .titlePanel = u"入 库 单", .tabPage = u"采购管理",
         .tables = T::MasterAndLines, .stockColumn = "grsl", .stockSign = 1, .batch = B::WhenNegative, .cost = C::Receipt,
         .party = P::Seller, .partySign = -1, .advanceColumn = "czje", .rebateColumn = "cflje",
         .moneyColumns = "hjje,zkje,ysje,czje,cflje"},
        {.djtype = "102", .title = u"非购单", .shortName = u"非购", .windowClass = "TfrmDjCg", .titlePanel = u"非 购 单", .tabPage = u"采购管理",
         .tables = T::MasterAndLines, .stockColumn = "fgsl", .stockSign = 1, .batch = B::WhenNegative, .cost = C::Receipt,
         .moneyColumns = "hjje,zkje,ysje,czje,cflje"},
        {.djtype = "201", .title = u"销售单", .shortName = u"销售", .windowClass = "TfrmDjXs", .titlePanel = u"销 售 单", .tabPage = u"销售管理",
         .tables = T::MasterAndLines, .stockColumn = "xssl", .stockSign = -1, .batch = B::WhenPositive, .cost = C::Issue,
         .party = P::Buyer, .partySign = -1, .advanceColumn = "czje", .rebateColumn = "cflje",
         .moneyColumns = "hjje,zkje,ysje,czje,cflje"},
        {.djtype = "202", .title = u"非销单", .shortName = u"非销", .windowClass = "TfrmDjXs", .titlePanel = u"非 销 单", .tabPage = u"销售管理",
         .tables = T::MasterAndLines, .stockColumn = "fxsl", .stockSign = -1, .batch = B::WhenPositive, .cost = C::Issue,
         .moneyColumns = "hjje,zkje,ysje,czje,cflje"},
        {.djtype = "301", .title = u"调拨单", .shortName = u"调拨", .windowClass = "TfrmDjDb", .titlePanel = u"调 拨 单", .tabPage = u"库存管理",
         .tables = T::MasterAndLines, .stockColumn = "zcsl", .stockColumn2 = "zrsl", .stockSign = -1, .batch = B::WhenPositive, .cost = C::Transfer,
         .moneyColumns = "hjje"},
        {.djtype = "302", .title = u"盘点单", .shortName = u"盘点", .windowClass = "TfrmDjPd", .titlePanel = u"盘 点 单", .tabPage = u"库存管理",
         .tables = T::MasterAndLines, .stockColumn = "pdsl", .stockSign = 1, .batch = B::WhenNegative, .cost = C::Stocktake,
         .moneyColumns = "hjje"},
        {.djtype = "401", .title = u"客户结算单", .windowClass = "TfrmDjBuyerJs", .titlePanel = u"客 户 结 算 单",
         .tables = T::MasterOnly,
         .party = P::Buyer, .partySign = 1, .advanceColumn = "skje", .rebateColumn = "flje",
         .accountSign = 1, .moneyColumns = "skje,flje"},
        {.djtype = "402", .title = u"厂商结算单", .windowClass = "TfrmDjSellerJs", .titlePanel = u"厂 商 结 算 单",
         .tables = T::MasterOnly,
         .party = P::Seller, .partySign = 1, .advanceColumn = "skje", .rebateColumn = "flje",
         .accountSign = -1, .moneyColumns = "skje,flje"},
        {.djtype = "501", .title = u"库存成本调整单", .shortName = u"库存", .windowClass = "TfrmDjCb", .titlePanel = u"库 存 成 本 调 整 单", .tabPage = u"成本核算",
         .tables = T::MasterAndLines, .cost = C::StockAdjust,
         .moneyColumns = "hjje"},
        {.djtype = "502", .title = u"销售成本调整单", .shortName = u"调整", .windowClass = "TfrmDjCb", .titlePanel = u"销 售 成 本 调 整 单", .tabPage = u"成本核算",
         .tables = T::MasterAndLines, .cost = C::SalesAdjust,
         .moneyColumns = "hjje"},
        {.djtype = "601", .title = u"零售单", .shortName = u"零售", .windowClass = "TfrmDjLs", .titlePanel = u"零 售 单", .tabPage = u"零售管理",
         .tables = T::MasterAndLines, .stockColumn = "lssl", .stockSign = -1, .batch = B::WhenPositive, .cost = C::Issue,
         .accountSign = 1, .accountViaReceipts = true, .moneyColumns = "hjje,skje,skje2"},
        {.djtype = "602",
         .tables = T::ReceiptsOnly,
         .accountSign = 1, .accountViaReceipts = true, .moneyColumns = "skje", .numbered = false},
        {.djtype = "701", .title = u"其它收入单", .windowClass = "TfrmDjInOut", .titlePanel = u"其 它 收 入 单", .tabPage = u"现金银行",
         .tables = T::Cash,
         .accountSign = 1, .moneyColumns = "skje"},
        {.djtype = "702", .title = u"费用支出单", .windowClass = "TfrmDjInOut", .titlePanel = u"费 用 支 出 单", .tabPage = u"现金银行",
         .tables = T::Cash,
         .accountSign = -1, .moneyColumns = "skje"},
        {.djtype = "703", .title = u"资金转帐单", .windowClass = "TfrmDjInOut", .titlePanel = u"资 金 转 帐 单", .tabPage = u"现金银行",
         .tables = T::Cash,
         .accountSign = -1, .toSecondAccount = true, .moneyColumns = "skje"},
    };
}

} // namespace

const QList<DocTypeInfo>& DocTypes()
{
    // A function-local static is built on the first call, with thread-safe initialization, and is
    // never changed afterwards, so the addresses of its rows may be kept.
    static const QList<DocTypeInfo> types = buildTypes();
    return types;
}

// Scans the fifteen rows in order, comparing the code as Latin-1. An unknown or empty code gives
// nullptr.
const DocTypeInfo* FindDocType(const QString& djtype)
{
    for (const DocTypeInfo& t : DocTypes())
        if (djtype == QLatin1String(t.djtype))
            return &t;
    return nullptr;
}

const DocTypeInfo* FindDocType(QByteArrayView djtype)
{
    for (const DocTypeInfo& t : DocTypes())
        if (djtype == QByteArrayView(t.djtype))
            return &t;
    return nullptr;
}

int DocTypeNumber(const DocTypeInfo* type) { return type ? QByteArrayView(type->djtype).toInt() : 0; }

QString DocTypeTitle(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    // Type 602 has an empty title and gives an empty string, while an unknown code gives a null
    // QString. Callers that test only isEmpty see both cases alike.
    return t ? QString::fromUtf16(t->title) : QString();
}

QString DocTypeShortName(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    return t ? QString::fromUtf16(t->shortName) : QString();
}

QString DocTypeTitlePanel(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    return t ? QString::fromUtf16(t->titlePanel) : QString();
}

// Among the rows of the window class, an exact title match returns at once. Otherwise the first
// row of that class in table order is the fallback. For example, "TfrmDjXs" with "非销单" returns
// "202", with any other title "201", and an unknown class returns an empty string.
QString DocTypeOfWindow(const char* windowClass, const QString& title)
{
    QString first;
    for (const DocTypeInfo& t : DocTypes()) {
        if (qstrcmp(t.windowClass, windowClass) != 0)
            continue;
        if (QString::fromUtf16(t.title) == title)
            return QString::fromLatin1(t.djtype);
        if (first.isEmpty())
            first = QString::fromLatin1(t.djtype);
    }
    return first;
}

// Unlike TakesFromBatch, a WhenPositive type counts only positive quantities here. For 201, sl =
// -2 gives false here but true there, and sl = 0 gives false for every type.
bool IsBatchOutflow(const QString& djtype, double sl)
{
    const DocTypeInfo* t = FindDocType(djtype);
    if (!t)
        return false;
    switch (t->batch) {
    case BatchRule::WhenNegative:
        return sl < 0;
    case BatchRule::WhenPositive:
        return sl > 0;
    case BatchRule::Never:
        break;
    }
    return false;
}

bool TakesFromBatch(const DocTypeInfo* type, double sl)
{
    // A WhenPositive type takes for any quantity, including zero or a negative return. A
    // WhenNegative type takes only below zero, and nullptr gives false.
    return type && (type->batch == BatchRule::WhenPositive || (type->batch == BatchRule::WhenNegative && sl < 0));
}

double BatchDraw(const QString& djtype, double sl)
{
    const DocTypeInfo* t = FindDocType(djtype);
    if (!TakesFromBatch(t, sl))
        return 0;
    // Reached only for a known type, because TakesFromBatch rejects nullptr. A WhenPositive type
    // draws its signed quantity and a WhenNegative type draws the negated quantity. For example,
    // 201 with sl = -2 draws -2 (gives 2 back), 101 with sl = -3 draws 3, and 101 with sl = 5
    // draws 0.
    return t->batch == BatchRule::WhenPositive ? sl : -sl;
}

QString BatchDrawSql(const QString& typeColumn, const QString& slColumn)
{
    QStringList signedTypes;
    QStringList negativeTypes;
    for (const DocTypeInfo& t : DocTypes()) {
        if (t.batch == BatchRule::WhenPositive)
            signedTypes << QLatin1Char('\'') + QLatin1String(t.djtype) + QLatin1Char('\'');
        else if (t.batch == BatchRule::WhenNegative)
            negativeTypes << QLatin1Char('\'') + QLatin1String(t.djtype) + QLatin1Char('\'');
    }
    // coalesce makes a line with a null quantity draw 0 instead of null.
    const QString sl = QStringLiteral("coalesce(%1,0)").arg(slColumn);
    // %1 and %3 occur more than once, and arg fills every occurrence. With the current table and
    // ("m.djtype", "d.sl") the result is (case when m.djtype in ('201','202','301','601') then
    // coalesce(d.sl,0) when m.djtype in ('101','102','302') and coalesce(d.sl,0)<0 then
    // -coalesce(d.sl,0) else 0 end).
    return QStringLiteral("(case when %1 in (%2) then %3 when %1 in (%4) and %3<0 then -%3 else 0 end)")
        .arg(typeColumn, signedTypes.join(u','), sl, negativeTypes.join(u','));
}

bool NamesBatch(const QString& pccode, qint64 pid2, qint64 xh2) { return !pccode.isEmpty() || pid2 != 0 || xh2 != 0; }

bool CreatesBatch(const QString& djtype)
{
    // stock comes in at ckno1, or at ckno2 (the receiving side of a transfer)
    const DocTypeInfo* t = FindDocType(djtype);
    // Checks only the type, not a quantity. It is true for 101, 102 and 302 through a positive
    // stockSign, and for 301 through a non-empty stockColumn2, tested by its first character.
    return t && (t->stockSign > 0 || *t->stockColumn2);
}

bool IsReceiptType(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    return t && t->cost == CostRole::Receipt;
}

bool LeavesAtCost(const DocTypeInfo* type) { return type && (type->cost == CostRole::Issue || type->cost == CostRole::Transfer); }

bool RaisesStockValue(const DocTypeInfo* type)
{
    return type && (type->cost == CostRole::Receipt || type->cost == CostRole::Stocktake || type->cost == CostRole::StockAdjust);
}

const QList<const DocTypeInfo*>& CostOpeningTypes()
{
    // Built once from DocTypes in table order, giving 101, 102, 201, 202, 501, 601. The pointers
    // stay valid because the list they point into is static and unchanged.
    static const QList<const DocTypeInfo*> types = [] {
        QList<const DocTypeInfo*> out;
        for (const DocTypeInfo& t : DocTypes())
            if (t.cost == CostRole::Receipt || t.cost == CostRole::StockAdjust || t.cost == CostRole::Issue)
                out << &t;
        return out;
    }();
    return types;
}

QString StockColumn(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    // An unknown code gives a null QString. A known type that moves no stock (401, 402, 501, 502,
    // 602, 701 to 703) gives an empty one.
    return t ? QString::fromLatin1(t->stockColumn) : QString();
}

} // namespace zova
