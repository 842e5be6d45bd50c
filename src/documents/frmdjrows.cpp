/*
 * Shows a RowDocumentList as an editable grid. RowDocumentModel reads and writes the list's rows
 * by column name, and its edits go back through the list's setValue. TfrmDjRows builds the
 * toolbar, title, grid and save notice. Every toolbar click runs through act, which reports
 * database errors and then calls refresh to enable buttons from the list's state. A derived window
 * must call setColumns once its list exists; until then the model reports no rows.
 */
#include "documents/frmdjrows.h"

#include "documents/frmdj.h"

#include "base/prompt.h"
#include "data/doctypes.h"
#include "base/utils.h"
#include "data/db.h"
#include "print/printpreview.h"
#include "ui/datagrid.h"
#include "ui/pickerdialog.h"
#include "ui/savenotice.h"
#include "ui/windowregistry.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

/// The rows as the grid shows and edits them.
class RowDocumentModel : public QAbstractTableModel {
public:
    // The model is owned by the window, and as a friend it reads the window's list directly.
    RowDocumentModel(TfrmDjRows* window) : QAbstractTableModel(window), m_window(window) {}

    void setColumns(const QList<RowColumn>& c)
    {
        // A full reset, so the view rebuilds headers and rows for the new column set.
        beginResetModel();
        m_columns = c;
        endResetModel();
    }
    const RowColumn& def(int c) const { return m_columns[c]; }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // no rows until the member has declared its columns: its list is built by then
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || m_columns.isEmpty() ? 0 : m_window->m_list.rows().rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const RowColumn& c = m_columns[index.column()];
        // Cells are looked up by the column's name in the list, not by grid position.
        const QVariant v = m_window->m_list.rows().value(index.row(), c.column);
        // numbers are typed as text: a plain box, and a clear word when it is no number
        if (role == Qt::EditRole && c.kind == RowColumn::Number)
            return v.isNull() ? QString() : FloatToText(v.toDouble());
        return v;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const RowColumn::Kind k = m_columns[index.column()].kind;
        // ReadOnly and Picked cells cannot be typed into; Picked values change only through pick.
        return (k == RowColumn::Text || k == RowColumn::Number) ? f | Qt::ItemIsEditable : f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const RowColumn& c = m_columns[index.column()];
        // Text is stored as typed. A number that TypedNumber rejects makes setData return false
        // and leaves the list unchanged.
        QVariant v = value.toString();
        if (c.kind == RowColumn::Number) {
            double d = 0;
            if (!TypedNumber(value, &d))
                return false;
            v = d;
        }
        // an editor handing back what the cell holds changes nothing
        if (m_window->m_list.rows().value(index.row(), c.column).toString() == v.toString())
            return true;
        // The whole row, from column 0 to the last, is signalled as changed. refresh then
        // re-evaluates the buttons from the list's editing state.
        const bool done = m_window->m_list.setValue(index.row(), c.column, v);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        m_window->refresh();
        return done;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_columns.value(section).title;
        return {};
    }

private:
    TfrmDjRows* m_window;
    QList<RowColumn> m_columns;
};

TfrmDjRows::TfrmDjRows(RowDocumentList& list, const QString& djtype, const QStringList& tools, QWidget* parent)
    : QWidget(parent), m_list(list)
{
    // a member's list is built after this base: it is only used once the window is up
    setWindowTitle(DocTypeTitle(djtype));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Captions found here get the shared action. Any other caption is looked up in m_extra at
    // click time, so setToolAction may be called after this constructor.
    const QHash<QString, std::function<void()>> common{
        {QStringLiteral("增加"),
         [this] {
             // A negative row means nothing was added. Otherwise the grid is rebuilt and focus
             // goes to the new row's first cell.
             const int row = m_list.append();
             if (row >= 0) {
                 m_model->reset();
                 m_grid->setFocus();
                 m_grid->setCurrentIndex(m_model->index(row, 0));
             }
         }},
        {QStringLiteral("修改"), [this] { m_list.edit(currentRow()); }},
        {QStringLiteral("保存"),
         [this] {
             // The open editor is committed first, so its value is in the list before post. The
             // row is taken before posting so its djno can be read for the notice afterwards.
             m_grid->commitEdit();
             const int row = m_list.editRow();
             if (m_list.post()) {
                 m_saved->saved(SavedText(m_list.caption(), m_list.rows().str(row, QStringLiteral("djno"))));
                 m_model->reset();
                 m_grid->setCurrentIndex(m_model->index(row, 0));
             }
         }},
        {QStringLiteral("取消"),
         [this] {
             m_list.cancel();
             m_model->reset();
         }},
        {QStringLiteral("作废"),
         [this] {
             // Only a completed void clears the notice and rereads the rows.
             if (m_list.voidRow(currentRow()) == ActionOutcome::Done) {
                 m_saved->clear();
                 rowsReloaded();
             }
         }},
        {QStringLiteral("打印"), [this] { print(); }},
        {QStringLiteral("定制"), [this] { print::DesignDocument(m_list.caption(), this); }},
        {QStringLiteral("开始"), [this] { m_grid->setCurrentIndex(m_model->index(0, 0)); }},
        {QStringLiteral("向前"), [this] { m_grid->setCurrentIndex(m_model->index(std::max(0, currentRow() - 1), 0)); }},
        {QStringLiteral("向后"),
         [this] { m_grid->setCurrentIndex(m_model->index(std::min(m_model->rowCount() - 1, currentRow() + 1), 0)); }},
        {QStringLiteral("最后"), [this] { m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0)); }},
        {QStringLiteral("退出"), [this] { close(); }},
    };
    for (const QString& text : tools) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        const auto action = common.value(text);
        // An unknown caption with no extra action gives an empty function, and act then only
        // refreshes.
        connect(b, &QToolButton::clicked, this, [this, action, text] { act(action ? action : m_extra.value(text)); });
        bar->addWidget(b);
        // Buttons are keyed by caption, so a repeated caption leaves only its last button
        // reachable through button() and refresh().
        m_tools.insert(text, b);
    }
    outer->addWidget(bar);

    auto* heading = new QLabel(DocTypeTitlePanel(djtype), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont f = heading->font();
    // The title is shown at 1.8 times the default point size and in bold.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    m_top = new QVBoxLayout;
    outer->addLayout(m_top);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdRows"));
    m_model = new RowDocumentModel(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Lets eventFilter see Enter before the grid handles it.
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && m_model->def(i.column()).kind == RowColumn::Picked)
            pick(i.row(), i.column());
    });
    outer->addWidget(m_grid, 1);
    m_bottom = new QVBoxLayout;
    outer->addLayout(m_bottom);
    m_saved = new SaveNotice(this);
    outer->addWidget(m_saved);
}

