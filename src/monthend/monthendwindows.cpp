/*
 * Registers the month-end windows and the two balance-maintenance navigator actions with the
 * window registry.
 */
#include "monthend/monthendwindows.h"

#include "engine/rebuild.h"
#include "monthend/frmcbcalc.h"
#include "monthend/frmendacc.h"
#include "ui/stepprogress.h"
#include "ui/windowregistry.h"

#include <QApplication>

namespace zova {

namespace {

// The progress dialog is parented to the active window, and the operation's outcome is discarded.
void runMaintenance(const QString& caption, ActionOutcome (*operation)(const StepReporter&))
{
    StepProgress progress(QApplication::activeWindow(), caption);
    operation(progress.reporter(caption));
}

} // namespace

void RegisterMonthEndWindows()
{
    RegisterWindowClass<TfrmCbCalc>(QStringLiteral("TfrmCbCalc"));
    // The window's info string picks the mode through MonthEndModeOf.
    RegisterWindow(QStringLiteral("TfrmEndAcc"), [](QWidget* parent, const QString& info) -> QWidget* {
        return new TfrmEndAcc(parent, MonthEndModeOf(info));
    });
    RegisterNavAction(QStringLiteral("Yewh"), [](const QString&) { runMaintenance(QStringLiteral("库存余额维护"), &RebuildBalancesAsked); });
    RegisterNavAction(QStringLiteral("YewhPc"), [](const QString&) { runMaintenance(QStringLiteral("批次余额维护"), &RebuildBatchOutAsked); });
}

} // namespace zova
