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
    /// "欠款金额" is no column: what is left owing, as typed while editing, as stored after.
    QString totalText(const QString& column) override;
    /// Money received without any settlement method or receipt account in the books: the window
    /// that makes them is offered.
    bool readyToSave() override;
};

/// Registers the retail window's opener.
void RegisterRetailWindow();

} // namespace zova
