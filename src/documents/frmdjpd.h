#pragma once

#include "documents/frmdjcosted.h"

namespace zova {

/// The stocktake window "盘点单": gains and losses of one warehouse.
class TfrmDjPd : public TfrmDjCosted {
    Q_OBJECT
public:
    explicit TfrmDjPd(QWidget* parent = nullptr);
};

/// Registers the stocktake window's opener.
void RegisterStocktakeWindow();

} // namespace zova
