#include "documents/salesdocument.h"

#include "app/prompt.h"
#include "app/session.h"
#include "app/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "data/doctypes.h"
#include "engine/balances.h"
#include "engine/stock.h"

#include <cmath>

namespace zova {

namespace {

Db& db() { return Db::main(); }
Prompt& prompt() { return Prompt::current(); }

/// A quantity of at most a hundredth counts as none (a price-difference line).
bool hasQuantity(double sl) { return std::fabs(sl) > 0.01; }

/// Whole units, halves to even, as the shortfall checks round.
double wholeUnits(double v) { return std::nearbyint(v); }

const QString kSpno = QStringLiteral("spno");
const QString kSl = QStringLiteral("sl");
const QString kPrice = QStringLiteral("xsprice");
const QString kZkd = QStringLiteral("zkd");
const QString kTax = QStringLiteral("tax");
const QString kJe = QStringLiteral("je");
const QString kTaxje = QStringLiteral("taxje");
const QString kZhje = QStringLiteral("zhje");

} // namespace

SalesDocument::SalesDocument(const QString& djtype)
    : GoodsDocument(djtype, djtype == QLatin1String("202") ? QStringLiteral("非销单") : QStringLiteral("销售单"))
{
}

SalesDocument::LineAmounts SalesDocument::Amounts(double sl, double price, double zkd, double tax, double je, double zhje)
{
    const double g = sl * price;
    LineAmounts a{je, 0, zhje};
    if (hasQuantity(sl))
        a.je = RoundAmount(g);
    a.taxje = RoundAmount(tax * (g / (1 + tax / 100)) / 100);
    if (hasQuantity(sl))
        a.zhje = RoundAmount(g * (1 - zkd / 100) / (1 + tax / 100));
    return a;
}

SalesDocument::LineDisplay SalesDocument::Display(double sl, double price, double zkd, double tax, double zhje)
{
    double base = 0;
    if (hasQuantity(sl))
        base = sl * price;
    else if (zkd != 100) // a full discount on a line without quantity has no base to show
        base = zhje / (1 - zkd / 100);
    const double z = (base * zkd / 100) / (1 + tax / 100);
    return {RoundAmount(base / (1 + tax / 100)), RoundAmount(z), RoundAmount(tax * z / 100)};
}

QStringList SalesDocument::calculatedColumns() const
{
    return {QStringLiteral("_nje"), QStringLiteral("_nzkje"), QStringLiteral("_taxzkje")};
}

void SalesDocument::newMasterDefaults() { writeField(QStringLiteral("sh_shdate"), DateText(QDate::currentDate())); }

void SalesDocument::newLineDefaults(int row)
{
    writeLine(row, kSl, 1);
    writeLine(row, kPrice, 0);
    writeLine(row, kZkd, m_customer.discount);
    writeLine(row, kTax, 0);
    for (const QString& amount : {kJe, kTaxje, kZhje})
        writeLine(row, amount, 0);
    for (const char* flag : {"sh_flag", "sh_ysflag", "sh_azflag", "sh_yzflag", "sh_qsflag"})
        writeLine(row, QString::fromLatin1(flag), 0);
}

void SalesDocument::refreshCustomer()
{
    m_customer = {};
    const QString buyerno = text(QStringLiteral("buyerno"));
    if (buyerno.isEmpty())
        return;
    Query q = db().query(QStringLiteral("select xyed,zkd from buyer where buyerno=:b"), {{QStringLiteral("b"), buyerno}});
    if (q.eof())
        return;
    const PartyBalance b = BuyerBalance(buyerno);
    m_customer = {b.advance, b.rebate, q.num(0), q.num(1), true};
}

void SalesDocument::fieldChanged(const QString& column)
{
    if (column == QLatin1String("buyerno"))
        refreshCustomer();
}

void SalesDocument::masterShown() { refreshCustomer(); }

void SalesDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    if (column == kSpno) {
        const QString spno = l.str(row, kSpno);
        if (spno.isEmpty()) {
            writeLine(row, kPrice, 0);
        } else {
            Query q = db().query(QStringLiteral("select xsprice from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
            if (!q.eof())
                writeLine(row, kPrice, q.num(0));
        }
    } else if (column != kSl && column != kPrice && column != kZkd && column != kTax) {
        return;
    }
    const LineAmounts a = Amounts(l.num(row, kSl), l.num(row, kPrice), l.num(row, kZkd), l.num(row, kTax), l.num(row, kJe),
                                  l.num(row, kZhje));
    writeLine(row, kJe, a.je);
    writeLine(row, kTaxje, a.taxje);
    writeLine(row, kZhje, a.zhje);
}

void SalesDocument::computeLine(int row)
{
    const RowSet& l = lines();
    const LineDisplay d = Display(l.num(row, kSl), l.num(row, kPrice), l.num(row, kZkd), l.num(row, kTax), l.num(row, kZhje));
    lineSet().setCalculated(row, QStringLiteral("_nje"), d.nje);
    lineSet().setCalculated(row, QStringLiteral("_nzkje"), d.nzkje);
    lineSet().setCalculated(row, QStringLiteral("_taxzkje"), d.taxzkje);
}

bool SalesDocument::lineAccepted(int row)
{
    if (djtype() != QLatin1String("201"))
        return true;
    const RowSet& l = lines();
    if (l.num(row, kZkd) > SystemParams.MaxDiscount)
        return refused(QStringLiteral("折扣不能大于") + FloatToText(SystemParams.MaxDiscount) + u'%');
    if (const QString r = CheckListPrice(l.str(row, kSpno), l.num(row, kPrice)); !r.isEmpty())
        return refused(r);
    return true;
}

void SalesDocument::recomputeTotals()
{
    const RowSet& l = lines();
    double hjje = 0;
    double nzkje = 0;
    double taxzkje = 0;
    for (int r : countedLines()) {
        hjje += l.num(r, kJe);
        nzkje += l.num(r, QStringLiteral("_nzkje"));
        taxzkje += l.num(r, QStringLiteral("_taxzkje"));
    }
    const double ysje = RoundAmount(hjje - nzkje - taxzkje);
    const double zkje = RoundAmount(hjje - ysje);
    writeField(QStringLiteral("hjje"), hjje);
    writeField(QStringLiteral("ysje"), ysje);
    writeField(QStringLiteral("zkje"), zkje);
    writeField(QStringLiteral("cflje"), zkje);
    writeField(QStringLiteral("skje"), 0.0);
    writeField(QStringLiteral("czje"), ysje);
}

QList<QPair<QString, QString>> SalesDocument::requiredFields() const
{
    return {{QStringLiteral("buyerno"), QStringLiteral("请选择客户")}, {QStringLiteral("ckno1"), QStringLiteral("请选择仓库")}};
}

bool SalesDocument::masterAccepted()
{
    if (djtype() != QLatin1String("201"))
        return true;
    // what this save adds to the offsets: all of it when new, the change when corrected
    auto added = [&](const QString& column) { return amount(column) - VariantToFloat(masterOriginal(column)); };
    const double rebateUsed = added(QStringLiteral("cflje"));
    const double advanceUsed = added(QStringLiteral("czje"));
    const bool strict = SystemParams.StrictPrepay == 1;
    if (wholeUnits(rebateUsed - m_customer.rebate) > 0) {
        if (strict)
            return refused(QStringLiteral("返利不足"));
        prompt().error(QStringLiteral("返利不足"), QStringLiteral("错误"));
    }
    if (wholeUnits(advanceUsed - m_customer.advance - m_customer.creditLimit) > 0) {
        if (strict)
            return refused(QStringLiteral("预收不足"));
        prompt().error(QStringLiteral("预收不足"), QStringLiteral("错误"));
    } else if (wholeUnits(advanceUsed - m_customer.advance) > 0) {
        if (!prompt().question(QStringLiteral("预收不足，需考虑信用额度，继续吗？"), QStringLiteral("询问")))
            return declined(QStringLiteral("预收不足"));
    }
    return true;
}

bool SalesDocument::stockAndBatchesAccepted()
{
    const RowSet& l = lines();
    const bool batches = SystemParams.CostMethod == CostBatch;
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines()) {
        const double sl = l.num(r, kSl);
        const QString spno = l.str(r, kSpno);
        // a corrected line takes only what it adds; a return never runs short
        const double q = wholeUnits(lineWasStored(r) ? sl - VariantToFloat(l.originalValue(r, kSl)) : sl);
        if (q > 0 && q > StockQty(ckno, spno)) {
            const QString text = QStringLiteral("商品：[") + spno + u']' + l.str(r, QStringLiteral("_spname")) + QStringLiteral(" 库存不足！");
            if (batches)
                return refused(text);
            prompt().error(text, QStringLiteral("错误"));
        }
        // a batch gives what the lines draw and takes back what releasing them returns: the
        // same lines both ways
        if (batches && IsBatchOutflow(djtype(), sl)) {
            const QString pccode = l.str(r, QStringLiteral("pccode"));
            const qint64 pid2 = l.integer(r, QStringLiteral("pid2"));
            const qint64 xh2 = l.integer(r, QStringLiteral("xh2"));
            if (const QString refusal = DrawFromBatch(pccode, pid2, xh2, sl); !refusal.isEmpty())
                return refused(refusal, QStringLiteral("提示"));
        }
    }
    return true;
}

QString SalesDocument::saveSummary() const
{
    auto part = [&](const char* label, const char* column) {
        return u';' + QString::fromUtf8(label) + FloatToText(amount(QString::fromLatin1(column)));
    };
    return summaryHead() + part("合计", "hjje") + part("折扣", "zkje") + part("应收", "ysje") + part("冲预收", "czje")
        + part("冲返利", "cflje");
}

QList<QPair<QString, QString>> SalesDocument::printVariables() const
{
    auto t = [&](const char* column) { return storedText(QString::fromLatin1(column)); };
    return {{QStringLiteral("单据标题"), caption()},
            {QStringLiteral("单据编号"), t("djno")},
            {QStringLiteral("单据日期"), t("djdate")},
            {QStringLiteral("客户名称"), NameOf("buyer", "buyerno", "buyername", t("buyerno"))},
            {QStringLiteral("仓库名称"), NameOf("store", "ckno", "ckname", t("ckno1"))},
            {QStringLiteral("部门名称"), NameOf("depart", "bmno", "bmname", t("bmno"))},
            {QStringLiteral("结算方式"), NameOf("jstype", "jstype", "typename", t("jstype"))},
            {QStringLiteral("收款账户"), t("accno")},
            {QStringLiteral("发票编号"), t("fpno")},
            {QStringLiteral("单据备注"), t("mm")},
            {QStringLiteral("购货单位"), t("sh_buyer")},
            {QStringLiteral("联系人"), t("sh_psn")},
            {QStringLiteral("联系电话"), t("sh_tel")},
            {QStringLiteral("详细地址"), t("sh_addr")},
            {QStringLiteral("送货时间"), t("sh_shdate")},
            {QStringLiteral("安装时间"), t("sh_azdate")},
            {QStringLiteral("送货备注"), t("sh_mm")},
            {QStringLiteral("合计金额"), t("hjje")},
            {QStringLiteral("折扣金额"), t("zkje")},
            {QStringLiteral("应收金额"), t("ysje")},
            {QStringLiteral("冲预收金额"), t("czje")},
            {QStringLiteral("冲返利金额"), t("cflje")},
            {QStringLiteral("制单"), t("psn1")},
            {QStringLiteral("经办"), t("psn3")},
            {QStringLiteral("保管"), t("psn2")},
            {QStringLiteral("提货"), t("psn4")}};
}

QString SalesDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    auto n = [&](const QString& column) { return FloatToText(l.num(row, column)); };
    return QStringLiteral("商品[") + l.str(row, kSpno) + QStringLiteral("];数量") + n(kSl) + QStringLiteral(";单价") + n(kPrice)
        + QStringLiteral(";折扣点%") + n(kZkd) + QStringLiteral(";税率%") + n(kTax) + QStringLiteral(";折后金额") + n(kZhje);
}

