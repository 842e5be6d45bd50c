#pragma once

#include "documents/frmdj.h"
#include "documents/priceddocument.h"

class QLabel;

namespace zova {

class TfrmSelPc;

/// What the sales and purchase windows share: the priced line columns, "改折扣(F3)" and
/// "改差价(F4)", the invoice-type and batch pickers of the grid, and the balances box of the
/// document's customer or supplier.
class TfrmDjPriced : public TfrmDj {
    Q_OBJECT
public:
    PricedDocument& priced() { return *m_priced; }

protected:
    TfrmDjPriced(std::unique_ptr<PricedDocument> doc, const QString& title, QWidget* parent);

    /// The line columns with the price column's title; the sales window adds the delivery flags.
    void setPricedColumns(const QString& priceTitle, bool deliveryFlags);
    /// The balances box: its caption and the labels of advance, rebate and (customers) credit limit.
    void addPartyBox(const QString& caption, const QString& advanceLabel, bool creditLimit);
    /// Sets up the batch picker for a line (warehouse, goods, quantity, used-up batches, type).
    virtual void setUpBatchPicker(TfrmSelPc* picker, int row) = 0;

    void refreshExtras() override;
    bool pickInColumn(int row, const QString& column) override;
    void clearInColumn(int row, const QString& column) override;

private:
    void changeDiscount();
    void changeDifference();
    PricedDocument* m_priced;
    QLabel* m_advance = nullptr;
    QLabel* m_rebate = nullptr;
    QLabel* m_credit = nullptr;
};

} // namespace zova
