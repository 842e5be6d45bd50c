#pragma once

#include "data/rowset.h"
#include "documents/retailbalances.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace zova {

class CodeBox;
class DataGrid;
class RowSetModel;

/// "零售余款管理": retail sales with what is still owed, later payments ("缴款") and bad debts
/// ("坏帐"). As "零售余款查询" (queryOnly) it only lists.
class TfrmYkgl : public QWidget {
    Q_OBJECT
public:
    explicit TfrmYkgl(QWidget* parent = nullptr, bool queryOnly = false);

    DataGrid* grid() const { return m_grid; }
    DataGrid* lineGrid() const { return m_lineGrid; }
    const RowSet& rows() const { return m_rows; }
    CodeBox* customerBox() const { return m_customer; }
    QComboBox* owingBox() const { return m_owing; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }

    /// "查询"
    void query();
    /// "缴款" on the current sale.
    void pay();
    /// "坏帐" on the current sale.
    void toggleBadDebt();
    /// "打印": the list as "欠款报表".
    void printList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentRow() const;
    void showLines();
    void requeryAt(qint64 pid);

    bool m_queryOnly;
    QDateEdit* m_from;
    QDateEdit* m_to;
    CodeBox* m_store;
    CodeBox* m_customer;
    QLineEdit* m_djno;
    QLineEdit* m_unit;
    QComboBox* m_owing;
    QComboBox* m_bad;
    DataGrid* m_grid;
    DataGrid* m_lineGrid;
    RowSet m_rows;
    RowSet m_lines;
    RowSetModel* m_model;
    RowSetModel* m_lineModel;
};

} // namespace zova
