#include "masterdata/frmperson.h"

#include "app/prompt.h"
#include "data/db.h"
#include "masterdata/sites.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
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
    QIcon icon;
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        try {
            for (Query q = Db::main().query(QStringLiteral("select bmno,bmname from depart order by bmno")); !q.eof(); q.next()) {
                auto* item = new QTreeWidgetItem(m_tree, {u'[' + q.str(0) + u']' + q.str(1)});
                item->setData(0, Qt::UserRole, q.str(0));
                item->setIcon(0, icon);
            }
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
    }
    // until a department is chosen the list stays closed
    model().setKind(QString());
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
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    model().setKind(current->data(0, Qt::UserRole).toString());
    reload();
}

} // namespace zova
