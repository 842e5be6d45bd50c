#pragma once

#include "data/progress.h"

#include <QDate>
#include <QString>

namespace zova {

class Db;

/// A quantity or value that only rounding left over (below half a thousandth, below half a cent),
/// which the methods take as none wherever they divide by it or compare it: 0.7 used up by seven
/// issues of 0.1 leaves a few 1e-17 that are no stock.
bool NoQuantity(double quantity);
bool NoValue(double value);

/// A value over a quantity as a unit cost: rounded to 2 decimals (RoundAmount), the value first
/// taken to the millionth, so that the order in which its amounts were added (which differs from
/// engine to engine and from run to run) cannot move the cent; amounts hold 2 decimals and line
/// costs a few more. The quantity must not be 0.
double UnitCost(double value, double quantity);

/// The costs of the months from first to last (whole days; a month runs from its first day to the
/// day before the same day of the next month, the last one ends at last) by the method of a
/// CostMethodKind value (anything unknown is the average), Z the discount flag (1: receipts enter
/// at their amount after discount), in memory: it reads the opening of the first month (balance
/// rows, and the lines before the month, stored in cbqc for its first day or else summed from
/// every earlier line) and the goods rows once; for each month it reads the month's lines in the
/// order of documents and lines, lets the method assign the costs, writes back the lines whose
/// values changed and carries the opening on to the next month; at the end it writes the goods
/// rows whose values changed and stores the openings of the last month and the one after it in
/// cbqc. Every month comes out as if costed one after the other. Raises DbError; runs in the
/// caller's transaction, which holds the documents (HoldDocuments) so that what it stores stays true.
void RunCostMonths(Db& db, int method, int Z, const QDate& first, const QDate& last, const StepReporter& report = {});

/// The month's costs by the arithmetic average: every issue and transfer line (201, 202, 601,
/// 301) of the month gets its quantity times the average unit cost of its goods item (value at S
/// plus the month's receipts over quantity at S plus the month's receipts, rounded to 2
/// decimals); the goods rows' cbsl and cbje end with the closing quantity and value. Holds the
/// documents and runs RunCostMonths on the program's connection; the caller owns the transaction.
void CalcCostAverage(int Z, const QDate& S, const QDate& E, const StepReporter& report = {});

/// The month's costs first in, first out: issue lines of the month, in the order of their
/// documents and lines, consume the opening layer (goods.qcsl/qcje) and then the month's receipt
/// lines (djd.outsl), customer returns come back at the latest receipt price of the month. An issue
/// that the month's receipts cannot cover (stock went negative) carries what was consumed plus the
/// rest at the last receipt price walked (the opening layer's unit value when no receipt was walked).
/// Transfers keep cost 0. What rounding leaves of a layer or of an issue still to cost is none
/// (NoQuantity, NoValue). Same conditions as CalcCostAverage.
void CalcCostFifo(int Z, const QDate& S, const QDate& E, const StepReporter& report = {});

/// The month's costs by batch: every line that takes stock out of a batch costs its quantity times
/// the unit price of that batch (opening batch "000…", purchase line "101…"/"102…", stocktake line
/// "302…"), a purchase line of 0 or more costs its own value. goods.cbsl/cbje are set to the opening
/// quantity and value. Same conditions as CalcCostAverage.
void CalcCostBatch(int Z, const QDate& S, const QDate& E, const StepReporter& report = {});

/// Runs the method of a CostMethodKind value (anything unknown is the average), as above; from S to
/// E month after month (RunCostMonths) when they are more than a month apart.
void CalcCost(int method, int Z, const QDate& S, const QDate& E, const StepReporter& report = {});

} // namespace zova
