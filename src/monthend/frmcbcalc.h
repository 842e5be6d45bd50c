#pragma once

#include "monthend/costmonthswindow.h"

namespace zova {

/// "成本计算": the calculated months with "计算" (the next month, by the method of the
/// parameters) and "删除" (the last month, while it is open).
class TfrmCbCalc : public CostMonthsWindow {
    Q_OBJECT
public:
    explicit TfrmCbCalc(QWidget* parent = nullptr);

    void calculate();
    void removeLast();
};

} // namespace zova
