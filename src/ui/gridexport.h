#pragma once

#include "base/tableexport.h"

#include <functional>

class QWidget;

namespace zova {

class DataGrid;

/// What a grid shows, as values: its visible columns (titles and formats), every row of its
/// model and its footer row.
TableOut TableOfGrid(const DataGrid* grid, const QString& sheetName = {});

/// The file name the export writes for the name the operator chose: a ".xls" export appends
/// ".xls" unless the name ends in exactly ".xls" (letter case counts); ".xlsx" likewise.
QString ExportFileName(const QString& chosen, SheetFileType type);

/// "导出到 Excel": asks for a file (.xls or .xlsx, starting in the program's folder) and writes the
/// grid to it. A failure shows its reason and leaves no half-written file. True when written.
bool ExportGridToExcel(DataGrid* grid, QWidget* parent = nullptr);

/// Answers the save dialog of the export instead of the operator (tests): the path, and through
/// *xlsx which of the two kinds was chosen; an empty path cancels. An empty function restores.
using ExportFileChooser = std::function<QString(bool* xlsx)>;
void SetExportFileChooser(ExportFileChooser chooser);

/// Adds to the grid's context menu "设置显示项目" (only with a window key: TfrmSetup over the key)
/// and "导出到 Excel". isOpen tells whether the grid holds a result (export does nothing before).
/// withExport false leaves the export entry out (grids with display settings only).
void AddGridMenu(DataGrid* grid, const QString& windowKey, std::function<bool()> isOpen = {}, bool withExport = true);

} // namespace zova
