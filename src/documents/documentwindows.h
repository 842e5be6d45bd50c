#pragma once

namespace zova {

/// Registers the windows and dialogs of the documents under their class names (TfrmSelPc,
/// TfrmNewZk, TfrmNewDiff so far).
void RegisterDocumentWindows();

} // namespace zova
