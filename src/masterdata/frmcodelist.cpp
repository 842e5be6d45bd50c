/*
 * Builds the editing window for one code list: a grid over the rows of a CodeListModel, with add,
 * modify, delete, save and cancel buttons placed either in a right-hand column or in a tool bar
 * above a caption. CodeListTableModel sits between the grid and the list, so every cell edit goes
 * through CodeListModel::setValue, and PickDelegate offers a drop-down for each pick column. The
 * list's state, browsing or editing one active row, decides which buttons are enabled. When the
 * grid cursor leaves the active row, that row is posted, and if the post is refused the cursor is
 * sent back. setCurrentRow raises m_moving so that moves made by the code do not post.
 */
#include "masterdata/frmcodelist.h"

#include "base/prompt.h"
#include "ui/datagrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zova {

/// The grid's model: every edit goes through the code list, which puts the row into edit state.
/// Yes/no columns are check boxes, pick columns show the texts of their values.
class CodeListTableModel : public RowSetModel {
public:
    // The grid reads the list's own row set and shows only the definition's columns, with their
    // titles. setReadOnly(false) lets the base model accept edits, which setData below routes
    // through the list.
    CodeListTableModel(CodeListModel* list, QObject* parent) : RowSetModel(&list->rows(), parent), m_list(list)
    {
        setDisplayColumns(list->def().columns, list->def().titles);
        setReadOnly(false);
    }
    // Translates the grid section to its table column with displayColumn and returns the matching
    // pick definition, or null when the column has none. If a column is listed twice, the first
    // match wins.
    const PickColumn* pickColumn(int section) const
    {
        for (const PickColumn& p : m_list->def().pickColumns)
            if (p.column == displayColumn(section))
                return &p;
        return nullptr;
    }
    bool isFlag(int section) const { return m_list->def().flagColumns.contains(displayColumn(section)); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // A flag cell shows only a check box. The stored integer counts as checked when it is
        // nonzero, so 2 shows checked. Every other role returns an empty value, so no text appears
        // beside the box.
        if (isFlag(index.column())) {
            if (role == Qt::CheckStateRole)
                return m_list->rows().integer(index.row(), displayColumn(index.column())) != 0 ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        // Pick cells display their stored value's text through the pick definition. The edit role
        // still falls through to the raw value, so the delegate and the comparison in setData see
        // the stored value, not the text.
        if (role == Qt::DisplayRole)
            if (const PickColumn* p = pickColumn(index.column()))
                return p->display(m_list->rows().value(index.row(), p->column));
        return RowSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = RowSetModel::flags(index);
        // Flag cells are toggled through their check box instead of an editor, so editing is
        // removed and user-checkable is added.
        if (index.isValid() && isFlag(index.column()))
            f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid())
            return false;
        // A click on a flag cell stores 1 or 0 through the list and repaints only that cell.
        if (role == Qt::CheckStateRole && isFlag(index.column())) {
            m_list->setValue(index.row(), displayColumn(index.column()), value.toInt() == Qt::Checked ? 1 : 0);
            emit dataChanged(index, index);
            return true;
        }
        // Any other role, such as display or decoration, is not stored.
        if (role != Qt::EditRole)
            return false;
        // Maps null to an empty QString, so a null stored value and the empty string an editor
        // hands back compare as equal.
        const auto same = [](const QVariant& v) { return v.isNull() ? QVariant(QString()) : v; };
        if (same(data(index, Qt::EditRole)) == same(value))
            return true; // leaving a cell unchanged (an empty one too) changes nothing
        m_list->setValue(index.row(), displayColumn(index.column()), value);
        // a name may bring its help code along
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return true;
    }

private:
    CodeListModel* m_list;
};

namespace {
/// A drop-down of a pick column's values, shown by their texts.
class PickDelegate : public QStyledItemDelegate {
public:
    PickDelegate(const PickColumn& pick, QObject* parent) : QStyledItemDelegate(parent), m_pick(pick) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Each item shows a value's text and carries the value itself as item data, which
        // setModelData writes back.
        auto* box = new QComboBox(parent);
        for (const QVariant& v : m_pick.values)
            box->addItem(m_pick.display(v), v);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // Selects the item by the cell's displayed text, which the model built with the same
        // display function. If no item matches, findText gives -1 and the box starts with nothing
        // selected.
        box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // With nothing selected, the cell keeps its value, so closing the editor without a choice
        // writes nothing.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentData(), Qt::EditRole);
    }

private:
    PickColumn m_pick;
};

} // namespace

