/*
 * A dialog that lists goods with their adjustment amounts and creates the adjustment documents
 * from them. The caller sets the target date and warehouse, then the rows. setRows keeps the given
 * list for creation and copies it into a four-column row set that the grid shows. The create
 * button is rewired so the dialog closes only when creation succeeds.
 */
#include "reports/frmtzdj.h"

#include "base/prompt.h"
#include "ui/datagrid.h"
#include "ui/pickerdialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

namespace {
// The order of these fields matches the titles and the grid column indices 0 to 3.
const QStringList kFields{QStringLiteral("spno"), QStringLiteral("spname"), QStringLiteral("spmodal"), QStringLiteral("je")};
}

TfrmTzDj::TfrmTzDj(QWidget* parent) : QDialog(parent), m_rows(kFields)
{
    setObjectName(QStringLiteral("TfrmTzDj"));
    setWindowTitle(QStringLiteral("需调整商品列表"));
    resize(640, 420);
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns(kFields, {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("商品型号"),
                                         QStringLiteral("调整金额")});
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setModel(m_model);
    m_grid->setColumn(0, GridColumn{{}, false, false, false, 100});
    m_grid->setColumn(1, GridColumn{{}, false, false, false, 160});
    m_grid->setColumn(2, GridColumn{{}, false, true, false, 120});
    m_grid->setColumn(3, GridColumn{QStringLiteral("0.00"), true, false, false, 100});
    QPushButton* ok = nullptr;
    auto* buttons = OkCancelRow(this, QStringLiteral("产生调整单"), &ok);
    ok->setObjectName(QStringLiteral("btnCreate"));
    findChild<QPushButton*>(QStringLiteral("btnCancel"))->setObjectName(QStringLiteral("btnClose"));
    // Drops every connection from the create button to the dialog, so a click runs create()
    // instead of closing straight away.
    disconnect(ok, nullptr, this, nullptr);
    connect(ok, &QPushButton::clicked, this, &TfrmTzDj::create);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_grid, 1);
    l->addLayout(buttons);
}

void TfrmTzDj::setTarget(const QDate& date, const QString& ckno)
{
    m_date = date;
    m_ckno = ckno;
}

void TfrmTzDj::setRows(const QList<reports::CostAdjustRow>& rows)
{
    m_list = rows;
    // The row set is rebuilt from empty, so each call replaces the rows rather than adding to
    // them.
    m_rows = RowSet(kFields);
    for (const reports::CostAdjustRow& r : rows) {
        const int i = m_rows.append();
        m_rows.setValue(i, QStringLiteral("spno"), r.spno);
        m_rows.setValue(i, QStringLiteral("spname"), r.spname);
        m_rows.setValue(i, QStringLiteral("spmodal"), r.spmodal);
        m_rows.setValue(i, QStringLiteral("je"), r.je);
    }
    m_model->reset();
}

void TfrmTzDj::create()
{
    // On failure the dialog stays open with its rows, so creation can be tried again.
    if (reports::CreateCostAdjustments(m_date, m_ckno, m_list) != ActionOutcome::Done) {
        Prompt::current().information(QStringLiteral("生成单据失败"), QStringLiteral("提示"));
        return;
    }
    Prompt::current().information(QStringLiteral("生成单据成功"), QStringLiteral("提示"));
    accept();
}

} // namespace zova
