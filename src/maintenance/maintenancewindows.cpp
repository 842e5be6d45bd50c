#include "maintenance/maintenancewindows.h"

#include "maintenance/frmoperator.h"
#include "maintenance/frmoperatorpwd.h"
#include "maintenance/frmoperatorrole.h"
#include "maintenance/frmparams.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterMaintenanceWindows()
{
    RegisterWindowClass<TfrmParams>(QStringLiteral("TfrmParams"));
    RegisterWindowClass<TfrmOperator>(QStringLiteral("TfrmOperator"));
    RegisterWindowClass<TfrmOperatorPwd>(QStringLiteral("TfrmOperatorPwd"));
    RegisterWindowClass<TfrmOperatorRole>(QStringLiteral("TfrmOperatorRole"));
}

} // namespace zova
