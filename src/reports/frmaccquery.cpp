#include "reports/frmaccquery.h"

#include "ui/datagrid.h"

#include <QKeyEvent>

namespace zova {

TfrmAccQuery::TfrmAccQuery(QWidget* parent) : TfrmReport(QStringLiteral("TfrmAccQuery"), parent) {}

void TfrmAccQuery::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QAbstractItemModel* m = grid()->model();
    if (!enter || focusWidget() != grid() || !m || m->rowCount() == 0) {
        TfrmReport::keyPressEvent(event);
        return;
    }
    // the next shown column of the row, or the first of the next row
    const QModelIndex at = grid()->currentIndex();
    int row = std::max(at.row(), 0), column = at.isValid() ? at.column() + 1 : 0;
    for (;; ++column) {
        if (column >= m->columnCount()) {
            if (row + 1 >= m->rowCount())
                break;
            ++row;
            column = 0;
        }
        if (!grid()->isColumnHidden(column)) {
            grid()->setCurrentIndex(m->index(row, column));
            break;
        }
    }
    event->accept();
}

} // namespace zova
