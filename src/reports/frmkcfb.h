#pragma once

#include "reports/frmreport.h"

namespace zova {

/// "商品库存分布表": the goods list, and beside it the stock of the current goods item in each
/// warehouse.
class TfrmKcfb : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmKcfb(QWidget* parent = nullptr);
    DataGrid* warehouseGrid() const { return m_ckGrid; }
    bool query() override;

private:
    void showWarehouses();
    RowSet m_ck;
    RowSetModel* m_ckModel;
    DataGrid* m_ckGrid;
};

} // namespace zova
