#pragma once

#include "documents/frmdjcosted.h"

namespace zova {

/// The transfer window "调拨单": goods from one warehouse to another.
class TfrmDjDb : public TfrmDjCosted {
    Q_OBJECT
public:
    explicit TfrmDjDb(QWidget* parent = nullptr);
};

/// Registers the transfer window's opener.
void RegisterTransferWindow();

} // namespace zova
