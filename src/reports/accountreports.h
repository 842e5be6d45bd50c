#pragma once

namespace zova::reports {

/// Declares the receivable and payable reports: the statements TfrmBuyerDz and TfrmSellerDz, the
/// balance tables TfrmBuyerYe and TfrmSellerYe, TfrmXsTj, TfrmXsJsQry and TfrmXsHkDay.
void RegisterAccountReports();

} // namespace zova::reports