// ---- the grid's pickers and the line buttons

bool SalesDocument::chooseGoods(int row, const QString& spno, const QString& name, const QString& model, const QString& unit)
{
    return setLineValue(row, kSpno, spno) && setLineValue(row, QStringLiteral("_spname"), name)
        && setLineValue(row, QStringLiteral("_spmodal"), model) && setLineValue(row, QStringLiteral("_spdw"), unit);
}

bool SalesDocument::chooseInvoiceType(int row, const QString& code, const QString& name)
{
    const QVariant none;
    return setLineValue(row, QStringLiteral("fptype"), code.isEmpty() ? none : QVariant(code))
        && setLineValue(row, QStringLiteral("_fptypename"), code.isEmpty() ? none : QVariant(name));
}

bool SalesDocument::canChooseBatch(int row)
{
    if (SystemParams.CostMethod != CostBatch || !editing() || row < 0 || row >= lines().rowCount())
        return false;
    if (text(QStringLiteral("ckno1")).isEmpty()) {
        prompt().information(QStringLiteral("请选择仓库"), QStringLiteral("提示"));
        return false;
    }
    if (lines().str(row, kSpno).isEmpty()) {
        prompt().information(QStringLiteral("请选择商品"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool SalesDocument::chooseBatch(int row, const QString& pccode, qint64 pid2, qint64 xh2)
{
    return setLineValue(row, QStringLiteral("pccode"), pccode) && setLineValue(row, QStringLiteral("pid2"), pid2)
        && setLineValue(row, QStringLiteral("xh2"), xh2);
}

bool SalesDocument::changeDiscount(double x)
{
    if (!editing() || lineCount() == 0 || !postLine())
        return false;
    const double d = amount(QStringLiteral("hjje"));
    // nothing to spread over: a negative total, or none at all (the rate would divide by it)
    if (wholeUnits(d) < 0 || d == 0)
        return false;
    const double rate = (1 - (d - x) / d) * 100;
    double sum = 0;
    const QList<int> rows = countedLines();
    for (int r : rows) {
        if (!setLineValue(r, kZkd, rate) || !postLine())
            return false;
        sum += lines().num(r, kZhje);
    }
    const int last = rows.last();
    if (wholeUnits(d - x - sum) != 0) {
        const double zhje = RoundAmount(lines().num(last, kZhje) + d - x - sum);
        if (!setLineValue(last, kZhje, zhje))
            return false;
        const double je = lines().num(last, kJe);
        if (wholeUnits(je) > 0 && !setLineValue(last, kZkd, (1 - zhje / je) * 100))
            return false;
        return postLine();
    }
    return true;
}

bool SalesDocument::canChangeDifference()
{
    const int row = currentLine();
    if (!editing() || row < 0)
        return false;
    if (hasQuantity(lines().num(row, kSl))) {
        prompt().information(QStringLiteral("商品数量不为0，不能改差价"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool SalesDocument::changeDifference(double v)
{
    const int row = currentLine();
    if (!canChangeDifference())
        return false;
    const double zkd = lines().num(row, kZkd);
    const double tax = lines().num(row, kTax);
    return setLineValue(row, kJe, v) && setLineValue(row, kZhje, RoundAmount((1 - zkd / 100) * v / (1 + tax / 100)))
        && setLineValue(row, kTaxje, RoundAmount(tax * (v / (1 + tax / 100)) / 100));
}

} // namespace zova
