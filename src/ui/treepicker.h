#pragma once

#include "ui/pickerdialog.h"
#include "data/pickertree.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace zova {

/// "选中" on a single-choice tree: the node to take, or nullptr when none is selected or the
/// selected node has children (it is then opened and its first child becomes current).
QTreeWidgetItem* TakeTreeNode(QTreeWidget* tree);

/// The tree picker: flat or grouped, single or multiple choice, driven by a definition.
class TreePicker : public PickerDialog {
    Q_OBJECT
public:
    TreePicker(const PickerDef& def, QWidget* parent = nullptr);

    void setMultiSelect(bool on) override;
    void setKind(const QString& kind) override;
    bool multiSelect() const { return m_multi; }

    /// (Re)reads the rows; done when the dialog is shown and not yet built.
    void rebuild();
    QTreeWidget* tree() const { return m_tree; }

    /// "选中": chooses the selected node(s) and closes with OK, or steps into a category.
    void choose() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addNodes(QTreeWidgetItem* parent, const QList<PickerNode>& nodes);
    PickerDef m_def;
    QString m_kind;
    bool m_multi = false;
    bool m_built = false;
    QTreeWidget* m_tree;
};

} // namespace zova
