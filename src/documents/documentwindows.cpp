/*
 * Registers every document window and dialog under its class name, so the window registry can
 * create it by name. Most classes are registered through their own Register function or
 * RegisterWindowClass. Each amount dialog definition gets a factory that builds an AmountDialog
 * from that definition.
 */
#include "documents/documentwindows.h"

#include "documents/amountdialog.h"
#include "documents/frmdjcg.h"
#include "documents/frmdjcb.h"
#include "documents/frmdjdb.h"
#include "documents/frminoutzf.h"
#include "documents/frmykqry.h"
#include "documents/frmdjinout.h"
#include "documents/frmdjbuyerjs.h"
#include "documents/frmdjsellerjs.h"
#include "documents/frmdjls.h"
#include "documents/frmdjpd.h"
#include "documents/frmdjxs.h"
#include "documents/frmselpc.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterDocumentWindows()
{
    RegisterWindowClass<TfrmSelPc>(QStringLiteral("TfrmSelPc"));
    RegisterSalesWindow();
    RegisterPurchaseWindow();
    RegisterTransferWindow();
    RegisterStocktakeWindow();
    RegisterRetailWindow();
    RegisterCashWindow();
    RegisterCostAdjustWindow();
    RegisterWindowClass<TfrmYkgl>(QStringLiteral("TfrmYkgl"));
    RegisterWindowClass<TfrmYkQry>(QStringLiteral("TfrmYkQry"));
    RegisterWindowClass<TfrmInOutZf>(QStringLiteral("TfrmInOutZf"));
    RegisterWindowClass<TfrmDjBuyerJs>(QStringLiteral("TfrmDjBuyerJs"));
    RegisterWindowClass<TfrmDjSellerJs>(QStringLiteral("TfrmDjSellerJs"));
    for (const AmountDialogDef& def : AmountDialogs())
        RegisterWindow(def.className, [def](QWidget* parent, const QString&) -> QWidget* { return new AmountDialog(def, parent); });
}

} // namespace zova
