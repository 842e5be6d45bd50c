#pragma once

#include "documents/costadjustdocument.h"
#include "documents/frmdj.h"

namespace zova {

/// The cost adjustment window: "库存成本调整单" (501) or "销售成本调整单" (502) after the entry
/// that opened it; always opened on a new document.
class TfrmDjCb : public TfrmDj {
    Q_OBJECT
public:
    explicit TfrmDjCb(const QString& title, QWidget* parent = nullptr);
};

/// Registers the cost adjustment window's opener.
void RegisterCostAdjustWindow();

} // namespace zova
