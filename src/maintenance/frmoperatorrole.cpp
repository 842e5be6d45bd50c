/*
 * Edits one operator's permissions as two tabbed check lists, entries and sub-rights.
 * PermissionModel holds the values: fillLists() copies them into the lists, and takeChecks()
 * copies the ticks back only just before saving. Switching the operator or using select-all and
 * clear-all therefore drops ticks not yet saved. The lists lay their items out in four columns
 * whose width follows the viewport, set on each resize. When Operators::AdminRefusal() returns
 * text, the window shows it and closes itself.
 */
#include "maintenance/frmoperatorrole.h"

#include "base/prompt.h"
#include "data/db.h"
#include "maintenance/operators.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zova {

namespace {
QListWidget* checkList(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // items run down and then across, in columns
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setUniformItemSizes(true);
    return l;
}
} // namespace

TfrmOperatorRole::TfrmOperatorRole(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmOperatorRole"));
    setWindowTitle(QStringLiteral("权限设定"));
    setAttribute(Qt::WA_DeleteOnClose);

    cboName = new QComboBox(this);
    cboName->setObjectName(QStringLiteral("cboName"));
    cboName->setMinimumWidth(160);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("操作员名称"), this));
    top->addWidget(cboName);
    // auto lets slot take the capturing lambdas below as well as member pointers.
    auto addButton = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        top->addWidget(b);
    };
    addButton(QStringLiteral("btnAll"), QStringLiteral("全选"), [this] { checkAll(true); });
    addButton(QStringLiteral("btnNone"), QStringLiteral("全清"), [this] { checkAll(false); });
    addButton(QStringLiteral("btnSave"), QStringLiteral("保存"), [this] { save(); });
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
    top->addStretch(1);

    pages = new QTabWidget(this);
    list = checkList(pages, QStringLiteral("list"));
    list2 = checkList(pages, QStringLiteral("list2"));
    pages->addTab(list, QStringLiteral("基础权限"));
    pages->addTab(list2, QStringLiteral("附加权限"));
    // The filter sits on the viewports because their resize gives the width left for the columns.
    list->viewport()->installEventFilter(this);
    list2->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);

    if (const QString r = Operators::AdminRefusal(); !r.isEmpty()) {
        Prompt::current().information(r);
        setEnabled(false);
        // Closed through a zero-delay timer, once control is back in the event loop.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    try {
        // An error while loading is shown, and the lists are still filled from whatever the model
        // holds.
        cboName->addItems(m_model.OperatorNames());
        m_model.open(cboName->currentText());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    fillLists();
    // Connected only after the names are added, so filling the combo does not call selectOperator
    // and load the first operator a second time.
    connect(cboName, &QComboBox::currentTextChanged, this, &TfrmOperatorRole::selectOperator);
}

void TfrmOperatorRole::fillLists()
{
    auto fill = [](QListWidget* w, const QList<PermissionModel::Item>& items) {
        w->clear();
        for (const auto& it : items) {
            auto* li = new QListWidgetItem(it.text, w);
            li->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            li->setCheckState(it.checked ? Qt::Checked : Qt::Unchecked);
        }
    };
    fill(list, m_model.entries());
    fill(list2, m_model.subRights());
}

void TfrmOperatorRole::takeChecks()
{
    auto take = [](QListWidget* w, QList<PermissionModel::Item>& items) {
        // Pairs model items with list rows by index, stopping at the shorter of the two; this
        // needs fillLists() to have added the rows in model order.
        for (int i = 0; i < items.size() && i < w->count(); ++i)
            items[i].checked = w->item(i)->checkState() == Qt::Checked;
    };
    take(list, m_model.entries());
    take(list2, m_model.subRights());
}

void TfrmOperatorRole::selectOperator(const QString& name)
{
    // Keeps the combo in step when this is called directly with a name; when the combo itself
    // calls it, the text already matches.
    if (cboName->currentText() != name)
        cboName->setCurrentText(name);
    try {
        m_model.load(name);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    fillLists();
}

void TfrmOperatorRole::checkAll(bool checked)
{
    // Changes the model and redraws the lists from it, so hand-made ticks since the last fill are
    // replaced.
    m_model.setAll(checked);
    fillLists();
}

void TfrmOperatorRole::save()
{
    // With no operator loaded there is nothing to save.
    if (m_model.operatorName().isEmpty())
        return;
    // Until here the ticks live only in the list widgets; without this the model would save what
    // was last loaded.
    takeChecks();
    try {
        m_model.save();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    Prompt::current().information(QStringLiteral("权限保存成功"));
    // Closes only after a successful save; after an error the window stays open with the user's
    // ticks.
    close();
}

void TfrmOperatorRole::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmOperatorRole::eventFilter(QObject* watched, QEvent* event)
{
    // four columns across the page, measured when the list has its size (a page of the tabs gets
    // it after the window)
    if (event->type() == QEvent::Resize) {
        for (QListWidget* w : {list, list2}) {
            if (watched == w->viewport()) {
                // E.g. a 500-pixel viewport gives (500 - 8) / 4 = 123 per cell; below 488 pixels
                // the 120 minimum applies and fewer than four columns fit.
                const int width = qMax(120, (w->viewport()->width() - 8) / 4);
                // Each row is the font height plus 10 pixels tall.
                w->setGridSize(QSize(width, w->fontMetrics().height() + 10));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
