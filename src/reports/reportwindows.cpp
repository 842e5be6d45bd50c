/*
 * Registers every report window. Declared report members are registered first, each opening the
 * generic TfrmReport by its class name. Then each dedicated window class is registered under its
 * own name.
 */
#include "reports/reportwindows.h"

#include "reports/allreports.h"
#include "reports/frmaccquery.h"
#include "reports/frmbook.h"
#include "reports/frmdjqry.h"
#include "reports/frmjxcje.h"
#include "reports/frmkcfb.h"
#include "reports/frmlog.h"
#include "reports/frmoverview.h"
#include "reports/frmlsdz.h"
#include "reports/frmshqsqry.h"
#include "reports/frmskday.h"
#include "reports/frmzfqry.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterReportWindows()
{
    // The members must be registered before the loop, or ReportDefs would be empty and no generic
    // window would be registered.
    reports::RegisterAllReports();
    for (const reports::ReportDef& d : reports::ReportDefs()) {
        const QString name = d.className;
        // The class name is captured by value so each factory opens its own member; the factory's
        // second argument is ignored.
        RegisterWindow(name, [name](QWidget* parent, const QString&) -> QWidget* { return new TfrmReport(name, parent); });
    }
    RegisterWindowClass<TfrmKcfb>(QStringLiteral("TfrmKcfb"));
    RegisterWindowClass<TfrmBook>(QStringLiteral("TfrmBook"));
    RegisterWindowClass<TfrmJxcJe>(QStringLiteral("TfrmJxcJe"));
    RegisterWindowClass<TfrmDjQry>(QStringLiteral("TfrmDjQry"));
    RegisterWindowClass<TfrmZfQry>(QStringLiteral("TfrmZfQry"));
    RegisterWindowClass<TfrmLog>(QStringLiteral("TfrmLog"));
    RegisterWindowClass<TfrmShqsQry>(QStringLiteral("TfrmShqsQry"));
    RegisterWindowClass<TfrmOverview>(QStringLiteral("TfrmOverview"));
    RegisterWindowClass<TfrmLsDz>(QStringLiteral("TfrmLsDz"));
    RegisterWindowClass<TfrmSkDay>(QStringLiteral("TfrmSkDay"));
    RegisterWindowClass<TfrmAccQuery>(QStringLiteral("TfrmAccQuery"));
}

} // namespace zova
