/*
 * Shows the operators in a five-column grid and offers create, delete, and linking or unlinking a
 * customer. Every change goes through Operators, and reload() then rebuilds the model from
 * Operators::List(), keeping a given operator current where asked. The customer picker for linking
 * is supplied from outside through the static SetBuyerPicker. When Operators::AdminRefusal()
 * returns text, the window shows it, disables itself and closes right after construction.
 */
#include "maintenance/frmoperator.h"

#include "base/prompt.h"
#include "data/db.h"
#include "maintenance/frmoperatoradd.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace zova {

namespace {
TfrmOperator::BuyerPicker& buyerPicker()
{
    // Function-local static: one picker shared by every window, empty until SetBuyerPicker is
    // called.
    static TfrmOperator::BuyerPicker picker;
    return picker;
}
// Index of the "对应客户名称" column; Delete pressed there unlinks the customer.
constexpr int kBuyerColumn = 4;
} // namespace

void TfrmOperator::SetBuyerPicker(BuyerPicker picker) { buyerPicker() = std::move(picker); }

TfrmOperator::TfrmOperator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmOperator"));
    setWindowTitle(QStringLiteral("操作员设置"));
    auto* box = new QGroupBox(QStringLiteral("操作员列表"), this);
    // Five columns, matching the five cells reload() writes per row.
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("级别"),
                                        QStringLiteral("站点名称"), QStringLiteral("对应客户名称")});
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    SetUpRecordList(m_grid);
    // The filter catches Delete on the grid for unlinking; see eventFilter.
    m_grid->installEventFilter(this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const QString& name, const QString& text, void (TfrmOperator::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    addButton(QStringLiteral("btnAdd"), QStringLiteral("创建"), &TfrmOperator::create);
    addButton(QStringLiteral("btnDel"), QStringLiteral("删除"), &TfrmOperator::remove);
    addButton(QStringLiteral("btnLink"), QStringLiteral("关联客户"), &TfrmOperator::linkBuyer);
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    // The window deletes itself on close, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 400);

    // The window is disabled, and a zero-delay timer closes it once control is back in the event
    // loop, after the caller has had the chance to show it.
    if (const QString r = Operators::AdminRefusal(); !r.isEmpty()) {
        Prompt::current().information(r);
        setEnabled(false);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    reload();
}

void TfrmOperator::reload(const QString& keepOperno)
{
    try {
        // On a database error the list is emptied, so the grid shows no rows rather than stale
        // ones.
        m_rows = Operators::List();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        m_rows.clear();
    }
    // setRowCount grows or trims the model to match; every cell is then replaced with a new item.
    m_model->setRowCount(int(m_rows.size()));
    int current = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const OperatorRow& o = m_rows[r];
        const QStringList cells{o.operno, o.opername, o.operlevel, o.sitename, o.buyername};
        for (int c = 0; c < cells.size(); ++c)
            m_model->setItem(r, c, new QStandardItem(cells[c]));
        // The row of keepOperno becomes current; when no row matches, the first row does.
        if (o.operno == keepOperno)
            current = r;
    }
    // Set only when there are rows, since index(0, 0) of an empty model is invalid.
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(current, 0));
}

QString TfrmOperator::currentOperno() const
{
    // With no current cell the row is -1, and the bounds check turns that into an empty string,
    // which the callers treat as nothing selected.
    const int r = m_grid->currentIndex().row();
    return r >= 0 && r < m_rows.size() ? m_rows[r].operno : QString();
}

void TfrmOperator::create()
{
    TfrmOperatorAdd dlg(this);
    // Modal; the list is reloaded afterwards whatever happened, since the dialog can create
    // several operators.
    dlg.exec();
    reload();
}

void TfrmOperator::remove()
{
    const QString operno = currentOperno();
    if (operno.isEmpty())
        return;
    bool deleted = false;
    try {
        // Apart from an exception there are two outcomes: a refusal text to show, or an empty one
        // with deleted telling whether a row went away; reload runs only when it did.
        const QString refusal = Operators::Delete(operno, &deleted);
        if (!refusal.isEmpty()) {
            Prompt::current().information(refusal);
            return;
        }
    } catch (const DbError&) {
        // Every database error here is reported as the operator being in use.
        Prompt::current().error(QStringLiteral("操作员正在使用！"), QStringLiteral("提示"));
        return;
    }
    if (deleted)
        reload();
}

void TfrmOperator::linkBuyer()
{
    const QString operno = currentOperno();
    if (operno.isEmpty())
        return;
    QString buyerno;
    try {
        // With no picker set, only the reload happens; a picker returning false (cancelled) leaves
        // the link as it was.
        if (buyerPicker() && buyerPicker()(this, &buyerno))
            Operators::LinkBuyer(operno, buyerno);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    // Reloads even after an error, keeping the same operator current.
    reload(operno);
}

void TfrmOperator::unlinkBuyer()
{
    const QString operno = currentOperno();
    if (operno.isEmpty())
        return;
    try {
        // An empty customer number removes the link.
        Operators::LinkBuyer(operno, QString());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    reload(operno);
}

bool TfrmOperator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only Delete in the customer column is consumed; every other key reaches the grid as
        // usual.
        if (k->key() == Qt::Key_Delete && m_grid->currentIndex().column() == kBuyerColumn) {
            unlinkBuyer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
