#pragma once

#include "ui/codebox.h"

namespace zova {

/// Registers the code-list windows and the pickers of the master data under their class names.
void RegisterMasterDataWindows();

/// Code boxes of documents and reports: what each looks up and which pickers it opens.
CodeBoxDef DepartCodeBox();
CodeBoxDef StoreCodeBox();
CodeBoxDef BuyerCodeBox();
CodeBoxDef SellerCodeBox();
CodeBoxDef AccountCodeBox();
CodeBoxDef BrandCodeBox();
CodeBoxDef JsTypeCodeBox();
CodeBoxDef FpTypeCodeBox();
/// Income/expense items; the box's kind ("0"/"1") selects which.
CodeBoxDef FeeCodeBox();

} // namespace zova
