#include "documents/frmdjls.h"

#include "base/utils.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"

namespace zova {

namespace {
const QString kOutstanding = QStringLiteral("qkje");
} // namespace

TfrmDjLs::TfrmDjLs(QWidget* parent) : TfrmDj(std::make_unique<RetailDocument>(), parent)
{
    setObjectName(QStringLiteral("TfrmDjLs"));
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("单据日期"), QStringLiteral("djdate"), F::Date});
    addField({QStringLiteral("店面名称"), QStringLiteral("buyerno"), F::Code, BuyerCodeBox()});
    addField({QStringLiteral("仓    库"), QStringLiteral("ckno1"), F::Code, StoreCodeBox()});
    addField({QStringLiteral("销售部门"), QStringLiteral("bmno"), F::Code, DepartCodeBox()});
    addField({QStringLiteral("结算方式"), QStringLiteral("jstype"), F::Code, JsTypeCodeBox()});
    addField({QStringLiteral("收款账户"), QStringLiteral("accno"), F::Code, AccountCodeBox()});
    addField({QStringLiteral("发票编号"), QStringLiteral("fpno"), F::Text});
    addField({QStringLiteral("单据备注"), QStringLiteral("mm"), F::Text});
    addDeliveryFields();

    using C = DocColumnDef::Kind;
    const QString money = QStringLiteral("0.00");
    setColumns(GoodsColumns() + QList<DocColumnDef>{
        {QStringLiteral("数量"), QStringLiteral("sl"), C::Number, money, true},
        {QStringLiteral("销售单价"), QStringLiteral("xsprice"), C::Number, money},
        {QStringLiteral("税率%"), QStringLiteral("tax"), C::Number, money},
        {QStringLiteral("金额(不含税)"), QStringLiteral("_nje"), C::Shown, money, true},
        {QStringLiteral("税额"), QStringLiteral("taxje"), C::Shown, money, true},
        {QStringLiteral("是否送货"), QStringLiteral("sh_flag"), C::Flag},
        {QStringLiteral("是否安装"), QStringLiteral("sh_azflag"), C::Flag},
        {QStringLiteral("票据类型"), QStringLiteral("_fptypename"), C::Picked},
        {QStringLiteral("商品批号"), QStringLiteral("pccode"), C::Picked},
    });
    addTotal(QStringLiteral("合计金额"), QStringLiteral("hjje"));
    addTotal(QStringLiteral("收款金额"), QStringLiteral("skje"), true);
    addTotal(QStringLiteral("欠款金额"), kOutstanding);
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    addPerson(QStringLiteral("提货"), QStringLiteral("psn4"));
}

QString TfrmDjLs::totalText(const QString& column)
{
    if (column == kOutstanding)
        return FloatToText(retail().outstanding());
    return TfrmDj::totalText(column);
}

void RegisterRetailWindow()
{
    RegisterDocOpener(QStringLiteral("TfrmDjLs"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjLs(r.page), r); });
}

} // namespace zova
