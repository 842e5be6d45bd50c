#pragma once

#include "masterdata/partners.h"

#include <QWidget>

class QAbstractButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zova {

class DataGrid;
class RowSetModel;

/// The customers ("客户档案", TfrmBuyer) or the suppliers ("厂商档案", TfrmSeller): the categories
/// in a tree, the members of the chosen one in a grid, each edited in the side's dialog.
class TfrmPartner : public QWidget {
    Q_OBJECT
public:
    TfrmPartner(const PartnerSide& side, QWidget* parent = nullptr);

    PartnerList& list() { return m_list; }
    QTreeWidget* tree() const { return m_tree; }
    DataGrid* grid() const { return m_grid; }

    /// Reads the categories again and lists the members of the first.
    void buildTree();
    /// "类别维护": the category window, then the tree again.
    void maintainCategories();
    void add();
    void modify();
    void remove();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void categoryChosen(QTreeWidgetItem* current);
    void showRows();
    void runDialog(bool adding);
    PartnerList m_list;
    QTreeWidget* m_tree;
    DataGrid* m_grid;
    RowSetModel* m_table;
    bool m_showing = false;
};

} // namespace zova
