#pragma once

#include "documents/frmykgl.h"

namespace zova {

/// "零售余款查询": the retail balance list, read only.
class TfrmYkQry : public TfrmYkgl {
    Q_OBJECT
public:
    explicit TfrmYkQry(QWidget* parent = nullptr) : TfrmYkgl(parent, true) { setObjectName(QStringLiteral("TfrmYkQry")); }
};

} // namespace zova
