#pragma once

#include "print/gridprint.h"

namespace zova {
class DataGrid;
}

namespace zova::print {

/// What a grid shows, for printing: its visible columns with their titles and widths, the cells
/// as displayed and the footer row.
GridPrintSource PrintSourceOf(const DataGrid* grid, const QString& title);

} // namespace zova::print
