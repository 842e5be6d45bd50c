#pragma once

#include "monthend/costmonthswindow.h"

namespace zova {

/// "月末结账" (mode 1) and "月末反结账" (mode 2): the calculated months and one action button
/// that closes the earliest open month or reopens the latest closed one.
class TfrmEndAcc : public CostMonthsWindow {
    Q_OBJECT
public:
    TfrmEndAcc(QWidget* parent, MonthEndMode mode);

    MonthEndMode mode() const { return m_mode; }
    void act();

private:
    MonthEndMode m_mode;
};

} // namespace zova
