#pragma once

#include <QString>

namespace zova {

/// Adds (direction 2) or takes away (any other direction) the stored lines of a djm document in
/// the stock balances; creates missing balance rows. Runs inside the caller's transaction.
/// A document of a type without a stock column, or no document at all, changes nothing.
void PostStock(qint64 pid, int direction);
/// On-hand quantity of goods spno in warehouse ckno; 0 when there is no balance row.
double StockQty(const QString& ckno, const QString& spno);
/// Creates the missing balance rows for the warehouse column ("ckno1" or "ckno2") of every
/// document and the goods of its lines.
void EnsureBalanceRows(const QString& warehouseColumn);
/// What is left of a batch: a receipt line (pid2, xh2), or the opening batch pccode when both are 0.
double BatchRemaining(const QString& pccode, qint64 pid2, qint64 xh2);
/// Records quantity drawn from a batch.
void AddBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double quantity);
/// Draws quantity from a batch when it has that much left, within 0.001: returns empty text
/// and records the draw. Otherwise returns "批次库存量不足！" and draws nothing.
QString DrawFromBatch(const QString& pccode, qint64 pid2, qint64 xh2, double quantity);
/// Gives back everything the stored outflow lines of a document drew from their batches.
void ReleaseBatchOut(qint64 pid);
/// Whether the stored lines of a document of this type and verification state are in the stock:
/// with VerifyReceipts on, a purchase receipt is in the stock only while verified.
bool StockPosted(const QString& djtype, qint64 verified);

} // namespace zova
