/*
 * Browses customers or suppliers, depending on the PartnerSide it is built with: the side's
 * categories in a tree on the left, the members of the chosen category in a grid on the right. The
 * PartnerList holds the rows, the current row and the edit state. The grid shows them through
 * PartnerTableModel, and each change goes back through showRows, which resets the model and
 * reselects the list's current row. Add and modify run TfrmPartnerMdy on the same list, and its
 * rowsChanged signal redraws the grid. Closing with a pending edit asks whether to save it first.
 */
#include "masterdata/frmpartner.h"

#include "base/prompt.h"
#include "masterdata/frmcodelist.h"
#include "masterdata/frmpartnermdy.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/windowregistry.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zova {

namespace {
/// "Buyer" / "Seller": the middle of the side's class names and its display-settings key.
QString sideName(const PartnerSide& side) { return side.table.left(1).toUpper() + side.table.mid(1); }

// The money columns: they get the 0.00 grid format, and an empty value shows as zero.
const QStringList kAmounts{"zkd", "xyed", "qcje", "qcfl", "qcbzj"};

/// The members' rows; an amount never set shows as 0.00.
class PartnerTableModel : public RowSetModel {
public:
    using RowSetModel::RowSetModel;
    // Only the display role of these columns changes: a null amount becomes 0.0, which the
    // column's 0.00 format draws as 0.00. Every other role and column passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant v = RowSetModel::data(index, role);
        if (role == Qt::DisplayRole && v.isNull() && kAmounts.contains(displayColumn(index.column())))
            return 0.0;
        return v;
    }
};
} // namespace

// The side fixes the names: for table "buyer", sideName gives "Buyer", the object name becomes
// TfrmBuyer, and "Buyer" is also the key for column settings.
TfrmPartner::TfrmPartner(const PartnerSide& side, QWidget* parent) : QWidget(parent), m_list(side)
{
    const QString key = sideName(side);
    setObjectName(QStringLiteral("Tfrm") + key);
    setWindowTitle(side.word + QStringLiteral("档案"));
    resize(900, 560);

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pnlTools"));
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(6, 2, 6, 2);
    toolLayout->setSpacing(2);
    // Each tool button calls a member slot; the exit button is wired on its own because it goes to
    // QWidget::close, which runs closeEvent.
    auto tool = [&](const char* name, const char* text, void (TfrmPartner::*slot)()) {
        QToolButton* b = MakeToolButton(this, name, QString::fromUtf8(text));
        connect(b, &QAbstractButton::clicked, this, slot);
        toolLayout->addWidget(b);
    };
    tool("btnType", "类别维护", &TfrmPartner::maintainCategories);
    tool("btnAdd", "添加", &TfrmPartner::add);
    tool("btnEdit", "修改", &TfrmPartner::modify);
    tool("btnDelete", "删除", &TfrmPartner::remove);
    QToolButton* close = MakeToolButton(this, "btnClose", QStringLiteral("退出"));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    toolLayout->addWidget(close);
    toolLayout->addStretch(1);

    auto* treeBox = new QGroupBox(side.word + QStringLiteral("类别"), this);
    treeBox->setObjectName(QStringLiteral("gbType"));
    m_tree = new QTreeWidget(treeBox);
    m_tree->setObjectName(QStringLiteral("tvType"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    (new QVBoxLayout(treeBox))->addWidget(m_tree);

    auto* gridBox = new QGroupBox(side.word + QStringLiteral("档案"), this);
    gridBox->setObjectName(QStringLiteral("gbList"));
    m_grid = new DataGrid(gridBox);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(gridBox))->addWidget(m_grid);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(treeBox);
    splitter->addWidget(gridBox);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);

    // the columns of the grid; a supplier has an opening deposit and neither credit limit nor unified code
    QStringList columns{side.codeColumn, side.nameColumn, QStringLiteral("hlpcode"), QStringLiteral("zkd")};
    QStringList titles{side.word + QStringLiteral("编码"), side.word + QStringLiteral("名称"), QStringLiteral("拼音简码"),
                       QStringLiteral("折扣点%")};
    // The column order depends on the side. With a credit limit, xyed follows zkd and tyno follows
    // qcfl. Without one, there is no xyed, and qcbzj takes tyno's place.
    if (side.creditLimit) {
        columns << QStringLiteral("xyed");
        titles << QStringLiteral("信用额度");
    }
    columns << QStringLiteral("qcje") << QStringLiteral("qcfl");
    titles << QStringLiteral("期初预付") << QStringLiteral("期初返利");
    if (side.creditLimit) {
        columns << QStringLiteral("tyno");
        titles << QStringLiteral("统一编码");
    } else {
        columns << QStringLiteral("qcbzj");
        titles << QStringLiteral("期初保证金");
    }
    columns << QStringList{"addr", "postno", "phone", "psn", "bank", "accno", "taxno", "mm"};
    titles << QStringList{QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("电话"), QStringLiteral("联系人"),
                          QStringLiteral("开户行"), QStringLiteral("帐号"), QStringLiteral("税号"), QStringLiteral("备注")};
    m_table = new PartnerTableModel(&m_list.rows(), this);
    m_table->setDisplayColumns(columns, titles);
    m_grid->setModel(m_table);
    // Code and name columns are 120 wide and the rest 90; the columns in kAmounts get the 0.00
    // format.
    for (int c = 0; c < columns.size(); ++c) {
        GridColumn gc;
        gc.width = c < 2 ? 120 : 90;
        if (kAmounts.contains(columns[c]))
            gc.format = QStringLiteral("0.00");
        m_grid->setColumn(c, gc);
    }
    // Saved visibility is loaded under the side's key, and the grid menu uses the same key.
    LoadColumnVisibility(key, m_grid);
    AddGridMenu(m_grid, key);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) { categoryChosen(cur); });
    // m_showing mutes this handler while showRows resets the model, so row changes caused by the
    // reset do not move the list's current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (!m_showing)
            m_list.setCurrent(cur.row());
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmPartner::modify);
    buildTree();
}

