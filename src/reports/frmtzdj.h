#pragma once

#include "reports/stockreports.h"

#include <QDialog>

namespace zova {

class DataGrid;
class RowSetModel;

/// "需调整商品列表": goods whose stock is used up but still carries a value, with the adjustment
/// each needs; "产生调整单" makes the stock and the sales cost adjustment documents of them.
class TfrmTzDj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTzDj(QWidget* parent = nullptr);

    /// The date of the documents and the warehouse text they carry (as the report's box held it).
    void setTarget(const QDate& date, const QString& ckno);
    void setRows(const QList<reports::CostAdjustRow>& rows);
    DataGrid* grid() const { return m_grid; }

    /// "产生调整单"
    void create();

private:
    QDate m_date;
    QString m_ckno;
    QList<reports::CostAdjustRow> m_list;
    RowSet m_rows;
    RowSetModel* m_model;
    DataGrid* m_grid;
};

} // namespace zova
