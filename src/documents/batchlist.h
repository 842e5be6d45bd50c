#pragma once

#include <QList>
#include <QString>

namespace zova {

/// One batch a document line may draw on.
struct BatchRow {
    QString pctype;   ///< 期初, 入库, 盘盈, 调入
    QString pccode;
    QString djdate;   ///< empty for an opening batch
    double kysl = 0;  ///< available quantity
    qint64 pid2 = 0;
    qint64 xh2 = 0;
};

/// The batches of goods spno in warehouse ckno, oldest first (opening batches before all).
/// Unless includeUsedUp, only batches with more than 0.001 left.
QList<BatchRow> BatchList(const QString& ckno, const QString& spno, bool includeUsedUp);

/// How the batch of a document line is chosen: the list offered and the rule of the choice.
struct BatchPick {
    QString ckno;              ///< the warehouse whose batches are listed
    QString spno;
    double required = 0;       ///< the quantity the line needs of the batch
    bool includeUsedUp = false; ///< used-up batches are listed too
    QString djtype;            ///< "101" lets a purchase return take any batch; empty elsewhere
};
/// The batch choice of a line of quantity sl of a document of type djtype issuing from ckno:
/// receipts give back to a batch of any row, a stocktake loss takes only batches with stock
/// left, the other documents list used-up batches for a negative quantity.
BatchPick BatchPickFor(const QString& djtype, const QString& ckno, const QString& spno, double sl);

/// Whether row may be taken for a line of quantity required; returns the refusal
/// ("可用量不足", "只能选择第一行批次") or empty.
QString CheckBatchChoice(const QList<BatchRow>& list, int row, double required, bool includeUsedUp, const QString& djtype);

} // namespace zova