void TfrmPartner::buildTree()
{
    QList<CodeName> categories;
    try {
        // On a database error the list stays empty, and the tree is filled with nothing.
        categories = PartnerCategories(m_list.side());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    FillCodeTree(m_tree, categories);
    // with no categories the grid stays closed
    categoryChosen(nullptr);
    // Selecting the first item fires currentItemChanged, which opens that category.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TfrmPartner::categoryChosen(QTreeWidgetItem* current)
{
    try {
        // The tree item holds the category code in Qt::UserRole; a null item opens the list with
        // an empty code.
        m_list.open(current ? current->data(0, Qt::UserRole).toString() : QString());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // After a failed open, the list is opened with an empty category, the same state as when
        // no category is chosen.
        m_list.open(QString());
    }
    showRows();
}

void TfrmPartner::showRows()
{
    // The flag spans both the reset and the reselection; see the currentRowChanged handler in the
    // constructor.
    m_showing = true;
    m_table->reset();
    if (m_list.current() >= 0)
        m_grid->setCurrentIndex(m_table->index(m_list.current(), 0));
    m_showing = false;
}

void TfrmPartner::maintainCategories()
{
    // For the customer side this opens TfrmBuyerType modally by class name. The tree is then
    // rebuilt, since categories may have changed.
    const QString cls = QStringLiteral("Tfrm") + sideName(m_list.side()) + QStringLiteral("Type");
    OpenModal(cls, this);
    buildTree();
}

void TfrmPartner::add()
{
    if (m_tree->topLevelItemCount() == 0) {
        // a customer or supplier belongs to a category: without one there is nothing to add to
        const QString category = m_list.side().word + QStringLiteral("类别");
        if (!Prompt::current().question(QStringLiteral("请先建立") + category + QStringLiteral("。现在打开“类别维护”吗？"),
                                        QStringLiteral("询问")))
            return;
        maintainCategories();
        // The category window may still leave the tree empty; then there is nothing to add to.
        if (m_tree->topLevelItemCount() == 0)
            return;
    }
    // An empty category means none is chosen; Append shows its own database errors.
    if (m_list.category().isEmpty() || !TfrmPartnerMdy::Append(m_list))
        return;
    // The appended row is shown and selected before the dialog opens on it in adding mode.
    showRows();
    runDialog(true);
}

void TfrmPartner::modify()
{
    if (m_list.rows().rowCount() == 0)
        return;
    // The list's current row is taken from the grid first, so the dialog edits the row the user
    // selected.
    m_list.setCurrent(m_grid->currentIndex().row());
    runDialog(false);
}

void TfrmPartner::remove()
{
    if (m_list.rows().rowCount() == 0)
        return;
    m_list.setCurrent(m_grid->currentIndex().row());
    QString refusal;
    try {
        // A non-empty refusal means the list declined the delete; a database error is reported
        // with a fixed in-use message instead of its own text.
        refusal = m_list.remove();
    } catch (const DbError&) {
        refusal = QStringLiteral("删除失败，正在使用！");
    }
    // The grid is refreshed before the message, so it matches the list whether or not the row
    // went.
    showRows();
    if (!refusal.isEmpty())
        Prompt::current().error(refusal, QStringLiteral("提示"));
}

void TfrmPartner::runDialog(bool adding)
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    const QString word = m_list.side().word;
    // Example: adding on the customer side gives 添加 + word + 信息【 + word + 类别： + category name + 】.
    // The category name is read from Qt::UserRole + 1 of the current tree item, and is empty when
    // there is none.
    const QString caption = (adding ? QStringLiteral("添加") : QStringLiteral("修改")) + word + QStringLiteral("信息【") + word
        + QStringLiteral("类别：") + (node ? node->data(0, Qt::UserRole + 1).toString() : QString()) + QStringLiteral("】");
    // If the dialog is destroyed during RunModal, the QPointer becomes null, so the delete below
    // does nothing.
    QPointer<TfrmPartnerMdy> dlg = new TfrmPartnerMdy(m_list, adding, caption, this);
    connect(dlg, &TfrmPartnerMdy::rowsChanged, this, &TfrmPartner::showRows);
    RunModal(dlg);
    delete dlg.data();
    // One more refresh after the dialog is gone, so the grid matches the list however the dialog
    // ended.
    showRows();
}

void TfrmPartner::closeEvent(QCloseEvent* event)
{
    // Yes posts the pending row, and a refused post keeps the window open. No cancels the row. In
    // both cases the grid is refreshed before closing.
    if (m_list.state() != PartnerList::State::Browse) {
        if (Prompt::current().question(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问"))) {
            if (!TfrmPartnerMdy::Post(m_list)) {
                event->ignore();
                return;
            }
        } else {
            m_list.cancel();
        }
        showRows();
    }
    event->accept();
}

} // namespace zova