// The grid goes first, while the model, another child of this widget, still exists.
TfrmDjRows::~TfrmDjRows() { delete m_grid; }

void TfrmDjRows::setColumns(const QList<RowColumn>& columns)
{
    m_model->setColumns(columns);
    bool footer = false;
    for (int c = 0; c < columns.size(); ++c) {
        GridColumn g;
        g.footerCaption = columns[c].footerCaption;
        // Numeric columns display with two decimals. The footer is shown only if at least one
        // column sums.
        if (columns[c].kind == RowColumn::Number)
            g.format = QStringLiteral("0.00");
        g.sum = columns[c].sum;
        footer = footer || g.sum;
        m_grid->setColumn(c, g);
    }
    m_grid->setFooterVisible(footer);
}

void TfrmDjRows::setToolAction(const QString& caption, std::function<void()> action) { m_extra.insert(caption, std::move(action)); }

QAbstractButton* TfrmDjRows::button(const QString& caption) const { return m_tools.value(caption); }

// Gives -1 when the grid has no current cell.
int TfrmDjRows::currentRow() const { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; }

void TfrmDjRows::rowsReloaded()
{
    m_model->reset();
    refresh();
}

void TfrmDjRows::refresh()
{
    // 退出 is always on. 保存 and 取消 need an open list being edited. 增加 and any tool with an extra
    // action need an open list not being edited. The rest also need at least one row; for example,
    // an open empty list enables 增加 but not 修改.
    const bool open = listOpen();
    const bool editing = m_list.editing();
    const bool rows = m_model->rowCount() > 0;
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        const QString& t = it.key();
        bool on = false;
        if (t == QStringLiteral("退出"))
            on = true;
        else if (t == QStringLiteral("保存") || t == QStringLiteral("取消"))
            on = open && editing;
        else if (t == QStringLiteral("增加") || m_extra.contains(t))
            on = open && !editing;
        else
            on = open && !editing && rows;
        it.value()->setEnabled(on);
    }
}

void TfrmDjRows::act(const std::function<void()>& action)
{
    // Only DbError is caught and shown. The buttons are refreshed after success or such an error.
    try {
        if (action)
            action();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    refresh();
}

void TfrmDjRows::pick(int row, int column)
{
    const RowColumn c = m_model->def(column);
    if (c.kind != RowColumn::Picked)
        return;
    // A pending edit is committed before the picker takes focus.
    m_grid->commitEdit();
    QPointer<PickerDialog> p = CreatePicker(c.picker, this);
    if (!p)
        return;
    if (!c.pickerKind.isEmpty())
        p->setKind(c.pickerKind);
    RunModal(p);
    // The result is checked only if the dialog still exists. takesName stores the picked name,
    // otherwise its code, into codeColumn.
    if (p && p->result() == QDialog::Accepted)
        m_list.setValue(row, c.codeColumn, c.takesName ? p->name() : p->code());
    delete p.data();
    // The grid is rebuilt so the shown column rereads the row, then the same cell is made current
    // again.
    m_model->reset();
    m_grid->setCurrentIndex(m_model->index(row, column));
    refresh();
}

void TfrmDjRows::print()
{
    const int row = currentRow();
    // With no current row nothing is printed. printed runs only when the preview reports true.
    if (row < 0)
        return;
    if (print::PreviewDocument(m_list.caption(), m_list.printData(row), this))
        printed(row);
}

bool TfrmDjRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in an empty picked cell opens its picker first
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QModelIndex i = m_grid->currentIndex();
            // Only an empty picked cell is intercepted; Enter elsewhere goes on to the grid.
            if (i.isValid() && m_model->def(i.column()).kind == RowColumn::Picked && i.data().toString().isEmpty()) {
                pick(i.row(), i.column());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmDjRows::closeEvent(QCloseEvent* event)
{
    // The committed editor value counts toward touched.
    m_grid->commitEdit();
    // a row only opened for entry, with nothing typed, goes without a question
    if (m_list.touched() && Prompt::current().question(QStringLiteral("单据已修改，保存吗？"), QStringLiteral("询问"))) {
        const int row = m_list.editRow();
        if (m_list.post()) {
            m_saved->saved(SavedText(m_list.caption(), m_list.rows().str(row, QStringLiteral("djno"))));
            m_model->reset();
        }
        refresh();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace zova
