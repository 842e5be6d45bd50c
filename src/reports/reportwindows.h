#pragma once

namespace zova {

/// Registers every report window under its class name (members without a class of their own
/// open as TfrmReport over their declaration).
void RegisterReportWindows();

} // namespace zova