// Looks up the icon by object name in a fixed table. A name that is not in the table falls back to
// the file icon.
QToolButton* MakeToolButton(QWidget* parent, const char* objectName, const QString& text)
{
    static const QHash<QByteArray, QStyle::StandardPixmap> icons{
        {"btnAdd", QStyle::SP_FileIcon},          {"btnEdit", QStyle::SP_FileDialogContentsView},
        {"btnDelete", QStyle::SP_TrashIcon},      {"btnSave", QStyle::SP_DialogSaveButton},
        {"btnCancel", QStyle::SP_DialogCancelButton}, {"btnClose", QStyle::SP_DialogCloseButton},
        {"btnType", QStyle::SP_DirIcon}};
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(parent->style()->standardIcon(icons.value(QByteArray(objectName), QStyle::SP_FileIcon)));
    b->setIconSize(QSize(24, 24));
    b->setMinimumWidth(56);
    return b;
}

void FillCodeTree(QTreeWidget* tree, const QList<CodeName>& nodes)
{
    // One icon serves every node: the closed folder in Normal mode, and the open folder in
    // Selected mode, which the view uses for selected items.
    QIcon icon;
    icon.addPixmap(tree->style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(tree->style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    // The blocker lasts until the function returns, so both the clear and the refill stay silent.
    const QSignalBlocker quiet(tree);
    tree->clear();
    for (const CodeName& n : nodes) {
        // Each node is a top-level item; for example, code 01 and name Sales give the text
        // [01]Sales.
        auto* item = new QTreeWidgetItem(tree, {u'[' + n.code + u']' + n.name});
        item->setData(0, Qt::UserRole, n.code);
        item->setData(0, Qt::UserRole + 1, n.name);
        item->setIcon(0, icon);
    }
}

// Passes to the protected constructor with the button-column look.
TfrmCodeList::TfrmCodeList(const CodeListDef& def, const QString& kind, QWidget* parent)
    : TfrmCodeList(def, kind, Look::ButtonColumn, parent)
{
}

// The tool-bar look gives flat picture buttons. Otherwise a plain push button is made, with the
// same object name and caption and a minimum width of 84 pixels.
QAbstractButton* TfrmCodeList::makeButton(const char* name, const char* text)
{
    if (m_look == Look::ToolBar)
        return MakeToolButton(this, name, QString::fromUtf8(text));
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(84);
    return b;
}

// m_model is declared first, so it is built before any widget, and the table model created further
// down can point at it.
TfrmCodeList::TfrmCodeList(const CodeListDef& def, const QString& kind, Look look, QWidget* parent)
    : QWidget(parent), m_model(def, kind), m_look(look)
{
    setObjectName(def.className);
    setWindowTitle(def.caption);
    resize(640, 420);

    // The group box holds the grid in both looks; only where it is placed differs.
    m_box = new QGroupBox(def.groupCaption, this);
    m_box->setObjectName(QStringLiteral("gbList"));
    auto* boxLayout = new QVBoxLayout(m_box);
    m_grid = new DataGrid(m_box);
    m_grid->setObjectName(QStringLiteral("grid"));
    // Any key press, or a click on an already selected cell, opens an editor, so typing into a
    // cell begins an edit without the modify button.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    boxLayout->addWidget(m_grid);

    btnAdd = makeButton("btnAdd", "添加");
    btnEdit = makeButton("btnEdit", "修改");
    btnDelete = makeButton("btnDelete", "删除");
    btnSave = makeButton("btnSave", "保存");
    btnCancel = makeButton("btnCancel", "取消");
    btnClose = makeButton("btnClose", "退出");
    if (look == Look::ToolBar) {
        auto* tools = new QWidget(this);
        tools->setObjectName(QStringLiteral("pnlTools"));
        m_buttons = new QHBoxLayout(tools);
        m_buttons->setContentsMargins(6, 2, 6, 2);
        m_buttons->setSpacing(2);
        for (QAbstractButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel, btnClose})
            m_buttons->addWidget(b);
        m_buttons->addStretch(1);
        auto* title = new QLabel(def.caption, this);
        title->setObjectName(QStringLiteral("lblCaption"));
        title->setAlignment(Qt::AlignCenter);
        title->setFrameShape(QFrame::StyledPanel);
        QFont f = title->font();
        // The caption font is 1.5 times the default size; for example, 9 points becomes 13.5.
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
        title->setFont(f);
        title->setMinimumHeight(36);
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setChildrenCollapsible(false);
        m_splitter->addWidget(m_box);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tools);
        layout->addWidget(title);
        layout->addWidget(m_splitter, 1);
    } else {
        // The column layout is created without a parent and added to the window's layout below.
        // The stretch pushes close to the bottom, and addButton inserts after cancel, so added
        // buttons stay above the stretch.
        m_buttons = new QVBoxLayout;
        m_buttons->setSpacing(8);
        for (QAbstractButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel})
            m_buttons->addWidget(b);
        m_buttons->addStretch(1);
        m_buttons->addWidget(btnClose);
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(m_box, 1);
        layout->addLayout(m_buttons);
    }

    // Every column is 140 pixels wide, and amount columns show two decimals.
    m_table = new CodeListTableModel(&m_model, this);
    m_grid->setModel(m_table);
    for (int c = 0; c < def.columns.size(); ++c) {
        GridColumn gc;
        gc.width = 140;
        if (def.amountColumns.contains(def.columns[c]))
            gc.format = QStringLiteral("0.00");
        m_grid->setColumn(c, gc);
    }
    // A pick column that is not among the displayed columns gets no delegate, because indexOf
    // returns -1 for it.
    for (const PickColumn& p : def.pickColumns)
        if (const int c = int(def.columns.indexOf(p.column)); c >= 0)
            m_grid->setItemDelegateForColumn(c, new PickDelegate(p, m_grid));
    // Only the row numbers are forwarded; currentRowChanged decides whether the move posts the
    // active row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { currentRowChanged(cur.row(), prev.row()); });
    // A cell change can put the list into edit state, so the buttons are refreshed after each
    // change.
    connect(m_table, &QAbstractItemModel::dataChanged, this, &TfrmCodeList::updateButtons);
    connect(btnAdd, &QAbstractButton::clicked, this, &TfrmCodeList::add);
    connect(btnEdit, &QAbstractButton::clicked, this, &TfrmCodeList::modify);
    connect(btnDelete, &QAbstractButton::clicked, this, &TfrmCodeList::remove);
    connect(btnSave, &QAbstractButton::clicked, this, &TfrmCodeList::save);
    connect(btnCancel, &QAbstractButton::clicked, this, &TfrmCodeList::cancelEdit);
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    // The rows are read last, after the model, delegates and connections exist, so the first
    // selection and the button states are set through them.
    reload();
}

