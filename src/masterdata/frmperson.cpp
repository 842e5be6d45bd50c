/*
 * Adds a department tree to the person code list. The tree sits to the left of the list in the
 * base class's splitter, and choosing a department sets the model's kind to that department's code
 * and reloads the list. A row being edited is posted before the switch, and a refused post keeps
 * the old department selected.
 */
#include "masterdata/frmperson.h"

#include "base/prompt.h"
#include "data/db.h"
#include "masterdata/sites.h"

#include <QGroupBox>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zova {

TfrmPerson::TfrmPerson(QWidget* parent) : TfrmCodeList(PersonListDef(), {}, Look::ToolBar, parent)
{
    auto* box = new QGroupBox(QStringLiteral("部门"), this);
    box->setObjectName(QStringLiteral("gbDepart"));
    m_tree = new QTreeWidget(box);
    m_tree->setObjectName(QStringLiteral("tvDepart"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_tree);
    splitter()->insertWidget(0, box);
    splitter()->setStretchFactor(0, 0);
    splitter()->setStretchFactor(1, 1);
    splitter()->setSizes({220, 600});
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmPerson::departmentChosen);
    buildTree();
}

void TfrmPerson::buildTree()
{
    QList<CodeName> departments;
    try {
        departments = CodeNames(QStringLiteral("depart"), QStringLiteral("bmno"), QStringLiteral("bmname"));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    FillCodeTree(m_tree, departments);
    // until a department is chosen the list stays closed
    model().setKind(QString());
    // Reloads with an empty kind before any selection, so the list is empty when there are no
    // departments or the read failed.
    reload();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TfrmPerson::departmentChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (!current)
        return;
    // leaving the department posts the row being edited there; a refused row keeps it chosen
    if (model().state() != CodeListModel::State::Browse && !save()) {
        // Signals are blocked so that moving the selection back does not call departmentChosen
        // again.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    // The department code, stored in the item's Qt::UserRole, becomes the list's kind.
    model().setKind(current->data(0, Qt::UserRole).toString());
    reload();
}

} // namespace zova
