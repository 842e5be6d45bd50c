#pragma once

namespace zova {

/// Registers the windows of system maintenance under their class names (TfrmParams, TfrmOperator,
/// TfrmOperatorPwd, TfrmOperatorRole).
void RegisterMaintenanceWindows();

} // namespace zova
