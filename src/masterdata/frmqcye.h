#pragma once

#include "masterdata/openingbalances.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace zova {

class DataGrid;
class OpeningTableModel;

/// "期初余额": the warehouses in a tree, the opening balances of the chosen one in a grid
/// (goods code typed or picked, quantity and value typed), with 添加, 修改, 删除, 保存, 取消 and 退出.
class TfrmQcye : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQcye(QWidget* parent = nullptr);
    ~TfrmQcye() override;

    OpeningBalances& balances() { return m_balances; }
    DataGrid* grid() const { return m_grid; }
    QTreeWidget* tree() const { return m_tree; }

    void add();
    void modify();
    void remove();
    /// Posts the row being edited; false when it was refused.
    bool save();
    void cancelEdit();
    /// The goods of the current row chosen in the tree picker.
    void pickGoods();
    /// Enter in the goods cell: an empty cell opens the picker, a text is looked up as in the
    /// document lines.
    void goodsEnter();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warehouseChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void refresh();
    void takeGoods(const QString& spno);

    OpeningBalances m_balances;
    QTreeWidget* m_tree;
    DataGrid* m_grid;
    OpeningTableModel* m_table;
    QAbstractButton* btnAdd;
    QAbstractButton* btnEdit;
    QAbstractButton* btnDelete;
    QAbstractButton* btnSave;
    QAbstractButton* btnCancel;
    QAbstractButton* btnClose;
    QLabel* m_closedNote;
};

} // namespace zova
