#pragma once

#include "base/rights.h"
#include "documents/priceddocument.h"
#include "engine/docrules.h"

namespace zova {

/// A purchase receipt ("101" 入库单) or a receipt that is no purchase ("102" 非购单).
class PurchaseDocument : public PricedDocument {
public:
    /// djtype "101" or "102"; the caption follows the type.
    explicit PurchaseDocument(const QString& djtype = QStringLiteral("101"));

    /// The supplier box ("厂商余额").
    const PartyBox& supplier() const { return party(); }

    /// The navigator entry the window was opened through: its sub-right SubRightId::Verify allows verifying.
    void setRoleId(int roleid) { m_roleid = roleid; }
    int roleId() const { return m_roleid; }

    /// Receipts wait for verification before they count in stock ("审核" and "弃审" are offered).
    static bool VerificationUsed();
    bool verified() const;
    /// "审核" (state 2) or "弃审" (state 1); the document is read again.
    ActionOutcome setVerified(Verification state);

    bool canChooseBatch(int row) override;


protected:
    PartyBox readParty(const QString& code) const override;
    std::optional<double> goodsPrice(const QString& spno) const override;
    bool siteRestricted() const override { return true; }
    bool batchRequired(int row) const override;
    bool lineAccepted(int row) override { return notBelowIssued(row); }
    QList<QPair<QString, QString>> requiredFields() const override;
    bool modifyAccepted() override;
    void numbered() override { nameOwnBatches(true); }
    bool stockAndBatchesAccepted() override { return receiptBatchesAccepted(); }
    bool postsStockOnSave() const override { return !VerificationUsed(); }
    QString saveSummary() const override { return summaryWith("应付", "冲预付"); }
    QList<QPair<QString, QString>> printVariables() const override;

private:
    int m_roleid = RoleId::PurchaseReceipt;
};

} // namespace zova
