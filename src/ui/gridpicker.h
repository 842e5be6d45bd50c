#pragma once

#include "ui/pickerdialog.h"

#include <QStringList>

namespace zova {

class DataGrid;
class RowSetModel;

/// What a grid picker shows: the caller's rows with these columns and titles.
struct GridPickerDef {
    QString className;
    QString caption;
    QStringList columns;
    QStringList titles;
};

/// A read-only grid over rows that the caller has read (customers sharing a help code); "选中" or
/// a double click closes with OK unless there are no rows, leaving the chosen row current.
class GridPicker : public PickerDialog {
    Q_OBJECT
public:
    GridPicker(const GridPickerDef& def, QWidget* parent = nullptr);

    void setRows(RowSet* rows) override;
    int currentRow() const override;
    DataGrid* grid() const { return m_grid; }
    void choose() override;

private:
    GridPickerDef m_def;
    RowSet* m_rows = nullptr;
    RowSetModel* m_model = nullptr;
    DataGrid* m_grid;
};

} // namespace zova
