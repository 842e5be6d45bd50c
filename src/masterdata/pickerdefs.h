#pragma once

#include "data/pickertree.h"

namespace zova {

/// The tree pickers of the code lists, customers, suppliers and persons (TfrmSelBm, TfrmSelCk,
/// TfrmSelAcc, TfrmSelFee, TfrmSelFpType, TfrmSelJsType, TfrmSelBrand, TfrmSelBuyer, TfrmSelSeller,
/// TfrmSelPsn).
const QList<PickerDef>& MasterDataPickers();
const PickerDef* FindPicker(const QString& className);

} // namespace zova