QAbstractButton* TfrmCodeList::addButton(const QString& objectName, const QString& text)
{
    // makeButton takes C strings. The Latin-1 name lives until the function ends, and the UTF-8
    // text lives until the end of the call.
    const QByteArray name = objectName.toLatin1();
    QAbstractButton* b = makeButton(name.constData(), text.toUtf8().constData());
    // The new button goes in the index right after cancel. In the column look that is above the
    // stretch and close; in the tool-bar look it is before close.
    m_buttons->insertWidget(m_buttons->indexOf(btnCancel) + 1, b);
    return b;
}

// A database error is shown but does not stop the rest. The table is reset either way, so the grid
// matches whatever rows the list now holds, and a first row becomes current only if one exists.
void TfrmCodeList::reload()
{
    try {
        m_model.open();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    m_table->reset();
    if (m_model.rows().rowCount() > 0)
        m_grid->setCurrentIndex(m_table->index(0, 0));
    updateButtons();
}

void TfrmCodeList::updateButtons()
{
    // Add also needs an open list. This method leaves delete and close as they are.
    const bool browsing = m_model.state() == CodeListModel::State::Browse;
    btnAdd->setEnabled(browsing && m_model.isOpen());
    btnEdit->setEnabled(browsing);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
}

void TfrmCodeList::add()
{
    // A pending edit is saved first, and if that save is refused, no row is added.
    if (m_model.state() != CodeListModel::State::Browse && !save())
        return;
    const int row = m_model.append();
    // A negative row from append means nothing was added, so the grid is left alone.
    if (row < 0)
        return;
    // The reset comes before the move so the new row exists in the grid. setCurrentRow keeps this
    // move from posting the row that was just appended.
    m_table->reset();
    m_grid->setFocus();
    setCurrentRow(row);
    updateButtons();
}

void TfrmCodeList::modify()
{
    const QModelIndex cur = m_grid->currentIndex();
    // With no current cell there is nothing to edit. Otherwise the row enters edit state and the
    // editor opens on that same cell.
    if (!cur.isValid())
        return;
    m_model.edit(cur.row());
    m_grid->setFocus();
    m_grid->edit(cur);
    updateButtons();
}

bool TfrmCodeList::save()
{
    m_grid->commitEdit(); // what is being typed into a cell belongs to the row
    // The active row is taken before the post, so the cursor can return to it afterwards if that
    // index still exists.
    const int row = m_model.activeRow();
    QString refusal;
    try {
        // post returns a refusal text, which is empty when the row was stored. A database error is
        // shown and also makes save return false.
        refusal = m_model.post();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return false;
    }
    if (!refusal.isEmpty()) {
        Prompt::current().error(refusal, QStringLiteral("提示"));
        return false;
    }
    m_table->reset();
    if (row >= 0 && row < m_model.rows().rowCount()) {
        setCurrentRow(row);
    }
    updateButtons();
    return true;
}

void TfrmCodeList::cancelEdit()
{
    // The cursor row is taken before cancel, because the row count may change. It is then clamped
    // into range: with row 5 current and 5 rows left, row 4 becomes current, and an invalid cursor
    // (-1) becomes row 0.
    const QModelIndex cur = m_grid->currentIndex();
    m_model.cancel();
    m_table->reset();
    const int rows = m_model.rows().rowCount();
    if (rows > 0) {
        setCurrentRow(std::min(std::max(cur.row(), 0), rows - 1));
    }
    updateButtons();
}

void TfrmCodeList::remove()
{
    if (m_model.rows().rowCount() == 0)
        return;
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid())
        return;
    // A database error during the delete is reported as the row being in use. The grid is rebuilt
    // whether or not the delete went through, and the message is shown only after the cursor has
    // been placed.
    if (!Prompt::current().question(QStringLiteral("确定要删除吗？"), QStringLiteral("询问")))
        return;
    QString refusal;
    try {
        refusal = m_model.remove(cur.row());
    } catch (const DbError& e) {
        refusal = QStringLiteral("删除失败，正在使用！");
    }
    m_table->reset();
    const int rows = m_model.rows().rowCount();
    if (rows > 0) {
        // Clamps to the new last row; for example, deleting row 2 of 3 leaves 2 rows, and row 1
        // becomes current.
        setCurrentRow(std::min(cur.row(), rows - 1));
    }
    updateButtons();
    if (!refusal.isEmpty())
        Prompt::current().error(refusal, QStringLiteral("提示"));
}

