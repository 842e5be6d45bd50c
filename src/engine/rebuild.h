#pragma once

#include "engine/costing.h"
#include "base/result.h"

namespace zova {

/// Recomputes from the documents the movement columns of bala (grsl, fgsl, xssl, fxsl, lssl, pdsl,
/// zcsl by the warehouse ckno1, zrsl by ckno2), the running totals hjje and hjfl of customers and
/// suppliers, and the later payments skje2 of documents. Only documents whose stock is posted
/// count (a purchase receipt awaiting verification is not in the stock). Set-based; raises
/// DbError; the caller owns the transaction.
void RebuildBalances(const StepReporter& report = {});

/// EnsureBalanceRows("ckno1"), EnsureBalanceRows("ckno2") and RebuildBalances, reading every line
/// once. Raises DbError; the caller owns the transaction.
void RebuildBalancesAndRows(const StepReporter& report = {});

/// Recomputes what is drawn from each batch, exactly as saving the documents draws it: the signed
/// quantity of every issue and transfer line (201, 202, 601, 301), −sl of every negative receipt or
/// stocktake line (101, 102, 302), on the source line (pid2, xh2) it names, or on the opening batch
/// of its pccode when both are 0. Batches no line names are drawn by 0. Raises DbError; the caller
/// owns the transaction.
void RebuildBatchOut(const StepReporter& report = {});

/// The navigator entry "Yewh": asks "确认要进行余额维护吗？", adds the missing balance rows, runs
/// RebuildBalances in one transaction, writes "进行余额维护" and says "维护成功" or "维护失败(…)".
ActionOutcome RebuildBalancesAsked(const StepReporter& report = {});
/// The navigator entry "YewhPc": asks "确认要进行批次余额维护吗？", runs RebuildBatchOut in one
/// transaction, writes "进行批次余额维护" and says "维护成功" or "维护失败".
ActionOutcome RebuildBatchOutAsked(const StepReporter& report = {});

} // namespace zova
