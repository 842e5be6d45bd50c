#include "reports/frmaccquery.h"

#include "ui/datagrid.h"

#include <QKeyEvent>

namespace zova {

TfrmAccQuery::TfrmAccQuery(QWidget* parent) : TfrmReport(QStringLiteral("TfrmAccQuery"), parent) {}

void TfrmAccQuery::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || focusWidget() != grid()) {
        TfrmReport::keyPressEvent(event);
        return;
    }
    // the next shown column of the row, or the first of the next row
    grid()->moveToNextCell();
    event->accept();
}

} // namespace zova
