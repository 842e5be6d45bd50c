#pragma once

#include "data/rowset.h"

#include <QDialog>

class QLabel;

namespace zova {

class DataGrid;
class GoodsBox;
struct GoodsChoice;

/// "库存显示": the stock of one goods item in every warehouse. The item is chosen with the tree
/// picker or typed as a help code; Backspace or Delete in the box empties it and the list.
class TfrmKc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKc(QWidget* parent = nullptr);

    GoodsBox* goodsBox() const { return m_box; }
    QLabel* modelLabel() const { return lblModal; }
    DataGrid* grid() const { return m_grid; }
    const RowSet& rows() const { return m_rows; }

    /// Shows the item and its stock by warehouse.
    void showGoods(const GoodsChoice& c);
    /// Empties the box, the model label and the list.
    void clearGoods();

private:
    GoodsBox* m_box;
    QLabel* lblModal;
    DataGrid* m_grid;
    RowSet m_rows{{"ckno", "ckname", "qmsl"}};
    RowSetModel* m_model;
};

} // namespace zova
