#include "reports/allreports.h"

#include "reports/stockreports.h"

namespace zova::reports {

void RegisterAllReports()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterStockReports();
}

} // namespace zova::reports
