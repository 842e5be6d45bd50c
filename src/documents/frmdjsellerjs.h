#pragma once

#include "documents/frmdjjs.h"

namespace zova {

/// "厂商结算单": the settlements of a supplier.
class TfrmDjSellerJs : public TfrmDjJs {
    Q_OBJECT
public:
    explicit TfrmDjSellerJs(QWidget* parent = nullptr);
};

} // namespace zova
