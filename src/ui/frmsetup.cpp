/*
 * Builds a dialog that lists a grid's column titles as check boxes, each first checked from the
 * ini value col<n> under the window key (absent counts as "1", shown). Every check change runs
 * apply, which re-reads all items and updates each non-fixed column's visibility and stored
 * setting together.
 */
#include "ui/frmsetup.h"

#include "base/settings.h"
#include "ui/datagrid.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace zova {

TfrmSetup::TfrmSetup(const QString& windowKey, DataGrid* grid, QWidget* parent)
    : QDialog(parent), m_key(windowKey), m_grid(grid)
{
    setObjectName(QStringLiteral("TfrmSetup"));
    setWindowTitle(QStringLiteral("项目显示设置"));
    auto* box = new QGroupBox(QStringLiteral("项目列表"), this);
    m_list = new QListWidget(box);
    m_list->setObjectName(QStringLiteral("lstItems"));
    // two columns: the items flow downwards and wrap into the next column
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    (new QVBoxLayout(box))->addWidget(m_list);
    (new QVBoxLayout(this))->addWidget(box);
    const QAbstractItemModel* m = grid->model();
    const int count = m ? m->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        auto* item = new QListWidgetItem(m->headerData(c, Qt::Horizontal).toString(), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Only a value that trims to the integer 1 counts as shown; "0", "2" or text leave the
        // column unchecked.
        const bool shown = ReadIniString(m_key, QStringLiteral("col%1").arg(c), QStringLiteral("1")).trimmed().toInt() == 1;
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    const int rows = (count + 1) / 2;
    // The height fits the rows of two wrapped columns, clamped to 120..600: 9 columns give 5 rows,
    // and with a font 16 pixels high 5*22+12 = 122.
    m_list->setMinimumSize(360, std::min(600, std::max(120, rows * (fontMetrics().height() + 6) + 12)));
    connect(m_list, &QListWidget::itemChanged, this, &TfrmSetup::apply);
}

void TfrmSetup::apply()
{
    for (int c = 0; c < m_list->count(); ++c) {
        if (m_grid->isFixedColumn(c))
            continue;
        const bool shown = m_list->item(c)->checkState() == Qt::Checked;
        m_grid->setColumnHidden(c, !shown);
        StoreColumnVisibility(m_key, c, shown);
    }
}

} // namespace zova
