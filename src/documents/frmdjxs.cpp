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
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("单据日期"), QStringLiteral("djdate"), F::Date});
    addField({QStringLiteral("客户名称"), QStringLiteral("buyerno"), F::Code, BuyerCodeBox()});
    addField({QStringLiteral("仓    库"), QStringLiteral("ckno1"), F::Code, StoreCodeBox()});
    addField({QStringLiteral("销售部门"), QStringLiteral("bmno"), F::Code, DepartCodeBox()});
    addField({QStringLiteral("发票编号"), QStringLiteral("fpno"), F::Text});
    addField({QStringLiteral("单据备注"), QStringLiteral("mm"), F::Text});
    addField({QStringLiteral("购货单位"), QStringLiteral("sh_buyer"), F::Text});
    addField({QStringLiteral("联系人"), QStringLiteral("sh_psn"), F::Text});
    addField({QStringLiteral("联系电话"), QStringLiteral("sh_tel"), F::Text});
    addField({QStringLiteral("详细地址"), QStringLiteral("sh_addr"), F::Text, {}, 3});
    addField({QStringLiteral("送货时间"), QStringLiteral("sh_shdate"), F::Text});
    addField({QStringLiteral("安装时间"), QStringLiteral("sh_azdate"), F::Text});
    addField({QStringLiteral("送货备注"), QStringLiteral("sh_mm"), F::Text});
    setPricedColumns(QStringLiteral("销售单价"), true);
    addTotal(QStringLiteral("合计"), QStringLiteral("hjje"));
    addTotal(QStringLiteral("折扣"), QStringLiteral("zkje"));
    addTotal(QStringLiteral("应收"), QStringLiteral("ysje"));
    addTotal(QStringLiteral("冲预收"), QStringLiteral("czje"), true);
    addTotal(QStringLiteral("冲返利"), QStringLiteral("cflje"));
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    addPerson(QStringLiteral("提货"), QStringLiteral("psn4"));
    setReversible(true);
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
    RegisterDocOpener(QStringLiteral("TfrmDjXs"), [](const DocOpenRequest& r) -> QWidget* {
        auto* w = new TfrmDjXs(r.title, r.page);
        if (r.mode == 1)
            w->openNew();
        else
            w->openDocument(r.pid);
        return w;
    });
}

} // namespace zova
