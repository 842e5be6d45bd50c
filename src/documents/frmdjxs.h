#pragma once

#include "documents/frmdj.h"
#include "documents/salesdocument.h"

class QLabel;

namespace zova {

/// The sales window: "销售单" (201) and "非销单" (202).
class TfrmDjXs : public TfrmDj {
    Q_OBJECT
public:
    /// title: "销售单" or "非销单" (the type follows it).
    explicit TfrmDjXs(const QString& title, QWidget* parent = nullptr);

    SalesDocument& sales() { return *m_sales; }

protected:
    void refreshExtras() override;
    bool pickInColumn(int row, const QString& column) override;
    void clearInColumn(int row, const QString& column) override;

private:
    void changeDiscount();
    void changeDifference();
    SalesDocument* m_sales;
    QLabel* m_advance;
    QLabel* m_rebate;
    QLabel* m_credit;
};

/// Registers the sales window's opener.
void RegisterSalesWindow();

} // namespace zova