void TfrmCodeList::setCurrentRow(int row)
{
    // a move made here is no move of the operator's away from a changed row
    m_moving = true;
    m_grid->setCurrentIndex(m_table->index(row, 0));
    m_moving = false;
}

void TfrmCodeList::currentRowChanged(int current, int previous)
{
    // Posting happens only when the operator leaves the active row. It is skipped during
    // setCurrentRow, while browsing, when the previous row is some other row, and for a move
    // within the same row.
    if (m_moving || m_model.state() == CodeListModel::State::Browse || previous != m_model.activeRow()
        || current == previous)
        return;
    // moving away from a changed row posts it; a refused row keeps the cursor
    if (!save()) {
        // The move back is deferred to the next pass of the event loop, because the selection
        // model is still inside the change that called here. The row is checked again, since the
        // list may have changed by then.
        const int back = m_model.activeRow();
        QTimer::singleShot(0, this, [this, back] {
            if (back >= 0 && back < m_model.rows().rowCount())
                setCurrentRow(back);
        });
    }
}

void TfrmCodeList::closeEvent(QCloseEvent* event)
{
    // With a pending edit, a definition marked postOnClose saves without asking; otherwise the
    // operator chooses. A refused save keeps the window open, and declining discards the edit
    // through cancelEdit before the window closes.
    if (m_model.state() != CodeListModel::State::Browse) {
        if (m_model.def().postOnClose
            || Prompt::current().question(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问"))) {
            if (!save()) {
                event->ignore();
                return;
            }
        } else {
            cancelEdit();
        }
    }
    event->accept();
}

} // namespace zova
