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

/// Whether row may be taken for a line of quantity required; returns the refusal
/// ("可用量不足", "只能选择第一行批次") or empty.
QString CheckBatchChoice(const QList<BatchRow>& list, int row, double required, bool includeUsedUp, const QString& djtype);

} // namespace zova
