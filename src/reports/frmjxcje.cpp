/*
 * Builds the cost movement summary report with a progress bar row and a "调整单" button. adjust takes
 * the cost-adjustment candidates from the loaded rows, hands them to a TfrmTzDj dialog set up with
 * the query's end date and warehouse code, runs it modally, and then closes the result.
 */
#include "reports/frmjxcje.h"

#include "base/prompt.h"
#include "reports/frmtzdj.h"
#include "reports/reportprogress.h"
#include "reports/stockreports.h"
#include "ui/windowregistry.h"

#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmJxcJe::TfrmJxcJe(QWidget* parent) : TfrmReport(QStringLiteral("TfrmJxcJe"), parent)
{
    connect(addButton(QStringLiteral("调整单"), QStringLiteral("btnTz")), &QPushButton::clicked, this, &TfrmJxcJe::adjust);
    m_bar = AddProgressRow(this, outerLayout(), 1);
}

reports::ReportProgress TfrmJxcJe::progress() { return ProgressOf(m_bar); }

void TfrmJxcJe::adjust()
{
    // With no open result there are no candidates, so the prompt below is shown.
    const QList<reports::CostAdjustRow> rows = model().isOpen() ? reports::CostAdjustCandidates(model().rows()) : QList<reports::CostAdjustRow>();
    if (rows.isEmpty()) {
        Prompt::current().information(QStringLiteral("无需要调整商品"), QStringLiteral("提示"));
        return;
    }
    auto* dlg = new TfrmTzDj(this);
    dlg->setTarget(model().request().to, model().request().code(QStringLiteral("ck")));
    dlg->setRows(rows);
    RunModal(dlg);
    // The dialog is deleted as soon as it returns instead of living until this window goes.
    delete dlg;
    // the figures have changed: the operator queries again to see them
    closeResult();
}

} // namespace zova
