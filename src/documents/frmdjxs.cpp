#include "documents/frmdjxs.h"

#include "documents/frmselpc.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"

namespace zova {

namespace {
QString typeOf(const QString& title) { return title == QStringLiteral("非销单") ? QStringLiteral("202") : QStringLiteral("201"); }
} // namespace

TfrmDjXs::TfrmDjXs(const QString& title, QWidget* parent)
    : TfrmDjPriced(std::make_unique<SalesDocument>(typeOf(title)), title, parent)
{
    setObjectName(QStringLiteral("TfrmDjXs"));
    addPricedFields(QStringLiteral("客户名称"), BuyerCodeBox(), QStringLiteral("销售部门"));
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("购货单位"), QStringLiteral("sh_buyer"), F::Text});
    addField({QStringLiteral("联系人"), QStringLiteral("sh_psn"), F::Text});
    addField({QStringLiteral("联系电话"), QStringLiteral("sh_tel"), F::Text});
    addField({QStringLiteral("详细地址"), QStringLiteral("sh_addr"), F::Text, {}, 3});
    addField({QStringLiteral("送货时间"), QStringLiteral("sh_shdate"), F::Text});
    addField({QStringLiteral("安装时间"), QStringLiteral("sh_azdate"), F::Text});
    addField({QStringLiteral("送货备注"), QStringLiteral("sh_mm"), F::Text});
    setPricedColumns(QStringLiteral("销售单价"), true);
    addPricedTotalsAndPersons(QStringLiteral("应收"), QStringLiteral("冲预收"), QStringLiteral("提货"));
    addPartyBox(QStringLiteral("客户余额"), QStringLiteral("预  收："), true);
}

void TfrmDjXs::setUpBatchPicker(TfrmSelPc* p, int row)
{
    const double sl = sales().lines().num(row, QStringLiteral("sl"));
    p->setWarehouse(sales().text(QStringLiteral("ckno1")));
    p->setGoods(sales().lines().str(row, QStringLiteral("spno")));
    p->setRequired(sl);
    p->setIncludeUsedUp(sl < 0);
}

void RegisterSalesWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjXs"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjXs(r.title, r.page), r); });
}

} // namespace zova
