/*
 * Runs the inherited query, then, when it succeeds with rows, makes the last row current and
 * scrolls the grid to the bottom.
 */
#include "reports/frmlog.h"

#include "ui/datagrid.h"

namespace zova {

TfrmLog::TfrmLog(QWidget* parent) : TfrmReport(QStringLiteral("TfrmLog"), parent) {}

bool TfrmLog::query()
{
    const bool ok = TfrmReport::query();
    if (const int n = grid()->model()->rowCount(); ok && n > 0) {
        grid()->setCurrentIndex(grid()->model()->index(n - 1, 0));
        grid()->scrollToBottom();
    }
    return ok;
}

} // namespace zova
