#pragma once

#include "documents/frmdjpriced.h"
#include "documents/purchasedocument.h"

namespace zova {

/// The purchase window: "入库单" (101) and "非购单" (102), with "审核" and "弃审" when receipts
/// wait for verification.
class TfrmDjCg : public TfrmDjPriced {
    Q_OBJECT
public:
    /// title: "入库单" or "非购单" (the type follows it); roleid: the navigator entry it was opened
    /// through, whose sub-right 11 allows verifying.
    TfrmDjCg(const QString& title, int roleid, QWidget* parent = nullptr);

    PurchaseDocument& purchase() { return static_cast<PurchaseDocument&>(priced()); }

protected:
    bool enterOpensBatch(int row) override { return purchase().lines().num(row, QStringLiteral("sl")) < 0; }
    void adjustTools() override;
};

/// Registers the purchase window's opener.
void RegisterPurchaseWindow();

} // namespace zova
