#include "reports/frmjxcje.h"

#include "base/prompt.h"
#include "reports/frmtzdj.h"
#include "reports/stockreports.h"
#include "ui/windowregistry.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmJxcJe::TfrmJxcJe(QWidget* parent) : TfrmReport(QStringLiteral("TfrmJxcJe"), parent)
{
    connect(addButton(QStringLiteral("调整单"), QStringLiteral("btnTz")), &QPushButton::clicked, this, &TfrmJxcJe::adjust);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("进度指示："), this));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setValue(0);
    row->addWidget(m_bar, 1);
    outerLayout()->insertLayout(1, row);
}

reports::ReportProgress TfrmJxcJe::progress()
{
    reports::ReportProgress p;
    p.start = [this](int maximum) {
        m_bar->setRange(0, std::max(1, maximum));
        m_bar->setValue(0);
    };
    p.step = [this](int value) { m_bar->setValue(value); };
    return p;
}

void TfrmJxcJe::adjust()
{
    const QList<reports::CostAdjustRow> rows = model().isOpen() ? reports::CostAdjustCandidates(model().rows()) : QList<reports::CostAdjustRow>();
    if (rows.isEmpty()) {
        Prompt::current().information(QStringLiteral("无需要调整商品"), QStringLiteral("提示"));
        return;
    }
    auto* dlg = new TfrmTzDj(this);
    dlg->setTarget(model().request().to, model().request().code(QStringLiteral("ck")));
    dlg->setRows(rows);
    RunModal(dlg);
    delete dlg;
    // the figures have changed: the operator queries again to see them
    closeResult();
}

} // namespace zova
