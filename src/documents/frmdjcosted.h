#pragma once

#include "documents/costeddocument.h"
#include "documents/frmdj.h"

namespace zova {

/// What the transfer and stocktake windows share: lines at cost ("进货单价", "金额"), the total,
/// the persons, "删除行(F2)" as a button only, and the batch picker on the first warehouse.
class TfrmDjCosted : public TfrmDj {
    Q_OBJECT
protected:
    TfrmDjCosted(std::unique_ptr<CostedDocument> doc, QWidget* parent);

    /// The date, the warehouse boxes (label and code column each) and the remark.
    void addCostedFields(const QList<QPair<QString, QString>>& warehouses);
    /// Enter in an empty batch cell opens the picker only on a line of negative quantity.
    bool enterOpensBatch(int row) override { return document().lines().num(row, QStringLiteral("sl")) < 0; }
};

} // namespace zova
