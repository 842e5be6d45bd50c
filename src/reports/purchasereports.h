#pragma once

namespace zova::reports {

/// Declares the purchase reports: TfrmCgSeller.
void RegisterPurchaseReports();

} // namespace zova::reports
