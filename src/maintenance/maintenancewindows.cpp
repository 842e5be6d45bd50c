/*
 * Registers the maintenance windows by class name and gives TfrmOperator a callback that picks a
 * customer through the TfrmSelBuyer picker. The callback returns true and writes the code only
 * when the picker was accepted.
 */
#include "maintenance/maintenancewindows.h"

#include "maintenance/frmoperator.h"
#include "maintenance/frmoperatorpwd.h"
#include "maintenance/frmoperatorrole.h"
#include "maintenance/frmparams.h"
#include "maintenance/frmbackup.h"
#include "maintenance/frmbackup2.h"
#include "maintenance/frminit.h"
#include "maintenance/frmrestore.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QPointer>

namespace zova {

void RegisterMaintenanceWindows()
{
    RegisterWindowClass<TfrmParams>(QStringLiteral("TfrmParams"));
    RegisterWindowClass<TfrmOperator>(QStringLiteral("TfrmOperator"));
    RegisterWindowClass<TfrmOperatorPwd>(QStringLiteral("TfrmOperatorPwd"));
    RegisterWindowClass<TfrmOperatorRole>(QStringLiteral("TfrmOperatorRole"));
    RegisterWindowClass<TfrmBackup>(QStringLiteral("TfrmBackup"));
    RegisterWindowClass<TfrmBackup2>(QStringLiteral("TfrmBackup2"));
    RegisterWindowClass<TfrmRestore>(QStringLiteral("TfrmRestore"));
    RegisterWindowClass<TfrmInit>(QStringLiteral("TfrmInit"));
    // "关联客户" chooses from the customer picker
    TfrmOperator::SetBuyerPicker([](QWidget* parent, QString* buyerno) {
        QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelBuyer"), parent);
        if (!p)
            return false;
        RunModal(p);
        // The QPointer turns null if the dialog is destroyed while it runs modally, so it is
        // tested again before result() is read.
        const bool chosen = p && p->result() == QDialog::Accepted;
        if (chosen)
            *buyerno = p->code();
        // Deleting a null pointer does nothing, so this line holds whether or not the dialog still
        // exists.
        delete p.data();
        return chosen;
    });
}

} // namespace zova
