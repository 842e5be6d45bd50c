#pragma once

#include "base/result.h"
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

/// "产生调整单": a stock cost adjustment (501) with the amounts and a sales cost adjustment (502)
/// with them negated, dated date, through the cost adjustment documents: one pair for each
/// warehouse of ckno (codes joined by ",", each with its own share) or one without a warehouse
/// when ckno is empty; all or none are saved. Done; Refused when there is nothing to adjust or a
/// document's rule refused (its message was shown); Failed when the database failed (shown).
ActionOutcome CreateCostAdjustments(const QDate& date, const QString& ckno, const QList<CostAdjustRow>& rows);

} // namespace zova::reports
