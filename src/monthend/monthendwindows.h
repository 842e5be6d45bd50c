#pragma once

namespace zova {

/// Registers TfrmCbCalc and TfrmEndAcc under their class names and the navigator actions "Yewh"
/// (balance maintenance) and "YewhPc" (batch balance maintenance).
void RegisterMonthEndWindows();

} // namespace zova
