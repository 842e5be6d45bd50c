#pragma once

#include "documents/goodsdocument.h"

#include <optional>

namespace zova {

/// The balances box of a document's customer or supplier, as shown.
struct PartyBox {
    double advance = 0;     ///< "预  收：" / "预  付："
    double rebate = 0;      ///< "返  利："
    double creditLimit = 0; ///< "信用额度：" (customers only)
    double discount = 0;    ///< the party's default discount, given to new lines
    bool found = false;     ///< a row has the document's code
};

/// A goods document priced line by line with discount and tax against a customer or a supplier:
/// the sales and the purchase documents. They share the line arithmetic, the totals, the
/// discount and difference buttons and the pickers of the grid; each names its price column and
/// its party.
class PricedDocument : public GoodsDocument {
public:
    const PartyBox& party() const { return m_party; }


    /// "改折扣(F3)": spreads a discount of x over all lines as one rate; the rest of at least half
    /// a unit goes on the last line. False when nothing was changed or a line was refused.
    bool changeDiscount(double x);
    /// "改差价(F4)" may be used on the current line (its quantity is 0); says why not.
    bool canChangeDifference();
    /// "改差价(F4)": the current line's amount becomes v.
    bool changeDifference(double v);

    /// Line amounts from quantity, price, discount and tax: je, taxje, zhje.
    struct LineAmounts {
        double je = 0;
        double taxje = 0;
        double zhje = 0;
    };
    /// The stored amounts of a line when one of its four inputs changes (je and zhje are kept,
    /// as given, for a quantity of 0).
    static LineAmounts Amounts(double sl, double price, double zkd, double tax, double je, double zhje);
    /// The display columns: amount, discount and discount tax without tax.
    struct LineDisplay {
        double nje = 0;
        double nzkje = 0;
        double taxzkje = 0;
    };
    static LineDisplay Display(double sl, double price, double zkd, double tax, double zhje);

    /// The price column of the lines ("xsprice", "inprice").
    const QString& priceColumn() const { return m_price; }
    /// The master column of the customer or supplier ("buyerno", "sellerno").
    const QString& partyColumn() const { return m_partyColumn; }

protected:
    PricedDocument(QString djtype, QString priceColumn, QString partyColumn);

    /// The balances of the party with this code (found false for none).
    virtual PartyBox readParty(const QString& code) const = 0;
    /// The price a goods item brings to a new line; nothing when it keeps the price it has.
    virtual std::optional<double> goodsPrice(const QString& spno) const = 0;

    QStringList calculatedColumns() const override;
    void newLineDefaults(int row) override;
    void fieldChanged(const QString& column) override;
    void masterShown() override;
    void lineChanged(int row, const QString& column) override;
    void computeLine(int row) override;
    void recomputeTotals() override;
    QString lineLogText(int row) const override;
    /// The summary with the document's names for the receivable or payable and its offsets.
    QString summaryWith(const char* payable, const char* advance) const;

    /// Whole units, halves to even, as the shortfall checks round.
    static double WholeUnits(double v);

private:
    QString m_price;
    QString m_partyColumn;
    PartyBox m_party;
};

} // namespace zova
