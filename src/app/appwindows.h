#pragma once

namespace zova {

/// Registers the windows of the application shell (TfrmAbout) under their class names.
void RegisterAppWindows();
/// Registers the windows of every room (what the program does at start).
void RegisterAllWindows();

} // namespace zova
