/*
 * Builds default print templates, field lists and preview data for the printable documents. Each
 * caption maps through kDocs to a Kind, and per-kind tables give its variables, line columns, head
 * pairs, totals, capital amount and signatures. DefaultTemplate joins these: kinds with line
 * columns get a page header, a column header, detail rows and a summary band, and kinds without
 * them get a framed form on half a sheet of A4. Objects carry their values as bracketed names,
 * optionally with a format after a colon, such as "[合计金额:0.00]", and SampleData supplies the same
 * names and line fields.
 */
#include "print/doctemplates.h"

#include "print/reportdata.h"

#include <QDate>

namespace zova::print {

namespace {

// Several captions share a kind and so share one layout; for example, both 销售单 and 非销单 are Sales.
enum class Kind { Sales, Purchase, Retail, Transfer, Stocktake, CostAdjust, BuyerSettle, SellerSettle, Cash, CashTransfer, Delivery, Install, Receipt };

struct Doc {
    const char* caption;
    Kind kind;
};

// The order here is the order of DocumentCaptions; captions are UTF-8 literals, compared after
// conversion.
const Doc kDocs[] = {
    {"销售单", Kind::Sales},          {"非销单", Kind::Sales},          {"入库单", Kind::Purchase},
    {"非购单", Kind::Purchase},       {"零售单", Kind::Retail},         {"调拨单", Kind::Transfer},
    {"盘点单", Kind::Stocktake},      {"库存成本调整单", Kind::CostAdjust}, {"销售成本调整单", Kind::CostAdjust},
    {"客户结算单", Kind::BuyerSettle}, {"厂商结算单", Kind::SellerSettle}, {"其它收入单", Kind::Cash},
    {"费用支出单", Kind::Cash},        {"资金转账单", Kind::CashTransfer}, {"仓库送货", Kind::Delivery},
    {"售后安装", Kind::Install},      {"余款单", Kind::Receipt},
};

bool kindOf(const QString& caption, Kind* k)
{
    // Linear exact match; when nothing matches, *k is left unset and every caller returns at once.
    for (const Doc& d : kDocs)
        if (caption == QString::fromUtf8(d.caption)) {
            *k = d.kind;
            return true;
        }
    return false;
}

// Turns the UTF-8 literals of the tables into a QStringList, keeping their order.
QStringList S(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

QStringList variablesOf(Kind k)
{
    // Lists only the kind's own variables; DocumentVariables adds 单位名称 and 操作员 to each list.
    switch (k) {
    case Kind::Sales:
        return S({"单据标题", "单据编号", "单据日期", "客户名称", "仓库名称", "部门名称", "结算方式", "收款账户", "发票编号",
                  "单据备注", "购货单位", "联系人", "联系电话", "详细地址", "送货时间", "安装时间", "送货备注", "合计金额",
                  "折扣金额", "应收金额", "冲预收金额", "冲返利金额", "制单", "经办", "保管", "提货"});
    case Kind::Purchase:
        return S({"单据标题", "单据编号", "单据日期", "厂商名称", "仓库名称", "部门名称", "发票编号", "单据备注", "合计金额",
                  "折扣金额", "应付金额", "冲预付金额", "冲返利金额", "制单", "经办", "保管", "提货"});
    case Kind::Retail:
        return S({"单据编号", "单据日期", "客户名称", "仓库名称", "部门名称", "结算方式", "收款账户", "发票编号", "单据备注",
                  "购货单位", "联系人", "联系电话", "详细地址", "送货时间", "安装时间", "送货备注", "合计金额", "收款金额",
                  "欠款金额", "制单", "经办", "保管", "提货"});
    case Kind::Transfer:
        return S({"单据编号", "单据日期", "调出仓库", "调入仓库", "单据备注", "合计金额", "制单", "经办", "保管"});
    case Kind::Stocktake:
        return S({"单据编号", "单据日期", "仓库名称", "单据备注", "合计金额", "制单", "经办", "保管"});
    case Kind::CostAdjust:
        return S({"单据标题", "单据编号", "单据日期", "仓库名称", "单据备注", "合计金额", "制单", "经办", "保管"});
    case Kind::BuyerSettle:
        return S({"单据编号", "单据日期", "客户名称", "结算方式", "收款账户", "单据备注", "结算金额", "结算返利", "制单", "收款", "付款"});
    case Kind::SellerSettle:
        return S({"单据编号", "单据日期", "厂商名称", "结算方式", "付款账户", "单据备注", "结算金额", "结算返利", "制单", "收款", "付款"});
    case Kind::Cash:
    // Cash and CashTransfer share one list, so each carries names its form does not print, such as
    // 转入账户 for Cash.
    case Kind::CashTransfer:
        return S({"单据标题", "单据编号", "单据日期", "客户名称", "部门名称", "项目名称", "账户名称", "转入账户", "单据备注", "金额", "制单", "经办"});
    case Kind::Delivery:
    case Kind::Install:
        return S({"单据编号", "单据日期", "客户名称", "仓库名称", "部门名称", "购货单位", "联系人", "联系电话", "详细地址",
                  "送货时间", "安装时间", "送货备注", "单据备注", "制单", "经办"});
    case Kind::Receipt:
        // the retail balance receipt of a later payment: the seven values of its form, and the
        // day of the payment under the title
        return S({"单据编号", "单据日期", "客户名称", "购货单位", "缴款金额", "大写金额", "制单", "结算方式"});
    }
    // Reached only for a value outside the enumeration.
    return {};
}

/// One column of the line table.
struct Col {
    // Title of both the column header and the field list of DocumentFields.
    const char* title;
    const char* field; ///< empty: the row number
    // Width in page units; every list in columnsOf adds up to 186, so widening one column means
    // narrowing another.
    double width;
    int align;
    // Display format of both the cell and its total; empty for plain text.
    const char* format;
    // Totalled in the summary row; the first summed column also ends the span of the 合    计 label.
    bool sum;
};

// Alignments of text objects: left, centred and right, each centred vertically.
constexpr int L = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int C = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int R = Qt::AlignRight | Qt::AlignVCenter;

QList<Col> columnsOf(Kind k)
{
    // Kinds without a line table return an empty list, which DefaultTemplate takes as the sign to
    // lay out a form.
    switch (k) {
    case Kind::Sales:
    case Kind::Purchase:
        // Sales and Purchase share every column but the seventh, which prints xsprice for sales
        // and inprice for purchases.
        return {{"序号", "", 9, C, "", false},         {"商品编码", "spno", 22, L, "", false}, {"商品名称", "_spname", 41, L, "", false},
                {"型号", "_spmodal", 24, L, "", false},  {"单位", "_spdw", 10, C, "", false},   {"数量", "sl", 14, R, "", true},
                k == Kind::Sales ? Col{"单价", "xsprice", 17, R, "0.00", false} : Col{"进货单价", "inprice", 17, R, "0.00", false},
                {"折扣%", "zkd", 11, R, "0.##", false}, {"金额", "je", 19, R, "0.00", true},      {"折后金额", "zhje", 19, R, "0.00", true}};
    case Kind::Retail:
        return {{"序号", "", 9, C, "", false},          {"商品编码", "spno", 24, L, "", false}, {"商品名称", "_spname", 48, L, "", false},
                {"型号", "_spmodal", 28, L, "", false},   {"单位", "_spdw", 11, C, "", false},   {"数量", "sl", 15, R, "", true},
                {"单价", "xsprice", 19, R, "0.00", false}, {"税率%", "tax", 12, R, "0.##", false}, {"金额", "je", 20, R, "0.00", true}};
    case Kind::Transfer:
    case Kind::Stocktake:
        // Transfer and Stocktake differ only in the quantity title; a stocktake prints its sl as
        // the gain or loss.
        return {{"序号", "", 9, C, "", false},           {"商品编码", "spno", 24, L, "", false},  {"商品名称", "_spname", 46, L, "", false},
                {"型号", "_spmodal", 27, L, "", false},    {"单位", "_spdw", 11, C, "", false},    {k == Kind::Stocktake ? "盈亏数量" : "数量", "sl", 16, R, "", true},
                {"单价", "inprice", 17, R, "0.00", false}, {"金额", "je", 19, R, "0.00", true},    {"批号", "pccode", 17, L, "", false}};
    case Kind::CostAdjust:
        return {{"序号", "", 10, C, "", false},         {"商品编码", "spno", 30, L, "", false}, {"商品名称", "_spname", 62, L, "", false},
                {"型号", "_spmodal", 38, L, "", false},  {"单位", "_spdw", 16, C, "", false},   {"调整金额", "je", 30, R, "0.00", true}};
    case Kind::Delivery:
    case Kind::Install: {
        // Picks the person and time fields of delivery or of installation for the last two
        // columns; the time is formatted down to the minute.
        const bool d = k == Kind::Delivery;
        return {{"序号", "", 9, C, "", false},        {"商品编码", "spno", 24, L, "", false}, {"商品名称", "_spname", 48, L, "", false},
                {"型号", "_spmodal", 30, L, "", false}, {"数量", "sl", 15, R, "", true},       {d ? "送货人" : "安装人", d ? "sh_shpsn" : "sh_azpsn", 24, C, "", false},
                {d ? "送货时间" : "安装时间", d ? "sh_shdate" : "sh_azdate", 36, C, "yyyy-MM-dd HH:mm", false}};
    }
    default:
        return {};
    }
}

using Pairs = QList<QPair<QString, QString>>;

// Same conversion as S, for label and variable pairs.
Pairs P(std::initializer_list<std::pair<const char*, const char*>> l)
{
    Pairs out;
    for (const auto& p : l)
        out << qMakePair(QString::fromUtf8(p.first), QString::fromUtf8(p.second));
    return out;
}

/// The label and variable pairs of the document's head, three to a row.
Pairs headOf(Kind k)
{
    // The first of each pair is the printed label and the second the variable; at three to a row,
    // the eleven sales pairs take four rows.
    switch (k) {
    case Kind::Purchase:
        return P({{"厂商", "厂商名称"}, {"仓库", "仓库名称"}, {"部门", "部门名称"}, {"发票编号", "发票编号"}});
    case Kind::Sales:
    case Kind::Retail:
        return P({{"客户", "客户名称"}, {"仓库", "仓库名称"}, {"部门", "部门名称"}, {"结算方式", "结算方式"}, {"收款账户", "收款账户"},
                  {"发票编号", "发票编号"}, {"购货单位", "购货单位"}, {"联系人", "联系人"}, {"联系电话", "联系电话"},
                  {"送货时间", "送货时间"}, {"安装时间", "安装时间"}});
    case Kind::Transfer:
        return P({{"调出仓库", "调出仓库"}, {"调入仓库", "调入仓库"}});
    case Kind::Stocktake:
    case Kind::CostAdjust:
        return P({{"仓库", "仓库名称"}});
    case Kind::Delivery:
    case Kind::Install:
        return P({{"客户", "客户名称"}, {"仓库", "仓库名称"}, {"部门", "部门名称"}, {"购货单位", "购货单位"}, {"联系人", "联系人"},
                  {"联系电话", "联系电话"}, {"送货时间", "送货时间"}, {"安装时间", "安装时间"}});
    default:
        return {};
    }
}

/// The totals line below the table.
Pairs totalsOf(Kind k)
{
    // Labels can be shorter than their variables (冲预收 prints 冲预收金额); addLineTable skips the totals
    // line for kinds not listed.
    switch (k) {
    case Kind::Sales:
        return P({{"合计金额", "合计金额"}, {"折扣金额", "折扣金额"}, {"应收金额", "应收金额"}, {"冲预收", "冲预收金额"}, {"冲返利", "冲返利金额"}});
    case Kind::Purchase:
        return P({{"合计金额", "合计金额"}, {"折扣金额", "折扣金额"}, {"应付金额", "应付金额"}, {"冲预付", "冲预付金额"}, {"冲返利", "冲返利金额"}});
    case Kind::Retail:
        return P({{"合计金额", "合计金额"}, {"收款金额", "收款金额"}, {"欠款金额", "欠款金额"}});
    case Kind::Transfer:
    case Kind::Stocktake:
    case Kind::CostAdjust:
        return P({{"合计金额", "合计金额"}});
    default:
        return {};
    }
}

/// The amount written out in capital figures.
QString capitalOf(Kind k)
{
    // The variable written out in capital figures under the table; an empty result leaves that
    // line out, and the forms pick their own amount.
    switch (k) {
    case Kind::Sales:
        return QStringLiteral("应收金额");
    case Kind::Purchase:
        return QStringLiteral("应付金额");
    case Kind::Retail:
    case Kind::Transfer:
    case Kind::Stocktake:
    case Kind::CostAdjust:
        return QStringLiteral("合计金额");
    default:
        return {};
    }
}

Pairs signaturesOf(Kind k)
{
    // An empty variable leaves a blank after the label for a handwritten signature; the purchase
    // label 交货 prints the 提货 variable.
    switch (k) {
    case Kind::Sales:
    case Kind::Retail:
        return P({{"制单", "制单"}, {"经办", "经办"}, {"保管", "保管"}, {"提货", "提货"}});
    case Kind::Purchase:
        return P({{"制单", "制单"}, {"经办", "经办"}, {"保管", "保管"}, {"交货", "提货"}});
    case Kind::Transfer:
    case Kind::Stocktake:
    case Kind::CostAdjust:
        return P({{"制单", "制单"}, {"经办", "经办"}, {"保管", "保管"}});
    case Kind::BuyerSettle:
    case Kind::SellerSettle:
        return P({{"制单", "制单"}, {"收款", "收款"}, {"付款", "付款"}});
    case Kind::Cash:
    case Kind::CashTransfer:
        return P({{"制单", "制单"}, {"经办", "经办"}, {"审核", ""}});
    case Kind::Delivery:
        return P({{"制单", "制单"}, {"送货人", ""}, {"客户签收", ""}});
    case Kind::Install:
        return P({{"制单", "制单"}, {"安装人", ""}, {"客户签收", ""}});
    case Kind::Receipt:
        return P({{"制单", "制单"}, {"收款", ""}, {"交款人", ""}});
    }
    // Only a value outside the enumeration gets here.
    return {};
}

QString spaced(const QString& caption)
{
    // Puts a space between the characters of the title, so 销售单 becomes 销 售 单.
    QStringList chars;
    for (const QChar c : caption)
        chars << QString(c);
    return chars.join(u' ');
}

ReportObject text(double x, double y, double w, double h, const QString& t, double size = 10, int align = L, bool bold = false)
{
    // A text object with the given rectangle, in size 10, left aligned and not bold unless the
    // caller says otherwise.
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = t;
    o.font.size = size;
    o.font.bold = bold;
    o.align = align;
    return o;
}

ReportObject line(double x1, double y1, double x2, double y2, double width = 0.3)
{
    // The rectangle built from the two points holds the line's ends, so x2 and y2 are the end
    // point, not a size.
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    o.lineWidth = width;
    return o;
}

/// Business name, title and number: the top of every document.
double addMasthead(ReportBand& b, double width, const QString& caption)
{
    // Layout from the band top: the business name from 0 to 7, a spaced title 80 wide centred at
    // 7.5, a double rule 56 wide under it at 17.6 and 18.4, then the date on the left and the
    // number on the right at 19.5, 6 high, so the returned 26 is the first free y.
    ReportObject name = text(0, 0, width, 7, QStringLiteral("[单位名称]"), 13, C, true);
    b.objects << name;
    ReportObject title = text(width / 2 - 40, 7.5, 80, 10, spaced(caption), 18, C, true);
    title.font.family = QStringLiteral("黑体");
    b.objects << title;
    b.objects << line(width / 2 - 28, 17.6, width / 2 + 28, 17.6, 0.4) << line(width / 2 - 28, 18.4, width / 2 + 28, 18.4, 0.2);
    b.objects << text(0, 19.5, 70, 6, QStringLiteral("日期：[单据日期:yyyy-MM-dd]"));
    b.objects << text(width - 70, 19.5, 70, 6, QStringLiteral("单据编号：[单据编号]"), 10, R);
    return 26;
}

/// Label: value pairs, three to a row, from y; returns the y below them.
double addPairs(ReportBand& b, double width, double y, const QList<QPair<QString, QString>>& pairs, int perRow = 3)
{
    // Pair i goes to column i % perRow and row i / perRow, with rows 6 apart; for example, 11
    // pairs with perRow 3 put pair 10 in the middle of the fourth row and return y + 24, from (11
    // + 2) / 3 = 4 rows.
    const double cell = width / perRow;
    for (int i = 0; i < pairs.size(); ++i) {
        const double x = (i % perRow) * cell;
        const double yy = y + (i / perRow) * 6;
        ReportObject o = text(x, yy, cell, 6, pairs[i].first + QStringLiteral("：[") + pairs[i].second + u']');
        b.objects << o;
    }
    return y + ((pairs.size() + perRow - 1) / perRow) * 6;
}

double addSignatures(ReportBand& b, double width, double y, const QList<QPair<QString, QString>>& sigs)
{
    // Equal cells across the width; the max keeps an empty list from dividing by zero.
    const double cell = width / std::max<qsizetype>(1, sigs.size());
    for (int i = 0; i < sigs.size(); ++i) {
        // A pair with no variable prints only its label and colon.
        const QString value = sigs[i].second.isEmpty() ? QString() : u'[' + sigs[i].second + u']';
        b.objects << text(i * cell, y, cell, 6, sigs[i].first + QStringLiteral("：") + value);
    }
    // Signatures always take one row of 6.
    return y + 6;
}

void addPageFooter(ReportTemplate& t, double width)
{
    // Print time on the left and the page number and count centred, in a footer 7 high.
    ReportBand& f = t.ensureBand(BandKind::PageFooter);
    f.height = 7;
    f.objects << text(0, 1, 70, 5, QStringLiteral("打印时间：[打印时间]"), 8);
    f.objects << text(width / 2 - 30, 1, 60, 5, QStringLiteral("第 [页码] 页 共 [总页数] 页"), 9, C);
}

void addLineTable(ReportTemplate& t, const QList<Col>& cols, Kind k)
{
    t.ensureBand(BandKind::ColumnHeader);
    t.ensureBand(BandKind::MasterData);
    t.ensureBand(BandKind::Summary);
    // The references are taken only after the last ensureBand call, so none is held while another
    // band is added.
    ReportBand& head = *t.band(BandKind::ColumnHeader);
    ReportBand& rows = *t.band(BandKind::MasterData);
    ReportBand& sum = *t.band(BandKind::Summary);
    head.height = 7;
    rows.height = 6.5;
    rows.stretch = true;
    // The detail rows repeat over the lines dataset and are set to stretch, which goes with the
    // word wrap set below for the name and model cells.
    rows.dataset = LinesDataset();
    double x = 0;
    int firstSum = -1;
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        ReportObject h = text(x, 0, c.width, head.height, QString::fromUtf8(c.title), 10, C, true);
        h.frame = FrameAll;
        h.lineWidth = 0.3;
        head.objects << h;
        const QString field = QString::fromUtf8(c.field);
        // An empty field prints the row number; any other field is read from the 单据明细 lines by its
        // quoted name.
        ReportObject cell = text(x, 0, c.width, rows.height, field.isEmpty() ? QStringLiteral("[行号]") : QStringLiteral("[单据明细.\"%1\"]").arg(field), 9, c.align);
        cell.format = QString::fromUtf8(c.format);
        cell.frame = FrameAll;
        // Only the name and model cells wrap.
        cell.wordWrap = field == QLatin1String("_spname") || field == QLatin1String("_spmodal");
        rows.objects << cell;
        // Remembers the first summed column for the 合    计 label below; every list in columnsOf
        // has one.
        if (c.sum && firstSum < 0)
            firstSum = i;
        x += c.width;
    }
    // the totals row under the table, then the document's totals, remarks and signatures
    sum.height = 6.5;
    double sx = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        // The first pass draws the label over all columns before the first summed one, then moves
        // i so the loop goes on at firstSum; for Sales, firstSum is 5 and the label spans 9 + 22 +
        // 41 + 24 + 10 = 106.
        if (i == 0) {
            double w = 0;
            for (int k2 = 0; k2 < firstSum; ++k2)
                w += cols[k2].width;
            ReportObject label = text(0, 0, w, 6.5, QStringLiteral("合    计"), 10, C, true);
            label.frame = FrameAll;
            sum.objects << label;
            sx = w;
            i = firstSum - 1;
            continue;
        }
        // Summed columns print their SUM over the lines in bold; the other columns get an empty
        // framed cell so the row stays closed.
        ReportObject cell = text(sx, 0, c.width, 6.5, c.sum ? QStringLiteral("[SUM(单据明细.\"%1\")]").arg(QString::fromUtf8(c.field)) : QString(), 9, c.align, c.sum);
        cell.format = QString::fromUtf8(c.format);
        cell.frame = FrameAll;
        sum.objects << cell;
        sx += c.width;
    }
    const double width = t.page.bodyWidth();
    // The document totals start at 8, under the 6.5-high totals row; they are spread evenly over
    // the body width and all formatted 0.00.
    double y = 8;
    const auto totals = totalsOf(k);
    if (!totals.isEmpty()) {
        const double cell = width / totals.size();
        for (int i = 0; i < totals.size(); ++i)
            sum.objects << text(i * cell, y, cell, 6, totals[i].first + QStringLiteral("：[") + totals[i].second + QStringLiteral(":0.00]"));
        y += 6;
    }
    const QString capital = capitalOf(k);
    if (!capital.isEmpty()) {
        sum.objects << text(0, y, width, 6, QStringLiteral("大写金额：[") + capital + QStringLiteral(":大写]"));
        y += 6;
    }
    // Sales and retail print the document remark first, delivery and installation print the
    // delivery remark first, and the other kinds print only the remark.
    const QString remark = (k == Kind::Sales || k == Kind::Retail) ? QStringLiteral("备注：[单据备注]    送货备注：[送货备注]")
                           : (k == Kind::Delivery || k == Kind::Install) ? QStringLiteral("送货备注：[送货备注]    备注：[单据备注]")
                                                                          : QStringLiteral("备注：[单据备注]");
    ReportObject mm = text(0, y, width, 6, remark);
    mm.wordWrap = true;
    sum.objects << mm;
    // Leaves two units more than the remark's height before the signatures; for Sales, y goes 8,
    // 14, 20, 28 and 34, so the band is 35 high.
    y += 8;
    y = addSignatures(sum, width, y, signaturesOf(k));
    sum.height = y + 1;
}

/// A form for documents without lines: a framed grid of label and value cells.
void addForm(ReportTemplate& t, Kind k, const QString& caption)
{
    // Each kind fills cells with label and variable pairs and names in amount the variable to
    // write in capital figures; a variable with a format, such as 结算金额:0.00, is right aligned.
    const double width = t.page.bodyWidth();
    ReportBand& b = t.ensureBand(BandKind::ReportTitle);
    Pairs cells;
    QString amount;
    switch (k) {
    case Kind::BuyerSettle:
        cells = P({{"客户", "客户名称"}, {"结算方式", "结算方式"}, {"收款账户", "收款账户"}, {"结算金额", "结算金额:0.00"}, {"结算返利", "结算返利:0.00"}});
        amount = QStringLiteral("结算金额");
        break;
    case Kind::SellerSettle:
        cells = P({{"厂商", "厂商名称"}, {"结算方式", "结算方式"}, {"付款账户", "付款账户"}, {"结算金额", "结算金额:0.00"}, {"结算返利", "结算返利:0.00"}});
        amount = QStringLiteral("结算金额");
        break;
    case Kind::Cash:
        cells = P({{"项目名称", "项目名称"}, {"账户名称", "账户名称"}, {"客户", "客户名称"}, {"部门", "部门名称"}, {"金额", "金额:0.00"}});
        amount = QStringLiteral("金额");
        break;
    case Kind::CashTransfer:
        cells = P({{"转出账户", "账户名称"}, {"转入账户", "转入账户"}, {"部门", "部门名称"}, {"金额", "金额:0.00"}});
        amount = QStringLiteral("金额");
        break;
    case Kind::Receipt:
        cells = P({{"零售单号", "单据编号"}, {"客户", "客户名称"}, {"购货单位", "购货单位"}, {"结算方式", "结算方式"}, {"缴款金额", "缴款金额:0.00"}});
        break;
    default:
        break;
    }
    double y = addMasthead(b, width, caption);
    // Two pairs to a row, each label 26 wide and its value taking the rest of half the width; a
    // width of 186 leaves 67 per value.
    const double labelW = 26, rowH = 8;
    const double valueW = width / 2 - labelW;
    y += 1;
    // Rounds up, so five cells take three rows.
    const int rows = int((cells.size() + 1) / 2);
    for (int i = 0; i < cells.size(); ++i) {
        const double x = (i % 2) * (width / 2);
        const double yy = y + (i / 2) * rowH;
        ReportObject l = text(x, yy, labelW, rowH, cells[i].first, 10, C, true);
        l.frame = FrameAll;
        ReportObject v = text(x + labelW, yy, valueW, rowH, u'[' + cells[i].second + u']', 10, cells[i].second.contains(u':') ? R : L);
        v.frame = FrameAll;
        b.objects << l << v;
    }
    // With an odd count, an empty framed cell fills the right half of the last row, as beside 结算返利
    // on a settlement.
    if (cells.size() % 2) {
        ReportObject empty = text(width / 2, y + (rows - 1) * rowH, width / 2, rowH, QString());
        empty.frame = FrameAll;
        b.objects << empty;
    }
    y += rows * rowH;
    ReportObject cl = text(0, y, labelW, rowH, QStringLiteral("大写金额"), 10, C, true);
    cl.frame = FrameAll;
    // the receipt is handed its amount in capital figures as a value of its own
    ReportObject cv = text(labelW, y, width - labelW, rowH, amount.isEmpty() ? QStringLiteral("[大写金额]") : u'[' + amount + QStringLiteral(":大写]"));
    cv.frame = FrameAll;
    b.objects << cl << cv;
    y += rowH;
    // The receipt has no 摘要 box: its signatures follow the capital amount after a gap of 4.
    if (k == Kind::Receipt) {
        y += 4;
        y = addSignatures(b, width, y, signaturesOf(k));
        b.height = y + 2;
        return;
    }
    // The summary box is one and a half rows high, 12, and wraps the remark.
    ReportObject ml = text(0, y, labelW, rowH * 1.5, QStringLiteral("摘    要"), 10, C, true);
    ml.frame = FrameAll;
    ReportObject mv = text(labelW, y, width - labelW, rowH * 1.5, QStringLiteral("[单据备注]"));
    mv.frame = FrameAll;
    mv.wordWrap = true;
    b.objects << ml << mv;
    y += rowH * 1.5 + 4;
    // For Cash the band reaches 27 + 24 + 8 + 16 = 75 before the signatures and 81 after them, so
    // it is 83 high.
    y = addSignatures(b, width, y, signaturesOf(k));
    b.height = y + 2;
}

} // namespace

