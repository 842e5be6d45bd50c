#pragma once

#include "documents/frmdjjs.h"

namespace zova {

/// "客户结算单": the settlements of a customer.
class TfrmDjBuyerJs : public TfrmDjJs {
    Q_OBJECT
public:
    explicit TfrmDjBuyerJs(QWidget* parent = nullptr);
};

} // namespace zova
