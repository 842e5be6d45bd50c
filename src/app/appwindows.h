#pragma once

namespace zova {

/// Registers the windows of the application shell (TfrmAbout) under their class names.
void RegisterAppWindows();

} // namespace zova
