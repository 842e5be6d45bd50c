#pragma once

namespace zova::reports {

/// Declares the margin reports (by goods, department, customer and salesman) and the profit summary.
void RegisterMarginReports();

} // namespace zova::reports
