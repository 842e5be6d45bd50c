#include "documents/frmdjsellerjs.h"

namespace zova {

TfrmDjSellerJs::TfrmDjSellerJs(QWidget* parent) : TfrmDjJs(SupplierSettlement(), parent) { setObjectName(QStringLiteral("TfrmDjSellerJs")); }

} // namespace zova
