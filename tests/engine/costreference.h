#pragma once

#include <QDate>

namespace zova::test {

/// The month's cost calculations written statement by statement, one grouped query and one update
/// per row, exactly as the steps of the methods read (numeric NULL read as 0, the FIFO shortfall
/// carried at the last receipt price, the "first" batch line taken in the order of lines). Tests
/// compare the set-based routines against these on the same books.
void ReferenceCostAverage(int Z, const QDate& S, const QDate& E);
void ReferenceCostFifo(int Z, const QDate& S, const QDate& E);
void ReferenceCostBatch(int Z, const QDate& S, const QDate& E);

} // namespace zova::test
