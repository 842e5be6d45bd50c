#pragma once

#include "documents/frmdjpriced.h"
#include "documents/salesdocument.h"

namespace zova {

/// The sales window: "销售单" (201) and "非销单" (202).
class TfrmDjXs : public TfrmDjPriced {
    Q_OBJECT
public:
    /// title: "销售单" or "非销单" (the type follows it).
    explicit TfrmDjXs(const QString& title, QWidget* parent = nullptr);

    SalesDocument& sales() { return static_cast<SalesDocument&>(priced()); }
};

/// Registers the sales window's opener.
void RegisterSalesWindow();

} // namespace zova
