/*
 * A picker dialog that shows a tree built by BuildPickerTree from the main database for its
 * definition and kind, and returns the chosen code and name. The rows are read only when the
 * dialog is first shown, and are read again when the selection mode or kind changes after that.
 * Each item carries its code, name and member flag in user data roles. choose, reached through a
 * double-click or the override, either joins every selected selectable item with commas or, for a
 * single choice, goes through TakeTreeNode, which opens a node that has children instead of taking
 * it.
 */
#include "ui/treepicker.h"

#include "base/prompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace zova {

namespace {
// Numbered from Qt::UserRole so the values never collide with the display roles: CodeRole is
// UserRole, NameRole is UserRole+1 and MemberRole is UserRole+2.
enum Role { CodeRole = Qt::UserRole, NameRole, MemberRole };
} // namespace

TreePicker::TreePicker(const PickerDef& def, QWidget* parent) : PickerDialog(parent), m_def(def)
{
    setObjectName(def.className);
    setWindowTitle(def.caption);
    resize(340, 440);
    auto* box = new QGroupBox(def.groupCaption, this);
    auto* boxLayout = new QVBoxLayout(box);
    m_tree = new QTreeWidget(box);
    m_tree->setObjectName(QStringLiteral("tvList"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    // Branch decorations appear only for a grouped definition, so a flat list is not indented.
    m_tree->setRootIsDecorated(def.grouped);
    boxLayout->addWidget(m_tree);

    layOut(box);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
}

// Multiple choice takes effect only when the definition allows it. For example,
// setMultiSelect(true) with multiSelectAllowed false still leaves single selection.
void TreePicker::setMultiSelect(bool on)
{
    m_multi = on && m_def.multiSelectAllowed;
    m_tree->setSelectionMode(m_multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // A rebuild is needed because the selectable flags are fixed when the items are made.
    if (m_built)
        rebuild(); // which nodes may be selected depends on the mode
}

void TreePicker::setKind(const QString& kind)
{
    m_kind = kind;
    if (m_built)
        rebuild();
}

// The first show triggers the database read, so setMultiSelect and setKind calls made earlier cost
// no extra read.
void TreePicker::showEvent(QShowEvent* event)
{
    if (!m_built)
        rebuild();
    PickerDialog::showEvent(event);
}

void TreePicker::rebuild()
{
    // Marked as built before the read, so a read that fails is not retried at every show. The tree
    // is cleared first, so on a DbError it stays empty and only the error message is shown.
    m_built = true;
    m_tree->clear();
    try {
        addNodes(nullptr, BuildPickerTree(Db::main(), m_def, m_kind));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
}

// Recursive and depth-first. A null parent puts the items at the top level of m_tree, and the
// children of each node are added under the item just made.
void TreePicker::addNodes(QTreeWidgetItem* parent, const QList<PickerNode>& nodes)
{
    for (const PickerNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.text);
        item->setData(0, CodeRole, n.code);
        item->setData(0, NameRole, n.name);
        item->setData(0, MemberRole, n.member);
        item->setIcon(0, style()->standardIcon(n.member ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
        // in multi-select mode of a grouped picker only members may be chosen
        if (m_multi && m_def.grouped && !n.member)
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        addNodes(item, n.children);
    }
}

// Goes by the current item rather than by the selection. Example: the current item is a category
// with three children; it is expanded, its first child becomes current and nullptr is returned, so
// choosing again takes that child.
QTreeWidgetItem* TakeTreeNode(QTreeWidget* tree)
{
    // the row shown as current, selected or not
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return nullptr;
    if (item->childCount() > 0) {
        item->setExpanded(true);
        tree->setCurrentItem(item->child(0));
        return nullptr;
    }
    return item;
}

void TreePicker::choose()
{
    if (m_multi) {
        QStringList codes;
        QStringList names;
        // Visits every item in tree order, including those inside collapsed branches. Items that
        // are unselected, or that were made unselectable, are skipped.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (!(*it)->isSelected() || !((*it)->flags() & Qt::ItemIsSelectable))
                continue;
            codes << (*it)->data(0, CodeRole).toString();
            names << (*it)->data(0, NameRole).toString();
        }
        // When nothing qualifies, the dialog stays open and m_code and m_name keep their old
        // values.
        if (codes.isEmpty())
            return;
        // Two selected members with the codes 01 and 03 give m_code "01,03", and their names are
        // joined in the same order.
        m_code = codes.join(u',');
        m_name = names.join(u',');
        accept();
        return;
    }
    QTreeWidgetItem* item = TakeTreeNode(m_tree);
    // No leaf was taken (nothing current, or a category was just opened), so the dialog stays
    // open.
    if (!item)
        return;
    m_code = item->data(0, CodeRole).toString();
    m_name = item->data(0, NameRole).toString();
    accept();
}

} // namespace zova
