#pragma once

#include "data/rowset.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zova::reports {

/// Declares the stock reports: TfrmKcfb, TfrmBrandKcfb, TfrmBook, TfrmJxcSl, TfrmJxcJe.
void RegisterStockReports();

/// The stock of one goods item in each warehouse it has a balance in (the right-hand list of the
/// stock distribution): ckno, ckname, qmsl.
RowSet KcfbWarehouses(const QString& spno);

/// A goods item whose stock is used up but still carries a value, and the adjustment it needs.
struct CostAdjustRow {
    QString spno, spname, spmodal;
    double je = 0;
};
/// The rows of a cost movement summary whose closing quantity is exactly 0 and whose closing
/// amount is above 0.0001 in size, each with je = -qmje.
QList<CostAdjustRow> CostAdjustCandidates(const RowSet& summary);

/// "产生调整单": one stock cost adjustment (501) with the amounts and one sales cost adjustment
/// (502) with them negated, dated date, for the warehouse text ckno (empty, one code, or codes
/// joined by ","), through the cost adjustment documents; both or neither are saved. False when
/// refused (the reason was shown).
bool CreateCostAdjustments(const QDate& date, const QString& ckno, const QList<CostAdjustRow>& rows);

} // namespace zova::reports
