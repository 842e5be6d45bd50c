#pragma once

#include "base/session.h"
#include "documents/goodsdocument.h"

namespace zova {

/// A retail sale ("601" 零售单): goods over the counter of a shop, paid at once in full or in
/// part; the amount received goes into a receipt row of skmx.
class RetailDocument : public GoodsDocument {
public:
    RetailDocument();

    /// "欠款金额": the total less every receipt of the document, as of loading or the last save.
    double outstanding() const { return m_outstanding; }
    /// The shop's default discount, given to new lines.
    double shopDiscount() const { return m_discount; }

    bool canChooseBatch(int row) override { return batchPickable(row); }

    /// The receipt taken with the sale is stamped with the moment of saving; a sale entered after
    /// the fact from elsewhere (an import) was paid on its own date, and is stamped with that date
    /// (at the moment of saving when the date is today).
    void dateReceiptByDocument(bool on) { m_receiptOnDocumentDate = on; }

protected:
    bool siteRestricted() const override { return true; }
    QStringList calculatedColumns() const override { return {QStringLiteral("_nje")}; }
    void newMasterDefaults() override;
    void newLineDefaults(int row) override;
    void fieldChanged(const QString& column) override;
    void masterShown() override;
    void lineChanged(int row, const QString& column) override;
    void computeLine(int row) override;
    bool lineAccepted(int row) override;
    void recomputeTotals() override;
    QList<QPair<QString, QString>> requiredFields() const override;
    bool masterAccepted() override;
    /// A shop may forbid selling beyond its stock (RetailStockCheck).
    bool stockAndBatchesAccepted() override { return issuesAccepted(SystemParams.RetailStockCheck == 1); }
    QString saveSummary() const override;
    QString lineLogText(int row) const override;
    QList<QPair<QString, QString>> printVariables() const override;

private:
    void refreshShop();
    double m_outstanding = 0;
    double m_discount = 0;
    bool m_receiptOnDocumentDate = false;
};

} // namespace zova
