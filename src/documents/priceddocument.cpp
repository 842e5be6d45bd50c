/*
 * Keeps the stored amount columns of each line (je, taxje, zhje) in step with quantity, price,
 * discount and tax, fills the display-only columns, and rolls the lines up into the master totals.
 * lineChanged and the discount and difference buttons write the stored amounts through Amounts;
 * computeLine derives the display columns through Display; recomputeTotals then sums them over the
 * counted lines. m_party is the state these share: it is refreshed whenever the party field
 * changes or the master is shown, and newLineDefaults reads its default discount. The subclass
 * supplies the party lookup and the goods price.
 */
#include "documents/priceddocument.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "data/db.h"
#include "documents/doccolumns.h"

#include <cmath>

namespace zova {

namespace {

Prompt& prompt() { return Prompt::current(); }

/// A quantity of at most a hundredth counts as none (a price-difference line).
bool hasQuantity(double sl) { return std::fabs(sl) > 0.01; }


} // namespace

// The price and party column names are stored as given; the lines, fields and totals all read and
// write through them.
PricedDocument::PricedDocument(QString djtype, QString priceColumn, QString partyColumn)
    : GoodsDocument(std::move(djtype)), m_price(std::move(priceColumn)), m_partyColumn(std::move(partyColumn))
{
}

// std::nearbyint follows the current floating-point rounding mode, which by default rounds to
// nearest with halves to even, so 2.5 gives 2 and 3.5 gives 4.
double PricedDocument::WholeUnits(double v) { return std::nearbyint(v); }

// Prices include tax. With sl 2, price 58.5, tax 17 and zkd 10: g is 117, je 117, taxje 17 × 100 /
// 100 = 17, and zhje 117 × 0.9 / 1.17 = 90.
PricedDocument::LineAmounts PricedDocument::Amounts(double sl, double price, double zkd, double tax, double je, double zhje)
{
    const double g = sl * price;
    // Starts from the je and zhje passed in, so a line without quantity (a price-difference line)
    // keeps its amounts; only taxje is always recomputed, from the product g.
    LineAmounts a{je, 0, zhje};
    if (hasQuantity(sl))
        a.je = RoundAmount(g);
    a.taxje = RoundAmount(tax * (g / (1 + tax / 100)) / 100);
    if (hasQuantity(sl))
        a.zhje = RoundAmount(g * (1 - zkd / 100) / (1 + tax / 100));
    return a;
}

PricedDocument::LineDisplay PricedDocument::Display(double sl, double price, double zkd, double tax, double zhje)
{
    // Reconstructs the gross base: from quantity × price when there is a quantity, otherwise by
    // undoing the discount on zhje (zhje 90 at zkd 10 gives 100).
    double base = 0;
    if (hasQuantity(sl))
        base = sl * price;
    else if (zkd != 100) // a full discount on a line without quantity has no base to show
        base = zhje / (1 - zkd / 100);
    // The discount share net of tax; with base 117, zkd 10 and tax 17 it is 10, nje is 100 and
    // taxzkje is 1.7.
    const double z = (base * zkd / 100) / (1 + tax / 100);
    return {RoundAmount(base / (1 + tax / 100)), RoundAmount(z), RoundAmount(tax * z / 100)};
}

QStringList PricedDocument::calculatedColumns() const
{
    // Names of the display-only columns that computeLine fills and recomputeTotals sums.
    return {QStringLiteral("_nje"), QStringLiteral("_nzkje"), QStringLiteral("_taxzkje")};
}

void PricedDocument::newLineDefaults(int row)
{
    // A new line starts at quantity 1, with price, tax and every amount 0, and the current party's
    // default discount.
    writeLine(row, col::sl, 1);
    writeLine(row, m_price, 0);
    writeLine(row, col::zkd, m_party.discount);
    writeLine(row, col::tax, 0);
    for (const QString& amount : {col::je, col::taxje, col::zhje})
        writeLine(row, amount, 0);
}

void PricedDocument::fieldChanged(const QString& column)
{
    // Changing the customer or supplier reloads its box, so lines added afterwards take the new
    // party's discount.
    if (column == m_partyColumn)
        m_party = readParty(text(m_partyColumn));
}

void PricedDocument::masterShown() { m_party = readParty(text(m_partyColumn)); }

// Only a change of goods or of one of the four inputs recomputes the stored amounts; any other
// column returns early.
void PricedDocument::lineChanged(int row, const QString& column)
{
    const RowSet& l = lines();
    if (column == col::spno) {
        // When goodsPrice returns nothing, the line keeps the price it already had, and the
        // amounts are still recomputed from it.
        if (const std::optional<double> price = goodsPrice(l.str(row, col::spno)))
            writeLine(row, m_price, *price);
    } else if (column != col::sl && column != m_price && column != col::zkd && column != col::tax) {
        return;
    }
    const LineAmounts a = Amounts(l.num(row, col::sl), l.num(row, m_price), l.num(row, col::zkd), l.num(row, col::tax), l.num(row, col::je),
                                  l.num(row, col::zhje));
    writeLine(row, col::je, a.je);
    writeLine(row, col::taxje, a.taxje);
    writeLine(row, col::zhje, a.zhje);
}

void PricedDocument::computeLine(int row)
{
    const RowSet& l = lines();
    const LineDisplay d = Display(l.num(row, col::sl), l.num(row, m_price), l.num(row, col::zkd), l.num(row, col::tax), l.num(row, col::zhje));
    lineSet().setCalculated(row, QStringLiteral("_nje"), d.nje);
    lineSet().setCalculated(row, QStringLiteral("_nzkje"), d.nzkje);
    lineSet().setCalculated(row, QStringLiteral("_taxzkje"), d.taxzkje);
}

// Only the lines from countedLines contribute. With hjje 117, _nzkje 10 and _taxzkje 1.7, ysje is
// 105.3 and zkje 11.7; the rebate offset takes the discount, nothing counts as received, and the
// advance offset takes the whole payable.
void PricedDocument::recomputeTotals()
{
    const RowSet& l = lines();
    double hjje = 0;
    double nzkje = 0;
    double taxzkje = 0;
    for (int r : countedLines()) {
        hjje += l.num(r, col::je);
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

QString PricedDocument::summaryWith(const char* payable, const char* advance) const
{
    // Each part starts with ';' and is the label followed by the master amount.
    auto part = [&](const QString& label, const char* column) {
        return u';' + label + FloatToText(amount(QString::fromLatin1(column)));
    };
    return summaryHead() + part(QStringLiteral("合计"), "hjje") + part(QStringLiteral("折扣"), "zkje")
        + part(QString::fromUtf8(payable), "ysje") + part(QString::fromUtf8(advance), "czje") + part(QStringLiteral("冲返利"), "cflje");
}

// Builds the line's log entry: goods code, quantity, price, discount %, tax % and discounted
// amount.
QString PricedDocument::lineLogText(int row) const
{
    const RowSet& l = lines();
    auto n = [&](const QString& column) { return FloatToText(l.num(row, column)); };
    return QStringLiteral("商品[") + l.str(row, col::spno) + QStringLiteral("];数量") + n(col::sl) + QStringLiteral(";单价") + n(m_price)
        + QStringLiteral(";折扣点%") + n(col::zkd) + QStringLiteral(";税率%") + n(col::tax) + QStringLiteral(";折后金额") + n(col::zhje);
}

// ---- the grid's pickers and the line buttons

bool PricedDocument::changeDiscount(double x)
{
    // Posts the line being edited first, so hjje includes it.
    if (!editing() || lineCount() == 0 || !postLine())
        return false;
    const double d = amount(QStringLiteral("hjje"));
    // nothing to spread over: a negative total, or none at all (the rate would divide by it)
    if (WholeUnits(d) < 0 || d == 0)
        return false;
    // Equals x / d × 100. With hjje 200 and x 20, every counted line gets zkd 10.
    const double rate = (1 - (d - x) / d) * 100;
    double sum = 0;
    const QList<int> rows = countedLines();
    for (int r : rows) {
        // A line that refuses the new discount or fails to post stops the spread, leaving the
        // earlier lines already changed.
        if (!setLineValue(r, col::zkd, rate) || !postLine())
            return false;
        sum += lines().num(r, col::zhje);
    }
    const int last = rows.last();
    // A rounding remainder of at least half a unit (rounded halves to even) goes onto the last
    // counted line's zhje. If that line's je rounds to a positive whole, its zkd is then set back
    // from the new ratio.
    if (WholeUnits(d - x - sum) != 0) {
        const double zhje = RoundAmount(lines().num(last, col::zhje) + d - x - sum);
        if (!setLineValue(last, col::zhje, zhje))
            return false;
        const double je = lines().num(last, col::je);
        if (WholeUnits(je) > 0 && !setLineValue(last, col::zkd, (1 - zhje / je) * 100))
            return false;
        return postLine();
    }
    return true;
}

bool PricedDocument::canChangeDifference()
{
    const int row = currentLine();
    if (!editing() || row < 0)
        return false;
    // Only a line whose quantity is within 0.01 of zero may carry a price difference; otherwise
    // the user is told why and nothing changes.
    if (hasQuantity(lines().num(row, col::sl))) {
        prompt().information(QStringLiteral("商品数量不为0，不能改差价"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool PricedDocument::changeDifference(double v)
{
    const int row = currentLine();
    if (!canChangeDifference())
        return false;
    const double zkd = lines().num(row, col::zkd);
    const double tax = lines().num(row, col::tax);
    // The difference v becomes je, and zhje and taxjee follow from the line's own discount and tax
    // as in Amounts. The chain stops at the first column that is refused.
    return setLineValue(row, col::je, v) && setLineValue(row, col::zhje, RoundAmount((1 - zkd / 100) * v / (1 + tax / 100)))
        && setLineValue(row, col::taxje, RoundAmount(tax * (v / (1 + tax / 100)) / 100));
}

} // namespace zova
