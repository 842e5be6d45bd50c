#pragma once

#include "data/rowset.h"

#include <QWidget>

class QComboBox;
class QDateEdit;

namespace zova {

class CodeBox;
class DataGrid;

/// "作废单据查询": the voided goods and settlement documents of a range (archive), and below the
/// lines of the current one as they were entered.
class TfrmZfQry : public QWidget {
    Q_OBJECT
public:
    explicit TfrmZfQry(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    DataGrid* lineGrid() const { return m_lineGrid; }
    const RowSet& rows() const { return m_rows; }
    const RowSet& lines() const { return m_lines; }
    QDateEdit* startDate() const { return m_sdt; }
    QDateEdit* endDate() const { return m_edt; }
    QComboBox* typeBox() const { return m_type; }
    CodeBox* storeBox() const { return m_ck; }

    /// "查询"
    void query();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showLines();
    QDateEdit* m_sdt;
    QDateEdit* m_edt;
    QComboBox* m_type;
    CodeBox* m_ck;
    DataGrid* m_grid;
    DataGrid* m_lineGrid;
    RowSet m_rows;
    RowSet m_lines;
    RowSetModel* m_model;
    RowSetModel* m_lineModel;
};

} // namespace zova
