/*
 * Registers window classes under their class names, the key that other code opens them by, as with
 * OpenModal("TfrmAbout"). RegisterAllWindows runs the shell's registration first and then each
 * room's in turn.
 */
#include "app/appwindows.h"

#include "app/frmabout.h"
#include "documents/documentwindows.h"
#include "maintenance/maintenancewindows.h"
#include "masterdata/masterdatawindows.h"
#include "monthend/monthendwindows.h"
#include "reports/reportwindows.h"
#include "service/servicewindows.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterAppWindows() { RegisterWindowClass<TfrmAbout>(QStringLiteral("TfrmAbout")); }

void RegisterAllWindows()
{
    RegisterAppWindows();
    RegisterMasterDataWindows();
    RegisterDocumentWindows();
    RegisterMaintenanceWindows();
    RegisterReportWindows();
    RegisterMonthEndWindows();
    RegisterServiceWindows();
}

} // namespace zova
