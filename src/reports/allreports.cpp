/*
 * Runs every report group's registration once per process; the static flag turns later calls into
 * no-ops, so the windows and the command line can both call it.
 */
#include "reports/allreports.h"

#include "reports/accountreports.h"
#include "reports/marginreports.h"
#include "reports/aftersalesreports.h"
#include "reports/logreport.h"
#include "reports/purchasereports.h"
#include "reports/retailreports.h"
#include "reports/salesreports.h"
#include "reports/stockreports.h"

namespace zova::reports {

void RegisterAllReports()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterStockReports();
    RegisterPurchaseReports();
    RegisterSalesReports();
    RegisterAccountReports();
    RegisterMarginReports();
    RegisterRetailReports();
    RegisterLogReport();
    RegisterAfterSalesReports();
}

} // namespace zova::reports
