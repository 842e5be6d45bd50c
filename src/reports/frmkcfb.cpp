/*
 * Builds the stock distribution report: beside the inherited goods grid it adds a read-only
 * warehouse grid over the RowSet m_ck. Each time the goods grid's current row changes, and after
 * each query, showWarehouses replaces m_ck with that goods item's per-warehouse rows and resets
 * the model. m_ck is replaced with an empty set of the same three fields when no row is current or
 * the read fails.
 */
#include "reports/frmkcfb.h"

#include "base/prompt.h"
#include "reports/stockreports.h"
#include "ui/datagrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

namespace zova {

namespace {
const QStringList kCkFields{QStringLiteral("ckno"), QStringLiteral("ckname"), QStringLiteral("qmsl")};
}

// m_ck starts as an empty set with the three fields, so the model has its columns before any
// query.
TfrmKcfb::TfrmKcfb(QWidget* parent) : TfrmReport(QStringLiteral("TfrmKcfb"), parent), m_ck(kCkFields)
{
    // The model is built over the address of m_ck, so m_ck is reassigned in place and never
    // replaced by another object.
    m_ckModel = new RowSetModel(&m_ck, this);
    m_ckModel->setDisplayColumns(kCkFields, {QStringLiteral("仓库编码"), QStringLiteral("仓库名称"), QStringLiteral("当前库存")});
    m_ckGrid = new DataGrid(this);
    m_ckGrid->setObjectName(QStringLiteral("gridCk"));
    m_ckGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ckGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ckGrid->setModel(m_ckModel);
    // the panel is as wide as its three columns, so that the quantity shows whole
    const int widths[] = {64, 120, 84};
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        m_ckGrid->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    m_ckGrid->horizontalHeader()->setStretchLastSection(true);
    // The columns add up to 64+120+84 = 268, plus 40 of room, the vertical scroll bar's width and
    // both frames.
    m_ckGrid->setMinimumWidth(total + 40 + m_ckGrid->verticalScrollBar()->sizeHint().width() + 2 * m_ckGrid->frameWidth());
    resultLayout()->addWidget(m_ckGrid);
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmKcfb::showWarehouses);
}

bool TfrmKcfb::query()
{
    const bool ok = TfrmReport::query();
    // On an empty result no row is made current, and showWarehouses then clears the side grid.
    if (model().rows().rowCount() > 0)
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
    showWarehouses();
    return ok;
}

void TfrmKcfb::showWarehouses()
{
    const int row = grid()->currentIndex().row();
    try {
        if (row < 0 || row >= model().rows().rowCount())
            m_ck = RowSet(kCkFields);
        else
            m_ck = reports::KcfbWarehouses(model().rows().str(row, QStringLiteral("spno")));
    } catch (const DbError& e) {
        m_ck = RowSet(kCkFields);
        Prompt::current().error(e.message());
    }
    // m_ck was reassigned under the model, so it is reset to show the new rows.
    m_ckModel->reset();
}

} // namespace zova
