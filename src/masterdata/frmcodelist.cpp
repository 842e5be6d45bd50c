#include "masterdata/frmcodelist.h"

#include "app/prompt.h"
#include "ui/datagrid.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zova {

/// The grid's model: every edit goes through the code list, which puts the row into edit state.
class CodeListTableModel : public RowSetModel {
public:
    CodeListTableModel(CodeListModel* list, QObject* parent) : RowSetModel(&list->rows(), parent), m_list(list)
    {
        setDisplayColumns(list->def().columns, list->def().titles);
        setReadOnly(false);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const auto same = [](const QVariant& v) { return v.isNull() ? QVariant(QString()) : v; };
        if (same(data(index, Qt::EditRole)) == same(value))
            return true; // leaving a cell unchanged (an empty one too) changes nothing
        m_list->setValue(index.row(), displayColumn(index.column()), value);
        emit dataChanged(index, index);
        return true;
    }

private:
    CodeListModel* m_list;
};

TfrmCodeList::TfrmCodeList(const CodeListDef& def, const QString& kind, QWidget* parent)
    : QWidget(parent), m_model(def, kind)
{
    setObjectName(def.className);
    setWindowTitle(def.caption);
    resize(640, 420);

    auto* box = new QGroupBox(def.groupCaption, this);
    box->setObjectName(QStringLiteral("gbList"));
    auto* boxLayout = new QVBoxLayout(box);
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    boxLayout->addWidget(m_grid);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(84);
        return b;
    };
    btnAdd = button("btnAdd", "添加");
    btnEdit = button("btnEdit", "修改");
    btnDelete = button("btnDelete", "删除");
    btnSave = button("btnSave", "保存");
    btnCancel = button("btnCancel", "取消");
    btnClose = button("btnClose", "退出");
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnSave, btnCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);

    m_table = new CodeListTableModel(&m_model, this);
    m_grid->setModel(m_table);
    for (int c = 0; c < def.columns.size(); ++c) {
        GridColumn gc;
        gc.width = 140;
        if (def.amountColumns.contains(def.columns[c]))
            gc.format = QStringLiteral("0.00");
        m_grid->setColumn(c, gc);
    }
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { currentRowChanged(cur.row(), prev.row()); });
    connect(m_table, &QAbstractItemModel::dataChanged, this, &TfrmCodeList::updateButtons);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmCodeList::add);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmCodeList::modify);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmCodeList::remove);
    connect(btnSave, &QPushButton::clicked, this, &TfrmCodeList::save);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCodeList::cancelEdit);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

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
    const bool browsing = m_model.state() == CodeListModel::State::Browse;
    btnAdd->setEnabled(browsing);
    btnEdit->setEnabled(browsing);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
}

void TfrmCodeList::add()
{
    if (m_model.state() != CodeListModel::State::Browse && !save())
        return;
    const int row = m_model.append();
    m_table->reset();
    m_moving = true;
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_table->index(row, 0));
    m_moving = false;
    updateButtons();
}

void TfrmCodeList::modify()
{
    const QModelIndex cur = m_grid->currentIndex();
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
    const int row = m_model.activeRow();
    QString refusal;
    try {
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
        m_moving = true;
        m_grid->setCurrentIndex(m_table->index(row, 0));
        m_moving = false;
    }
    updateButtons();
    return true;
}

void TfrmCodeList::cancelEdit()
{
    const QModelIndex cur = m_grid->currentIndex();
    m_model.cancel();
    m_table->reset();
    const int rows = m_model.rows().rowCount();
    if (rows > 0) {
        m_moving = true;
        m_grid->setCurrentIndex(m_table->index(std::min(std::max(cur.row(), 0), rows - 1), 0));
        m_moving = false;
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
        m_moving = true;
        m_grid->setCurrentIndex(m_table->index(std::min(cur.row(), rows - 1), 0));
        m_moving = false;
    }
    updateButtons();
    if (!refusal.isEmpty())
        Prompt::current().error(refusal, QStringLiteral("提示"));
}

void TfrmCodeList::currentRowChanged(int current, int previous)
{
    if (m_moving || m_model.state() == CodeListModel::State::Browse || previous != m_model.activeRow()
        || current == previous)
        return;
    // moving away from a changed row posts it; a refused row keeps the cursor
    if (!save()) {
        const int back = m_model.activeRow();
        QTimer::singleShot(0, this, [this, back] {
            if (back >= 0 && back < m_model.rows().rowCount()) {
                m_moving = true;
                m_grid->setCurrentIndex(m_table->index(back, 0));
                m_moving = false;
            }
        });
    }
}

void TfrmCodeList::closeEvent(QCloseEvent* event)
{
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
