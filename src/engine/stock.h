#pragma once

#include <QString>
#include <vector>

namespace zova {

/// Which way a document's lines move the stock balances.
enum class StockDirection {
    Out = 1, ///< take the lines out again (unposting: before a change, voiding, withdrawing a verification)
    In = 2,  ///< post the lines as their document type says
};

/// Adds (In) or takes away (Out) the stored lines of a djm document in the stock balances; creates missing balance rows; records the document's state in its
/// kc_posted (1 posted, 0 not). Runs inside the caller's transaction. A document of a type
/// without a stock column, or no document at all, changes nothing.
void PostStock(qint64 pid, StockDirection direction);
/// Records whether a document's lines are in the stock where no posting did (kc_posted).
void MarkStockPosted(qint64 pid, bool posted);
/// One term of the on-hand formula: a bala column and its sign.
struct OnHandTerm {
    const char* column;
    int sign;
};
/// The on-hand formula: the opening qcsl, then the movement columns of the document types (what
/// comes in before what goes out): qcsl + grsl + fgsl + zrsl + pdsl - xssl - fxsl - zcsl - lssl.
const std::vector<OnHandTerm>& OnHandTerms();
/// The formula over the balance row of alias ("b"), a missing value counting as 0.
QString OnHandSql(const QString& alias);
/// The formula over any row that holds the columns under their bala names (a balance row, a line
/// of a movement summary): valueOf(term) gives the number of term.column.
template <class ValueOf>
double OnHand(const ValueOf& valueOf)
{
    double q = 0;
    for (const OnHandTerm& t : OnHandTerms())
        q += t.sign * valueOf(t);
    return q;
}
/// On-hand quantity of goods spno in warehouse ckno; 0 when there is no balance row.
double StockQty(const QString& ckno, const QString& spno);
/// A warehouse column that names one warehouse: not empty, and no list of several ("01,02", as
/// cost adjustments of old named the warehouses of a summary), which has no balance row.
bool NamesOneWarehouse(const QString& ckno);
/// Creates the missing balance rows for the warehouse column ("ckno1" or "ckno2") of every
/// document that names one warehouse there (NamesOneWarehouse) and the goods of its lines.
void EnsureBalanceRows(const QString& warehouseColumn);
/// What is left of a batch: a receipt line (pid2, xh2), or the opening batch pccode when both are 0.
double BatchRemaining(const QString& pccode, qint64 pid2, qint64 xh2);
/// Records quantity drawn from a batch.
void AddBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double quantity);
/// Draws quantity from a batch when it has that much left, within 0.001: returns empty text
/// and records the draw. Otherwise returns "批次库存量不足！" and draws nothing.
QString DrawFromBatch(const QString& pccode, qint64 pid2, qint64 xh2, double quantity);
/// Gives back exactly what the stored lines of a document drew from the batches they name
/// (BatchDraw of each line), so that saving and releasing never drift apart.
void ReleaseBatchOut(qint64 pid);
/// Draws what the stored lines of a document draw from the batches they name (BatchDraw of each
/// line); throws DbError "批次库存量不足！" when a batch has not that much left.
void DrawBatchOut(qint64 pid);
/// The rule by which a document written without kc_posted (by a program that knew no such
/// column) is read: with VerifyReceipts on, a purchase receipt is in the stock only while
/// verified; everything else is. Documents written since record their state in kc_posted, and
/// that alone decides (DocHeader::posted).
bool StockPosted(const QString& djtype, qint64 verified);
/// The documents (alias m) whose lines are in the stock, as an SQL condition: kc_posted, and for a
/// row written without it the rule of StockPosted.
QString StockPostedSql(const QString& alias);

} // namespace zova
