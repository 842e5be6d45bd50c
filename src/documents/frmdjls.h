#pragma once

#include "documents/frmdj.h"
#include "documents/retaildocument.h"

namespace zova {

/// The retail window "零售单": a sale over the counter with the amount received.
class TfrmDjLs : public TfrmDj {
    Q_OBJECT
public:
    explicit TfrmDjLs(QWidget* parent = nullptr);

    RetailDocument& retail() { return static_cast<RetailDocument&>(document()); }

protected:
    /// "欠款金额" is no column: the document's outstanding amount in its shortest form.
    QString totalText(const QString& column) override;
};

/// Registers the retail window's opener.
void RegisterRetailWindow();

} // namespace zova
