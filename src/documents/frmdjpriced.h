#pragma once

#include "documents/frmdj.h"
#include "documents/priceddocument.h"

class QLabel;

namespace zova {


/// What the sales and purchase windows share: the priced line columns, "改折扣(F3)" and
/// "改差价(F4)", and the balances box of the document's customer or supplier.
class TfrmDjPriced : public TfrmDj {
    Q_OBJECT
public:
    PricedDocument& priced() { return *m_priced; }

protected:
    TfrmDjPriced(std::unique_ptr<PricedDocument> doc, QWidget* parent);

    /// The first master fields: date, the party's code box, warehouse, department, invoice, remark.
    void addPricedFields(const QString& partyLabel, const CodeBoxDef& partyBox, const QString& departLabel);
    /// The totals ("合计", "折扣", the payable or receivable, its advance offset, "冲返利") and the
    /// persons ("制单", "经办", "保管", and the one who takes or delivers the goods).
    void addPricedTotalsAndPersons(const QString& payable, const QString& advanceOffset, const QString& carrier);
    /// The line columns with the price column's title; the sales window adds the delivery flags.
    void setPricedColumns(const QString& priceTitle, bool deliveryFlags);
    /// The balances box: its caption and the labels of advance, rebate and (customers) credit limit.
    void addPartyBox(const QString& caption, const QString& advanceLabel, bool creditLimit);

    void refreshExtras() override;

private:
    void changeDiscount();
    void changeDifference();
    PricedDocument* m_priced;
    QLabel* m_advance = nullptr;
    QLabel* m_rebate = nullptr;
    QLabel* m_credit = nullptr;
};

} // namespace zova
