/*
 * A batch picker dialog. Each time it is shown, it reloads the batches for the set warehouse and
 * goods through BatchList, copies them into a RowSet for the grid, and makes the first row
 * current. The setters must therefore be called before the dialog is shown. A double-click, or
 * choose(), checks the current row against the required quantity and document type through
 * CheckBatchChoice. If the check passes, the batch code and its source line ids are stored and the
 * dialog accepts.
 */
#include "documents/frmselpc.h"

#include "base/prompt.h"
#include "ui/datagrid.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

namespace zova {

TfrmSelPc::TfrmSelPc(QWidget* parent) : PickerDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSelPc"));
    setWindowTitle(QStringLiteral("请选择批次"));
    auto* box = new QGroupBox(QStringLiteral("批次列表"), this);
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns({"pctype", "pccode", "djdate", "kysl"}, {QStringLiteral("批次类型"), QStringLiteral("商品批号"),
                                                                         QStringLiteral("单据日期"), QStringLiteral("可用数量")});
    m_grid->setModel(m_model);
    // Fixed widths for the first three columns; the last one, kysl, stretches.
    m_grid->setColumn(0, GridColumn{{}, false, false, false, 76});
    m_grid->setColumn(1, GridColumn{{}, false, false, false, 120});
    m_grid->setColumn(2, GridColumn{{}, false, false, false, 100});
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);
    layOut(box);
    resize(520, 320);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
}

void TfrmSelPc::showEvent(QShowEvent* event)
{
    // The list is read before the base showEvent, so each showing reflects the warehouse, goods
    // and quantity set since the last one.
    rebuild();
    PickerDialog::showEvent(event);
}

void TfrmSelPc::rebuild()
{
    try {
        m_list = BatchList(m_ckno, m_spno, m_includeUsedUp);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // After an error the list is empty, and choose() then does nothing.
        m_list.clear();
    }
    // A fresh RowSet with the display columns drops the rows of any earlier showing before the
    // model reset.
    m_rows = RowSet({"pctype", "pccode", "djdate", "kysl"});
    for (const BatchRow& b : m_list) {
        const int r = m_rows.append();
        m_rows.setValue(r, QStringLiteral("pctype"), b.pctype);
        m_rows.setValue(r, QStringLiteral("pccode"), b.pccode);
        m_rows.setValue(r, QStringLiteral("djdate"), b.djdate);
        m_rows.setValue(r, QStringLiteral("kysl"), b.kysl);
    }
    m_model->reset();
    if (!m_list.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfrmSelPc::choose()
{
    if (m_list.isEmpty())
        return;
    const QModelIndex cur = m_grid->currentIndex();
    // With no current index, row 0 is checked.
    const int row = cur.isValid() ? cur.row() : 0;
    // A non-empty return is the reason for refusing. It is shown and the dialog stays open.
    const QString refusal = CheckBatchChoice(m_list, row, m_required, m_includeUsedUp, m_djtype);
    if (!refusal.isEmpty()) {
        Prompt::current().warning(refusal, QStringLiteral("提示"));
        return;
    }
    m_code = m_list[row].pccode;
    // Only the code is meaningful for a batch, so the name is left empty.
    m_name.clear();
    m_pid2 = m_list[row].pid2;
    m_xh2 = m_list[row].xh2;
    accept();
}

} // namespace zova
