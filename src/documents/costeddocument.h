#pragma once

#include "documents/goodsdocument.h"

namespace zova {

/// A document that moves goods at their cost, with no customer or supplier: the transfer and the
/// stocktake. Each line carries a unit cost (the goods' purchase price) and its amount.
class CostedDocument : public GoodsDocument {
protected:
    using GoodsDocument::GoodsDocument;

    void newLineDefaults(int row) override;
    void lineChanged(int row, const QString& column) override;
    void recomputeTotals() override;
    QString saveSummary() const override;
    QString lineLogText(int row) const override;
    /// The common variables of a print: number, date, remark, total, persons.
    QList<QPair<QString, QString>> commonPrintVariables() const;
    /// The stock shortage message of a line; refuses under the batch method, else only warns.
    bool shortage(int row);
};

/// A transfer between two warehouses ("301" 调拨单).
class TransferDocument : public CostedDocument {
public:
    TransferDocument();
    bool canChooseBatch(int row) override;

protected:
    bool locateByInvoice() const override { return false; }
    bool lineAccepted(int row) override { return notBelowIssued(row); }
    QList<QPair<QString, QString>> requiredFields() const override;
    bool fieldsAccepted() override;
    bool stockAndBatchesAccepted() override { return issuesAccepted(); }
    QList<QPair<QString, QString>> printVariables() const override;
};

/// A stocktake adjustment ("302" 盘点单): gains and losses of one warehouse.
class StocktakeDocument : public CostedDocument {
public:
    StocktakeDocument();
    bool canChooseBatch(int row) override;

protected:
    bool batchRequired(int row) const override;
    bool lineAccepted(int row) override { return notBelowIssued(row); }
    QList<QPair<QString, QString>> requiredFields() const override;
    void numbered() override { nameOwnBatches(true); }
    bool stockAndBatchesAccepted() override;
    QList<QPair<QString, QString>> printVariables() const override;
};

} // namespace zova
