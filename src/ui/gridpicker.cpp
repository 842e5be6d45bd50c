/*
 * A PickerDialog that shows caller-supplied RowSet rows in a read-only DataGrid with whole rows
 * selected, and takes the code and name of the current row when chosen.
 */
#include "ui/gridpicker.h"

#include "data/rowset.h"
#include "ui/datagrid.h"

#include <QHeaderView>

namespace zova {

GridPicker::GridPicker(const GridPickerDef& def, QWidget* parent) : PickerDialog(parent), m_def(def)
{
    setObjectName(def.className);
    setWindowTitle(def.caption);
    resize(460, 320);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layOut(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
}

void GridPicker::setRows(RowSet* rows)
{
    m_rows = rows;
    // Each new row set replaces the previous model, which is deleted first; the first row becomes
    // current when there is one.
    delete m_model;
    m_model = new RowSetModel(rows, this);
    m_model->setDisplayColumns(m_def.columns, m_def.titles);
    m_grid->setModel(m_model);
    if (rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int GridPicker::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void GridPicker::choose()
{
    if (!m_rows || m_rows->rowCount() == 0)
        return;
    // With no current row the first is taken; code comes from the def's second column and name
    // from its third.
    const int row = std::max(currentRow(), 0);
    m_code = m_rows->str(row, m_def.columns.value(1));
    m_name = m_rows->str(row, m_def.columns.value(2));
    accept();
}

} // namespace zova
