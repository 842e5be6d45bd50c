/*
 * Builds the sales window. The document type comes from the window class and opening title; the
 * priced fields, delivery fields, priced columns with delivery flags, totals and persons, and a
 * customer balances box with credit limit follow in that order. RegisterSalesWindow installs its
 * opener.
 */
#include "data/doctypes.h"
#include "documents/frmdjxs.h"

#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"

namespace zova {

TfrmDjXs::TfrmDjXs(const QString& title, QWidget* parent)
    : TfrmDjPriced(std::make_unique<SalesDocument>(DocTypeOfWindow("TfrmDjXs", title)), parent)
{
    setObjectName(QStringLiteral("TfrmDjXs"));
    addPricedFields(QStringLiteral("客户名称"), BuyerCodeBox(), QStringLiteral("销售部门"));
    addDeliveryFields();
    setPricedColumns(QStringLiteral("销售单价"), true);
    addPricedTotalsAndPersons(QStringLiteral("应收"), QStringLiteral("冲预收"), QStringLiteral("提货"));
    addPartyBox(QStringLiteral("客户余额"), QStringLiteral("预  收："), true);
}

void RegisterSalesWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjXs"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjXs(r.title, r.page), r); });
}

} // namespace zova
