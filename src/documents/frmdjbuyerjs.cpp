/*
 * Builds the customer settlement window on the shared settlement window, then applies the saved
 * column visibility and the grid menu, both under the key "DjBuyerJs".
 */
#include "documents/frmdjbuyerjs.h"

#include "ui/datagrid.h"
#include "ui/gridexport.h"

namespace zova {

TfrmDjBuyerJs::TfrmDjBuyerJs(QWidget* parent) : TfrmDjJs(CustomerSettlement(), parent) {
    setObjectName(QStringLiteral("TfrmDjBuyerJs"));
    LoadColumnVisibility(QStringLiteral("DjBuyerJs"), grid());
    AddGridMenu(grid(), QStringLiteral("DjBuyerJs"));
}

} // namespace zova
