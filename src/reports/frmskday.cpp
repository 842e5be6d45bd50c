/*
 * Adds "查看" and a double click to the retail receipts report. Both open the retail document (type
 * "601") of the current row for browsing.
 */
#include "reports/frmskday.h"

#include "data/doctypes.h"
#include "ui/datagrid.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

#include <QPushButton>

namespace zova {

TfrmSkDay::TfrmSkDay(QWidget* parent) : TfrmReport(QStringLiteral("TfrmSkDay"), parent)
{
    connect(addButton(QStringLiteral("查看"), QStringLiteral("btnView")), &QPushButton::clicked, this, [this] { openDocument(); });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { openDocument(); });
}

QWidget* TfrmSkDay::openDocument()
{
    const int rows = model().isOpen() ? model().rows().rowCount() : 0;
    if (rows == 0)
        return nullptr;
    // With no current row the index is -1, which clamps to the first row. The row's pid names the
    // document to open.
    const int row = std::clamp(grid()->currentIndex().row(), 0, rows - 1);
    const DocTypeInfo* retail = FindDocType(QStringLiteral("601"));
    return OpenDocument(NavigatorPage(QString::fromUtf16(retail->tabPage)), QStringLiteral("601"), DocOpenMode::Browse,
                        model().rows().integer(row, QStringLiteral("pid")));
}

} // namespace zova
