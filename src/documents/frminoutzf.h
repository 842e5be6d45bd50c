#pragma once

#include "data/rowset.h"

#include <QWidget>

class QComboBox;
class QDateEdit;

namespace zova {

class DataGrid;
class RowSetModel;

/// "作废单据查询" of cash documents: the voided documents of one kind within a date range.
class TfrmInOutZf : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInOutZf(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    const RowSet& rows() const { return m_rows; }
    QComboBox* typeBox() const { return m_type; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }

    /// "查询"
    void query();
    /// "打印": the list as "作废单据列表".
    void printList();

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_type;
    DataGrid* m_grid;
    RowSet m_rows;
    RowSetModel* m_model;
};

} // namespace zova
