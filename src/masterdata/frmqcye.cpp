/*
 * Edits the opening balances of goods per warehouse. A tree of warehouses decides which balances
 * OpeningBalances loads, and OpeningTableModel shows those rows in the DataGrid and passes typed
 * cells back to them. Every action (add, modify, remove, save, cancel) calls into m_balances and
 * then refresh(), which resets the model and sets the buttons from the balances' state and
 * read-only flag. A row being edited is posted before the warehouse changes and before a new row
 * is added. A refused post keeps the user where they were. The event filter catches Enter and Down
 * on the grid for the goods lookup and for appending rows.
 */
#include "masterdata/frmqcye.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "data/db.h"
#include "masterdata/codelist.h"
#include "masterdata/frmcodelist.h"
#include "masterdata/goodsbox.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zova {

namespace {
// One grid column: the row field it shows, its header text, and whether the user may type into it.
struct Column {
    const char* column;
    const char* title;
    bool editable;
};
// The order here is the grid's column order. Index 0 must stay spno, because the Enter handling
// treats column 0 as the goods cell.
const Column kColumns[] = {
    {"spno", "商品编码", true},     {"_spname", "商品名称", false}, {"_spmodal", "商品型号", false}, {"_spdw", "计量单位", false},
    {"qcsl", "期初数量", true},     {"qcje", "期初金额", true},     {"pccode", "商品批号", false},
};
} // namespace

