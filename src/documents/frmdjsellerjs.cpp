/*
 * Builds the supplier settlement window on the settlement base, then applies the grid's stored
 * column visibility and menu under "DjSellerJs".
 */
#include "documents/frmdjsellerjs.h"

#include "ui/datagrid.h"
#include "ui/gridexport.h"

namespace zova {

TfrmDjSellerJs::TfrmDjSellerJs(QWidget* parent) : TfrmDjJs(SupplierSettlement(), parent) {
    setObjectName(QStringLiteral("TfrmDjSellerJs"));
    LoadColumnVisibility(QStringLiteral("DjSellerJs"), grid());
    AddGridMenu(grid(), QStringLiteral("DjSellerJs"), {}, false);
}

} // namespace zova
