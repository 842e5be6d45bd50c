#pragma once

#include "masterdata/frmcodelist.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zova {

/// The persons ("人员设置"): the departments in a tree, the persons of the chosen one in the
/// code-list grid. A saved person always belongs to the department chosen in the tree.
class TfrmPerson : public TfrmCodeList {
    Q_OBJECT
public:
    explicit TfrmPerson(QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    /// Reads the departments again and lists the persons of the first.
    void buildTree();

private:
    void departmentChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidget* m_tree;
};

} // namespace zova
