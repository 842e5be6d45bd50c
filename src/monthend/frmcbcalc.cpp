/*
 * The cost-calculation window: its two buttons calculate the next period and delete the last one,
 * and each action reloads the grid afterwards.
 */
#include "monthend/frmcbcalc.h"

#include "base/prompt.h"
#include "ui/stepprogress.h"

#include <QPushButton>

namespace zova {

TfrmCbCalc::TfrmCbCalc(QWidget* parent) : CostMonthsWindow(parent, QStringLiteral("cbflag"))
{
    setObjectName(QStringLiteral("TfrmCbCalc"));
    setWindowTitle(QStringLiteral("成本计算"));
    // Added in this order, so 计算 sits above 删除, and both sit above 退出.
    connect(addButton(QStringLiteral("btnCalc"), QStringLiteral("计算")), &QPushButton::clicked, this, &TfrmCbCalc::calculate);
    connect(addButton(QStringLiteral("btnDel"), QStringLiteral("删除")), &QPushButton::clicked, this, &TfrmCbCalc::removeLast);
    reload();
}

void TfrmCbCalc::calculate()
{
    try {
        // A DbError from reading the next period is caught as well, so no progress dialog opens in
        // that case; the label shows the period as its start and end dates.
        const CostPeriod next = NextCostPeriod();
        StepProgress progress(this, windowTitle(), StepProgress::Cancel::Stops);
        CalcNextMonthAsked(progress.reporter(DateText(next.S) + QStringLiteral("至") + DateText(next.E)), nullptr, progress.runner());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    reload();
}

void TfrmCbCalc::removeLast()
{
    try {
        DeleteLastCostMonthAsked();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    reload();
}

} // namespace zova
