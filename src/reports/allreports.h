#pragma once

namespace zova::reports {

/// Declares every report member once (the windows and zova-cli report both call it).
void RegisterAllReports();

} // namespace zova::reports
