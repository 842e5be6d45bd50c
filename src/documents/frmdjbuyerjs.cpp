#include "documents/frmdjbuyerjs.h"

namespace zova {

TfrmDjBuyerJs::TfrmDjBuyerJs(QWidget* parent) : TfrmDjJs(CustomerSettlement(), parent) { setObjectName(QStringLiteral("TfrmDjBuyerJs")); }

} // namespace zova
