#pragma once

#include "documents/goodsdocument.h"

namespace zova {

/// A cost adjustment ("501" 库存成本调整单 of stock, "502" 销售成本调整单 of the cost of sales):
/// lines of goods and signed amounts, without quantities; no stock moves.
class CostAdjustDocument : public GoodsDocument {
public:
    /// djtype "501" or "502".
    explicit CostAdjustDocument(const QString& djtype = QStringLiteral("501"));

protected:
    QStringList calculatedColumns() const override { return {QStringLiteral("_sysl")}; }
    bool batchRequired(int row) const override
    {
        Q_UNUSED(row)
        return false;
    }
    void computeLine(int row) override;
    void recomputeTotals() override;
    QList<QPair<QString, QString>> requiredFields() const override;
    QString saveSummary() const override;
    QString lineLogText(int row) const override;
    QList<QPair<QString, QString>> printVariables() const override;
};

} // namespace zova
