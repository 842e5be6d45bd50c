/*
 * Lets both after-sales windows be created by name; each is registered under the same string its
 * constructor sets as its object name.
 */
#include "service/servicewindows.h"

#include "service/frmserv.h"
#include "service/frmsh.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterServiceWindows()
{
    RegisterWindowClass<TfrmSh>(QStringLiteral("TfrmSh"));
    RegisterWindowClass<TfrmServ>(QStringLiteral("TfrmServ"));
}

} // namespace zova
