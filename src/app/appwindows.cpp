#include "app/appwindows.h"

#include "app/frmabout.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterAppWindows() { RegisterWindowClass<TfrmAbout>(QStringLiteral("TfrmAbout")); }

} // namespace zova
