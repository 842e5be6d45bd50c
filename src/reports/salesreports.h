#pragma once

namespace zova::reports {

/// Declares the sales reports: TfrmXsDay, TfrmXsPsn, TfrmXsBuyer, TfrmXsBSum and TfrmXsWLDay.
void RegisterSalesReports();

} // namespace zova::reports
