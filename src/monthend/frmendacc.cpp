/*
 * The month-end close or reopen window: one button, labelled by the mode, runs MonthEndAsked,
 * shows any DbError as a message, and then reloads the grid.
 */
#include "monthend/frmendacc.h"

#include "base/prompt.h"

#include <QPushButton>

namespace zova {

TfrmEndAcc::TfrmEndAcc(QWidget* parent, MonthEndMode mode) : CostMonthsWindow(parent, QStringLiteral("endflag")), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmEndAcc"));
    setWindowTitle(MonthEndCaption(mode));
    connect(addButton(QStringLiteral("btnOk"), MonthEndButton(mode)), &QPushButton::clicked, this, &TfrmEndAcc::act);
    reload();
}

void TfrmEndAcc::act()
{
    try {
        MonthEndAsked(m_mode);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    reload();
}

} // namespace zova
