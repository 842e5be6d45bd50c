#pragma once

#include "documents/priceddocument.h"

namespace zova {

/// A sales document ("201" 销售单) or an issue that is no sale ("202" 非销单).
class SalesDocument : public PricedDocument {
public:
    /// djtype "201" or "202"; the caption follows the type.
    explicit SalesDocument(const QString& djtype = QStringLiteral("201"));

    /// The customer box ("客户余额").
    const PartyBox& customer() const { return party(); }

    bool canChooseBatch(int row) override { return batchPickable(row); }

protected:
    PartyBox readParty(const QString& code) const override;
    std::optional<double> goodsPrice(const QString& spno) const override;
    bool siteRestricted() const override { return true; }
    void newMasterDefaults() override;
    void newLineDefaults(int row) override;
    bool lineAccepted(int row) override;
    QList<QPair<QString, QString>> requiredFields() const override;
    bool masterAccepted() override;
    bool stockAndBatchesAccepted() override { return issuesAccepted(); }
    QString saveSummary() const override { return summaryWith("应收", "冲预收"); }
    QList<QPair<QString, QString>> printVariables() const override;
};

} // namespace zova
