#pragma once

namespace zova::reports {

/// Declares the purchase reports: TfrmCgSum and TfrmCgSeller.
void RegisterPurchaseReports();

} // namespace zova::reports