/// The balance rows of the chosen warehouse; typing goes through the model's checks.
class OpeningTableModel : public QAbstractTableModel {
public:
    // The balances are borrowed from the window. The model keeps no rows of its own and reads
    // every value from them.
    explicit OpeningTableModel(OpeningBalances* b, QObject* parent) : QAbstractTableModel(parent), m_b(b) {}
    void reset()
    {
        // An empty reset is enough, because the views then ask rowCount and data afresh from the
        // balances.
        beginResetModel();
        endResetModel();
    }
    QString column(int c) const { return QString::fromLatin1(kColumns[c].column); }
    int rowCount(const QModelIndex& = {}) const override { return m_b->rows().rowCount(); }
    int columnCount(const QModelIndex& = {}) const override { return int(std::size(kColumns)); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString c = column(index.column());
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const QVariant v = m_b->rows().value(index.row(), c);
            if (c == QLatin1String("qcsl") || c == QLatin1String("qcje"))
                return role == Qt::EditRole ? QVariant(VariantToFloat(v)) : QVariant(QString::number(VariantToFloat(v), 'f', 2));
            return v.toString();
        }
        // Typable columns are blue even when the balances are read-only.
        if (role == Qt::ForegroundRole && kColumns[index.column()].editable)
            return QColor(Qt::blue);
        if (role == Qt::TextAlignmentRole && (c == QLatin1String("qcsl") || c == QLatin1String("qcje")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const QString c = column(index.column());
        const QVariant now = m_b->rows().value(index.row(), c);
        // An unchanged cell is accepted without touching the balances, so merely leaving a cell
        // does not start an edit. Goods codes are compared after trimming and numbers as doubles.
        // A null stored number always counts as changed, even when 0 is typed.
        if (c == QLatin1String("spno") ? now.toString() == value.toString().trimmed() : !now.isNull() && now.toDouble() == value.toDouble())
            return true;
        const bool done = m_b->setValue(index.row(), c, value);
        // After each edit the whole row, from column 0 to the last, is signalled as changed, not
        // only the cell.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return done;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Editing is offered only on the typable columns and only while the balances are not
        // read-only.
        if (index.isValid() && kColumns[index.column()].editable && !m_b->readOnly())
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return QString::fromUtf8(kColumns[section].title);
        if (role == Qt::TextAlignmentRole && o == Qt::Horizontal)
            return int(Qt::AlignCenter);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    OpeningBalances* m_b;
};

// Builds the toolbar, title, closed-month note, tree and grid, and connects the buttons. It then
// fills the tree and selects the first warehouse, which loads it through warehouseChosen before
// the closing refresh.
TfrmQcye::TfrmQcye(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmQcye"));
    setWindowTitle(QStringLiteral("期初余额"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    btnAdd = MakeToolButton(this, "btnAdd", QStringLiteral("添加"));
    btnEdit = MakeToolButton(this, "btnEdit", QStringLiteral("修改"));
    btnDelete = MakeToolButton(this, "btnDelete", QStringLiteral("删除"));
    btnSave = MakeToolButton(this, "btnSave", QStringLiteral("保存"));
    btnCancel = MakeToolButton(this, "btnCancel", QStringLiteral("取消"));
    btnClose = MakeToolButton(this, "btnClose", QStringLiteral("退出"));
    for (QAbstractButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnClose})
        bar->addWidget(b);
    outer->addWidget(bar);
    auto* title = new QLabel(QStringLiteral("期初余额"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);
    // once a month is closed the openings are only shown, and the window says why
    m_closedNote = new QLabel(this);
    m_closedNote->setObjectName(QStringLiteral("lblClosed"));
    m_closedNote->setAlignment(Qt::AlignCenter);
    m_closedNote->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_closedNote->hide();
    outer->addWidget(m_closedNote);

    auto* splitter = new QSplitter(this);
    auto* storeBox = new QGroupBox(QStringLiteral("仓库"), splitter);
    m_tree = new QTreeWidget(storeBox);
    m_tree->setObjectName(QStringLiteral("tvStore"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    (new QVBoxLayout(storeBox))->addWidget(m_tree);
    auto* gridBox = new QGroupBox(QStringLiteral("商品余额"), splitter);
    m_grid = new DataGrid(gridBox);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_table = new OpeningTableModel(&m_balances, this);
    m_grid->setModel(m_table);
    SetUpEntryGrid(m_grid, 22);
    // The window filters the grid's keys; see eventFilter.
    m_grid->installEventFilter(this);
    (new QVBoxLayout(gridBox))->addWidget(m_grid);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The tree starts 200 pixels wide and keeps that width as the window grows, while the grid
    // takes the rest.
    splitter->setSizes({200, 700});
    outer->addWidget(splitter, 1);

    connect(btnAdd, &QAbstractButton::clicked, this, &TfrmQcye::add);
    connect(btnEdit, &QAbstractButton::clicked, this, &TfrmQcye::modify);
    connect(btnDelete, &QAbstractButton::clicked, this, &TfrmQcye::remove);
    connect(btnSave, &QAbstractButton::clicked, this, &TfrmQcye::save);
    connect(btnCancel, &QAbstractButton::clicked, this, &TfrmQcye::cancelEdit);
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    // Connected before the tree is filled, so choosing the first warehouse below loads its
    // balances.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmQcye::warehouseChosen);

    QList<CodeName> stores;
    try {
        // Each caption drops the code and the two characters after it from the warehouse text. For
        // code "01" the caption starts at the fifth character.
        for (const auto& [code, text] : OpeningBalances::Warehouses())
            stores << CodeName{code, text.mid(code.size() + 2)};
    } catch (const DbError& e) {
        // A failed read leaves the tree empty, which disables 添加 and gives it the tooltip asking
        // for a warehouse.
        Prompt::current().error(e.message());
    }
    FillCodeTree(m_tree, stores);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    refresh();
}

// The grid is deleted here, before the members are destroyed, so it is gone before m_balances,
// which its model reads.
TfrmQcye::~TfrmQcye() { delete m_grid; }

void TfrmQcye::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a top-level window is placed at the origin and maximised. An embedded one keeps its
    // parent's layout.
    if (!parentWidget()) {
        move(0, 0);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TfrmQcye::warehouseChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // currentItemChanged passes null when the tree loses its current item, and nothing is loaded
    // then.
    if (!current)
        return;
    // a row being edited is posted first; a refused one keeps its warehouse chosen
    if (m_balances.editRow() >= 0 && !save()) {
        // The blocker stops the return to the previous item from calling this method again.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    try {
        // The warehouse code is read from the item's UserRole data.
        m_balances.load(current->data(0, Qt::UserRole).toString());
    } catch (const DbError& e) {
        // After a failed load the error is shown, and refresh still runs so the grid and buttons
        // match what the balances now hold.
        Prompt::current().error(e.message());
    }
    refresh();
}

void TfrmQcye::refresh()
{
    m_table->reset();
    const bool browse = m_balances.state() == OpeningBalances::State::Browse;
    const bool readOnly = m_balances.readOnly();
    m_closedNote->setText(m_balances.closedText());
    m_closedNote->setVisible(readOnly);
    // 添加 needs browse state, open balances and at least one warehouse. 修改 needs browse and open
    // balances. 删除 needs only open balances. 保存 and 取消 need a state other than browse.
    btnAdd->setEnabled(browse && !readOnly && m_tree->topLevelItemCount() > 0);
    // a button that cannot work says why when the pointer rests on it
    btnAdd->setToolTip(readOnly ? m_balances.closedText()
                                : m_tree->topLevelItemCount() > 0 ? QString() : QStringLiteral("请先在“仓库设置”中建立仓库"));
    btnEdit->setEnabled(browse && !readOnly);
    btnDelete->setEnabled(!readOnly);
    btnSave->setEnabled(!browse);
    btnCancel->setEnabled(!browse);
    if (m_balances.editRow() >= 0)
        m_grid->setCurrentIndex(m_table->index(m_balances.editRow(), m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0));
}

void TfrmQcye::add()
{
    // A row being edited is posted first. If that is refused, or there is no warehouse, no row is
    // appended.
    if (m_tree->topLevelItemCount() == 0 || (m_balances.editRow() >= 0 && !save()))
        return;
    const int row = m_balances.append();
    refresh();
    // A negative row means append added none, and the cursor then stays where it was.
    if (row >= 0) {
        m_grid->setCurrentIndex(m_table->index(row, 0));
        m_grid->setFocus();
    }
}

void TfrmQcye::modify()
{
    const QModelIndex cur = m_grid->currentIndex();
    // edit decides whether the row may be edited, and only a success needs a refresh.
    if (cur.isValid() && m_balances.edit(cur.row()))
        refresh();
}

void TfrmQcye::remove()
{
    const QModelIndex cur = m_grid->currentIndex();
    // With an empty list or no current cell nothing is removed.
    if (m_balances.rows().rowCount() == 0 || !cur.isValid())
        return;
    try {
        m_balances.remove(cur.row());
    } catch (const DbError& e) {
        // Any database error here is reported with the fixed "in use" message, not with the
        // error's own text.
        Prompt::current().error(QStringLiteral("删除失败，正在使用！"), QStringLiteral("提示"));
    }
    refresh();
}

bool TfrmQcye::save()
{
    // Committing the open cell editor first makes the typed text reach the balances before the row
    // is posted.
    m_grid->commitEdit();
    const bool done = m_balances.post();
    refresh();
    return done;
}

void TfrmQcye::cancelEdit()
{
    m_balances.cancel();
    refresh();
}

void TfrmQcye::takeGoods(const QString& spno)
{
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid())
        return;
    // The code is written to the current row, whatever column the cursor is in.
    m_balances.setValue(cur.row(), QStringLiteral("spno"), spno);
    refresh();
}

void TfrmQcye::pickGoods()
{
    GoodsChoice c;
    // The picker opens only when there is a current cell, and a cancelled pick changes nothing.
    if (m_grid->currentIndex().isValid() && PickGoods(this, &c))
        takeGoods(c.spno);
}

void TfrmQcye::goodsEnter()
{
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid())
        return;
    const QString text = m_balances.rows().str(cur.row(), QStringLiteral("spno"));
    // An empty goods cell opens the full tree picker. Typed text is matched as in document lines.
    if (text.isEmpty()) {
        pickGoods();
        return;
    }
    GoodsChoice c;
    if (PickGoodsForLine(this, text, &c))
        takeGoods(c.spno);
}

bool TfrmQcye::eventFilter(QObject* watched, QEvent* event)
{
    // keys reach the grid itself only while no cell editor is open
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QModelIndex cur = m_grid->currentIndex();
        // Enter on the goods cell of the edited row resolves the goods first. Every Enter on a
        // valid cell then moves to the next cell and is consumed, so the grid's own Enter handling
        // does not run.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && cur.isValid()) {
            if (cur.column() == 0 && m_balances.editRow() == cur.row())
                goodsEnter();
            m_grid->moveToNextCell();
            return true;
        }
        // moving below the last row appends one
        if (k->key() == Qt::Key_Down && !m_balances.readOnly() && (!cur.isValid() || cur.row() == m_table->rowCount() - 1)) {
            add();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmQcye::closeEvent(QCloseEvent* event)
{
    // The open editor is committed so confirmClose sees the last typed value. A refused close
    // keeps the window open, and refresh shows the state confirmClose left.
    m_grid->commitEdit();
    if (!m_balances.confirmClose()) {
        refresh();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace zova