QStringList DocumentCaptions()
{
    // In kDocs order.
    QStringList out;
    for (const Doc& d : kDocs)
        out << QString::fromUtf8(d.caption);
    return out;
}

QStringList DocumentVariables(const QString& caption)
{
    Kind k;
    if (!kindOf(caption, &k))
        return {};
    // Unknown captions get an empty list, without the two shared variables.
    return variablesOf(k) << QStringLiteral("单位名称") << QStringLiteral("操作员");
}

QList<QPair<QString, QString>> DocumentFields(const QString& caption)
{
    Kind k;
    QList<QPair<QString, QString>> out;
    if (!kindOf(caption, &k))
        return out;
    // Only columns with a field are listed, so the row number is skipped; each pair is the field,
    // then the title, and kinds without a table give an empty list.
    for (const Col& c : columnsOf(k))
        if (*c.field)
            out << qMakePair(QString::fromUtf8(c.field), QString::fromUtf8(c.title));
    return out;
}

ReportTemplate DefaultTemplate(const QString& caption)
{
    ReportTemplate t;
    Kind k;
    // An unknown caption returns a default-constructed template.
    if (!kindOf(caption, &k))
        return t;
    // All variables go under the one master category.
    t.variables << qMakePair(MasterCategory(), DocumentVariables(caption));
    const QList<Col> cols = columnsOf(k);
    // Only documents with lines get the lines dataset and its fields.
    if (!cols.isEmpty()) {
        t.dataset = LinesDataset();
        t.fields = DocumentFields(caption);
    }
    ReportPage& p = t.page;
    p.left = p.right = 12;
    p.top = p.bottom = 10;
    // Forms keep the 12 side margins but take 8 at top and bottom; their footer still comes from
    // addPageFooter.
    if (cols.isEmpty()) {
        // one-row documents: half a sheet of A4
        p.paper = QStringLiteral("半张A4");
        p.width = 210;
        p.height = 148.5;
        p.top = p.bottom = 8;
        addForm(t, k, caption);
        addPageFooter(t, p.bodyWidth());
        return t;
    }
    const double width = p.bodyWidth();
    ReportBand& head = t.ensureBand(BandKind::PageHeader);
    // the follow-up windows print notes: their titles say what the paper is
    const QString title = k == Kind::Delivery ? QStringLiteral("送货单") : k == Kind::Install ? QStringLiteral("安装单") : caption;
    double y = addMasthead(head, width, title);
    y = addPairs(head, width, y, headOf(k));
    // Kinds whose head carries delivery details print the address across the full width.
    if (k == Kind::Sales || k == Kind::Retail || k == Kind::Delivery || k == Kind::Install) {
        // the address gets a line of its own
        head.objects << text(0, y, width, 6, QStringLiteral("送货地址：[详细地址]"));
        y += 6;
    }
    // For Sales: 26 from the masthead, 24 for the eleven pairs and 6 for the address, so the
    // header is 58 high.
    head.height = y + 2;
    addLineTable(t, cols, k);
    addPageFooter(t, width);
    return t;
}

