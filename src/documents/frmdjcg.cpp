#include "data/doctypes.h"
#include "documents/frmdjcg.h"

#include "base/session.h"
#include "data/params.h"
#include "engine/balances.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"

#include <QToolButton>

namespace zova {

TfrmDjCg::TfrmDjCg(const QString& title, int roleid, QWidget* parent)
    : TfrmDjPriced(std::make_unique<PurchaseDocument>(DocTypeOfWindow("TfrmDjCg", title)), parent)
{
    setObjectName(QStringLiteral("TfrmDjCg"));
    purchase().setRoleId(roleid);
    addPricedFields(QStringLiteral("厂商名称"), SellerCodeBox(), QStringLiteral("采购部门"));
    setPricedColumns(QStringLiteral("进货单价"), false);
    addPricedTotalsAndPersons(QStringLiteral("应付"), QStringLiteral("冲预付"), QStringLiteral("交货"));
    addPartyBox(QStringLiteral("厂商余额"), QStringLiteral("预  付："), false);

    // a site that may not see purchase prices sees no prices or amounts at all
    if (IsCostHidden(LoginState.SiteNo)) {
        for (const char* title : {"进货单价", "折扣点%", "税率%", "金额(不含税)", "税额", "折扣额(不含税)", "折扣税额", "折后金额"})
            for (int c = 0; c < grid()->model()->columnCount(); ++c)
                if (grid()->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title))
                    grid()->setColumnHidden(c, true);
        for (const char* column : {"hjje", "zkje", "ysje", "czje", "cflje"})
            setTotalVisible(QString::fromLatin1(column), false);
    }
    // the offsets belong to purchases only
    const bool isPurchase = purchase().djtype() == QLatin1String("101");
    setTotalVisible(QStringLiteral("czje"), isPurchase);
    setTotalVisible(QStringLiteral("cflje"), isPurchase);

    // verification, where receipts wait for it; under the batch method too, where the batches
    // exist from the save and verifying brings the stock
    if (PurchaseDocument::VerificationUsed()) {
        setToolAction(QStringLiteral("审核"), [this] { purchase().setVerified(Verification::Verified); });
        setToolAction(QStringLiteral("弃审"), [this] { purchase().setVerified(Verification::Unverified); });
    }
}

void TfrmDjCg::adjustTools()
{
    const bool browse = purchase().state() == GoodsDocument::State::Browse && purchase().hasMaster();
    tool(QStringLiteral("审核"))->setEnabled(browse && !purchase().verified());
    tool(QStringLiteral("弃审"))->setEnabled(browse && purchase().verified());
}

void RegisterPurchaseWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjCg"), [](const DocOpenRequest& r) {
        return TfrmDj::Start(new TfrmDjCg(r.title, r.roleid ? r.roleid : RoleId::PurchaseReceipt, r.page), r);
    });
}

} // namespace zova
