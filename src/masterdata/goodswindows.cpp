/*
 * Registers the goods catalogue, both goods pickers and the stock window with the window registry
 * under the class names that CreatePicker and similar calls use to create them.
 */
#include "masterdata/goodswindows.h"

#include "masterdata/frmgoods.h"
#include "masterdata/frmkc.h"
#include "masterdata/frmselgood.h"
#include "masterdata/frmselgood2.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterGoodsWindows()
{
    RegisterWindowClass<TfrmGoods>(QStringLiteral("TfrmGoods"));
    RegisterWindowClass<TfrmSelGood>(QStringLiteral("TfrmSelGood"));
    RegisterWindowClass<TfrmSelGood2>(QStringLiteral("TfrmSelGood2"));
    RegisterWindowClass<TfrmKc>(QStringLiteral("TfrmKc"));
}

} // namespace zova
