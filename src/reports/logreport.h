#pragma once

namespace zova::reports {

/// The operation log viewer (TfrmLog) as a report member.
void RegisterLogReport();

} // namespace zova::reports
