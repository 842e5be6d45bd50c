/*
 * Builds the retail sale window on the TfrmDj base by declaring its header fields, line columns,
 * totals and persons, all in the constructor. totalText supplies the one total that is no column.
 * readyToSave checks, before a save, that money received has a settlement method and a receipt
 * account to go to. RegisterRetailWindow installs the opener under "TfrmDjLs".
 */
#include "documents/frmdjls.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "data/db.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

namespace zova {

namespace {
// A total key only: totalText catches it before the base, which would look for it among the
// document's amounts.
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
    // One display format shared by every numeric column declared below.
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

// While editing, the outstanding amount is computed from the live amounts, e.g. hjje 100, skje 60,
// skje2 10 gives "30.00". Otherwise the value stored on the retail document is shown. Either way
// it has two decimals.
QString TfrmDjLs::totalText(const QString& column)
{
    // while typing, what is left owing follows the total and the amount received
    if (column == kOutstanding)
        return QString::number(document().editing() ? RoundAmount(document().amount(QStringLiteral("hjje")) - document().amount(QStringLiteral("skje"))
                                                                   - document().amount(QStringLiteral("skje2")))
                                                    : retail().outstanding(),
                               'f', 2);
    // Every other total keeps the base window's text.
    return TfrmDj::totalText(column);
}

bool TfrmDjLs::readyToSave()
{
    // the amount received as it will be once the line being typed is posted
    double received = 0;
    document().withShownTotals([&] { received = document().amount(QStringLiteral("skje")); });
    // Amounts up to 0.001 count as nothing received, so rounding residue needs no method or
    // account. A document not being edited is never held back.
    if (!document().editing() || received <= 0.001)
        return true;
    // True when the table has no rows at all. Thanks to the && short-circuit, it is queried only
    // when the document's own field is empty.
    auto none = [](const char* table) { return Db::main().query(QStringLiteral("select 1 from %1 limit 1").arg(QLatin1String(table))).eof(); };
    // An empty method is refused only when none exists yet. The refusal stands whether or not the
    // setup window is opened.
    if (document().text(QStringLiteral("jstype")).isEmpty() && none("jstype")) {
        // one message: the refusal and the way out
        if (Prompt::current().question(QStringLiteral("请选择结算方式。还没有建立任何结算方式，现在打开“结算方式设置”吗？")))
            OpenModal(QStringLiteral("TfrmJsType"), this);
        return false;
    }
    // An empty account is refused only if the user accepts opening the account window. Declining
    // lets the save go ahead with the account left empty.
    if (document().text(QStringLiteral("accno")).isEmpty() && none("account")) {
        if (Prompt::current().question(QStringLiteral("还没有建立收款账户，现在打开“收付款帐户设置”吗？"))) {
            OpenModal(QStringLiteral("TfrmAccount"), this);
            return false;
        }
    }
    return true;
}

void RegisterRetailWindow()
{
    // Each request builds a fresh window on the request's page and hands it, with the request, to
    // TfrmDj::Start.
    RegisterDocOpener(QStringLiteral("TfrmDjLs"), [](const DocOpenRequest& r) { return TfrmDj::Start(new TfrmDjLs(r.page), r); });
}

} // namespace zova