ReportData SampleData(const QString& caption)
{
    ReportData d;
    const QDate day(2026, 3, 18);
    // Only the caption's variables are set; a variable absent from sample gets empty text, and an
    // unknown caption sets no variables but still gets the lines.
    const QStringList vars = DocumentVariables(caption);
    const QMap<QString, QString> sample = {
        {QStringLiteral("单据标题"), caption}, {QStringLiteral("单据编号"), QStringLiteral("000128")},
        {QStringLiteral("单据日期"), day.toString(QStringLiteral("yyyy-MM-dd"))}, {QStringLiteral("客户名称"), QStringLiteral("东城家电商场")},
        {QStringLiteral("厂商名称"), QStringLiteral("海川电器有限公司")}, {QStringLiteral("仓库名称"), QStringLiteral("总店仓库")},
        {QStringLiteral("调出仓库"), QStringLiteral("总店仓库")}, {QStringLiteral("调入仓库"), QStringLiteral("城西分店仓库")},
        {QStringLiteral("部门名称"), QStringLiteral("批发部")}, {QStringLiteral("结算方式"), QStringLiteral("转账")},
        {QStringLiteral("收款账户"), QStringLiteral("工行基本户")}, {QStringLiteral("付款账户"), QStringLiteral("工行基本户")},
        {QStringLiteral("账户名称"), QStringLiteral("现金")}, {QStringLiteral("转入账户"), QStringLiteral("工行基本户")},
        {QStringLiteral("项目名称"), QStringLiteral("运输费")}, {QStringLiteral("发票编号"), QStringLiteral("FP20260318")},
        {QStringLiteral("单据备注"), QStringLiteral("货到付款")}, {QStringLiteral("购货单位"), QStringLiteral("张先生")},
        {QStringLiteral("联系人"), QStringLiteral("张明")}, {QStringLiteral("联系电话"), QStringLiteral("13800001234")},
        {QStringLiteral("详细地址"), QStringLiteral("城东区幸福路 18 号 3 栋 502")}, {QStringLiteral("送货时间"), QStringLiteral("3月19日上午")},
        {QStringLiteral("安装时间"), QStringLiteral("3月19日下午")}, {QStringLiteral("送货备注"), QStringLiteral("电梯房")},
        {QStringLiteral("合计金额"), QStringLiteral("9596")}, {QStringLiteral("折扣金额"), QStringLiteral("200")},
        {QStringLiteral("应收金额"), QStringLiteral("9396")}, {QStringLiteral("应付金额"), QStringLiteral("9396")},
        {QStringLiteral("冲预收金额"), QStringLiteral("0")}, {QStringLiteral("冲预付金额"), QStringLiteral("0")},
        {QStringLiteral("冲返利金额"), QStringLiteral("0")}, {QStringLiteral("收款金额"), QStringLiteral("9000")},
        {QStringLiteral("欠款金额"), QStringLiteral("596")}, {QStringLiteral("结算金额"), QStringLiteral("5000")},
        {QStringLiteral("结算返利"), QStringLiteral("120")}, {QStringLiteral("金额"), QStringLiteral("350")},
        {QStringLiteral("缴款金额"), QStringLiteral("596")}, {QStringLiteral("大写金额"), QStringLiteral("伍佰玖拾陆元整")},
        {QStringLiteral("制单"), QStringLiteral("王芳")}, {QStringLiteral("经办"), QStringLiteral("李强")},
        {QStringLiteral("保管"), QStringLiteral("赵刚")}, {QStringLiteral("提货"), QStringLiteral("张明")},
        {QStringLiteral("收款"), QStringLiteral("王芳")}, {QStringLiteral("付款"), QStringLiteral("刘洋")},
        {QStringLiteral("单位名称"), QStringLiteral("晴鹭家电批发部")}, {QStringLiteral("操作员"), QStringLiteral("王芳")},
    };
    for (const QString& v : vars)
        d.setText(v, sample.value(v));
    ReportDataset lines;
    lines.name = LinesDataset();
    // The column order matches the values of each row below and covers every field that any kind's
    // table reads.
    lines.columns = QStringList{QStringLiteral("spno"), QStringLiteral("_spname"), QStringLiteral("_spmodal"), QStringLiteral("_spdw"),
                                QStringLiteral("sl"), QStringLiteral("xsprice"), QStringLiteral("inprice"), QStringLiteral("zkd"),
                                QStringLiteral("tax"), QStringLiteral("je"), QStringLiteral("zhje"), QStringLiteral("pccode"),
                                QStringLiteral("sh_shpsn"), QStringLiteral("sh_shdate"), QStringLiteral("sh_azpsn"), QStringLiteral("sh_azdate")};
    auto row = [&](const char* no, const char* name, const char* model, const char* unit, double sl, double price) {
        // Each row derives its figures from quantity and price: purchase price at 85 percent of
        // price, discount 0, tax 13, je = sl × price and zhje = je / 1.13; the first row gives 2 ×
        // 2699 = 5398 and about 4776.99.
        const double je = sl * price;
        lines.rows << QVariantList{QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(model), QString::fromUtf8(unit), sl, price, price * 0.85,
                                   0.0, 13.0, je, je / 1.13, QStringLiteral("P260301"), QStringLiteral("陈师傅"), QStringLiteral("2026-03-19 09:30:00"),
                                   QStringLiteral("孙师傅"), QStringLiteral("2026-03-19 15:00:00")};
    };
    // The three je values, 5398, 2399 and 1799, add up to the sample 合计金额 of 9596, which less the
    // 200 discount is 9396, and which splits into 9000 received and 596 owed.
    row("01010001", "海川变频空调 1.5 匹 挂机", "KFR-35GW/BP3", "台", 2, 2699);
    row("01020007", "海川滚筒洗衣机 10 公斤", "XQG100-B12", "台", 1, 2399);
    row("01030015", "雪域三门冰箱", "BCD-258WTPZ", "台", 1, 1799);
    d.setDataset(lines);
    return d;
}

} // namespace zova::print
