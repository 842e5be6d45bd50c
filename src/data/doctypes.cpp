#include "data/doctypes.h"

namespace zova {

namespace {

using T = DocTables;
using B = BatchRule;
using P = Party;

QList<DocTypeInfo> buildTypes()
{
    // djtype, title, short name, window, title panel, page, tables,
    // stock column (ckno1), stock column (ckno2), sign, party, party sign, advance, rebate,
    // account sign, via receipts, to accno2, money columns, batch rule, numbered
    return {
        {"101", u"入库单", u"购入", "TfrmDjCg", u"入 库 单", u"采购管理", T::MasterAndLines,
         "grsl", "", 1, P::Seller, -1, "czje", "cflje", 0, false, false, "hjje,zkje,ysje,czje,cflje", B::WhenNegative, true},
        {"102", u"非购单", u"非购", "TfrmDjCg", u"非 购 单", u"采购管理", T::MasterAndLines,
         "fgsl", "", 1, P::None, 0, "", "", 0, false, false, "hjje,zkje,ysje,czje,cflje", B::WhenNegative, true},
        {"201", u"销售单", u"销售", "TfrmDjXs", u"销 售 单", u"销售管理", T::MasterAndLines,
         "xssl", "", -1, P::Buyer, -1, "czje", "cflje", 0, false, false, "hjje,zkje,ysje,czje,cflje", B::WhenPositive, true},
        {"202", u"非销单", u"非销", "TfrmDjXs", u"非 销 单", u"销售管理", T::MasterAndLines,
         "fxsl", "", -1, P::None, 0, "", "", 0, false, false, "hjje,zkje,ysje,czje,cflje", B::WhenPositive, true},
        {"301", u"调拨单", u"调拨", "TfrmDjDb", u"调 拨 单", u"库存管理", T::MasterAndLines,
         "zcsl", "zrsl", -1, P::None, 0, "", "", 0, false, false, "hjje", B::WhenPositive, true},
        {"302", u"盘点单", u"盘点", "TfrmDjPd", u"盘 点 单", u"库存管理", T::MasterAndLines,
         "pdsl", "", 1, P::None, 0, "", "", 0, false, false, "hjje", B::WhenNegative, true},
        {"401", u"客户结算单", u"", "TfrmDjBuyerJs", u"客 户 结 算 单", u"", T::MasterOnly,
         "", "", 0, P::Buyer, 1, "skje", "flje", 1, false, false, "skje,flje", B::Never, true},
        {"402", u"厂商结算单", u"", "TfrmDjSellerJs", u"厂 商 结 算 单", u"", T::MasterOnly,
         "", "", 0, P::Seller, 1, "skje", "flje", -1, false, false, "skje,flje", B::Never, true},
        {"501", u"库存成本调整单", u"库存", "TfrmDjCb", u"库 存 成 本 调 整 单", u"成本核算", T::MasterAndLines,
         "", "", 0, P::None, 0, "", "", 0, false, false, "hjje", B::Never, true},
        {"502", u"销售成本调整单", u"调整", "TfrmDjCb", u"销 售 成 本 调 整 单", u"成本核算", T::MasterAndLines,
         "", "", 0, P::None, 0, "", "", 0, false, false, "hjje", B::Never, true},
        {"601", u"零售单", u"零售", "TfrmDjLs", u"零 售 单", u"零售管理", T::MasterAndLines,
         "lssl", "", -1, P::None, 0, "", "", 1, true, false, "hjje,skje,skje2", B::WhenPositive, true},
        {"602", u"", u"", "", u"", u"", T::ReceiptsOnly,
         "", "", 0, P::None, 0, "", "", 1, true, false, "skje", B::Never, false},
        {"701", u"其它收入单", u"", "TfrmDjInOut", u"其 它 收 入 单", u"现金银行", T::Cash,
         "", "", 0, P::None, 0, "", "", 1, false, false, "skje", B::Never, true},
        {"702", u"费用支出单", u"", "TfrmDjInOut", u"费 用 支 出 单", u"现金银行", T::Cash,
         "", "", 0, P::None, 0, "", "", -1, false, false, "skje", B::Never, true},
        {"703", u"资金转帐单", u"", "TfrmDjInOut", u"资 金 转 帐 单", u"现金银行", T::Cash,
         "", "", 0, P::None, 0, "", "", -1, false, true, "skje", B::Never, true},
    };
}

} // namespace

const QList<DocTypeInfo>& DocTypes()
{
    static const QList<DocTypeInfo> types = buildTypes();
    return types;
}

const DocTypeInfo* FindDocType(const QString& djtype)
{
    for (const DocTypeInfo& t : DocTypes())
        if (djtype == QLatin1String(t.djtype))
            return &t;
    return nullptr;
}

QString DocTypeTitle(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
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

double BatchDraw(const QString& djtype, double sl)
{
    const DocTypeInfo* t = FindDocType(djtype);
    if (!t)
        return 0;
    switch (t->batch) {
    case BatchRule::WhenPositive:
        return sl;
    case BatchRule::WhenNegative:
        return sl < 0 ? -sl : 0;
    case BatchRule::Never:
        break;
    }
    return 0;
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
    const QString sl = QStringLiteral("coalesce(%1,0)").arg(slColumn);
    return QStringLiteral("(case when %1 in (%2) then %3 when %1 in (%4) and %3<0 then -%3 else 0 end)")
        .arg(typeColumn, signedTypes.join(u','), sl, negativeTypes.join(u','));
}

bool NamesBatch(const QString& pccode, qint64 pid2, qint64 xh2) { return !pccode.isEmpty() || pid2 != 0 || xh2 != 0; }

bool CreatesBatch(const QString& djtype)
{
    return djtype == QLatin1String("101") || djtype == QLatin1String("102") || djtype == QLatin1String("301")
        || djtype == QLatin1String("302");
}

bool IsReceiptType(const QString& djtype) { return djtype == QLatin1String("101") || djtype == QLatin1String("102"); }

QString StockColumn(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    return t ? QString::fromLatin1(t->stockColumn) : QString();
}

} // namespace zova
