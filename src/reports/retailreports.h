#pragma once

namespace zova::reports {

/// Declares the retail and cash reports: the retail customers' summary and statement, the list of
/// retail receipts and the statement of a receipt or payment account.
void RegisterRetailReports();

} // namespace zova::reports
