#pragma once

namespace zova::reports {

/// The after-sales queries: the delivery list (TfrmSdfbQry), installations by brand and model
/// (TfrmInstallQry) and the installation cards (TfrmShqsQry).
void RegisterAfterSalesReports();

} // namespace zova::reports
