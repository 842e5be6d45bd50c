#pragma once

namespace zova {

/// Registers the goods catalogue (TfrmGoods), the goods pickers (TfrmSelGood, TfrmSelGood2) and
/// the stock window (TfrmKc) under their class names.
void RegisterGoodsWindows();

} // namespace zova
