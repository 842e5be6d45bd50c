#include "documents/frmdjxs.h"

#include "app/session.h"
#include "app/utils.h"
#include "data/params.h"
#include "documents/amountdialog.h"
#include "documents/frmselpc.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zova {

namespace {

QString typeOf(const QString& title) { return title == QStringLiteral("非销单") ? QStringLiteral("202") : QStringLiteral("201"); }

/// Shows an amount dialog preset with a value; false when cancelled.
bool askAmount(const QString& className, QWidget* parent, double preset, double* value)
{
    QPointer<QWidget> w = CreateRegisteredWindow(className, parent);
    auto* dlg = qobject_cast<AmountDialog*>(w.data());
    if (!dlg) {
        delete w.data();
        return false;
    }
    dlg->setValue(preset);
    RunModal(dlg);
    const bool ok = w && dlg->result() == QDialog::Accepted;
    if (ok)
        *value = dlg->value();
    delete w.data();
    return ok;
}

} // namespace

TfrmDjXs::TfrmDjXs(const QString& title, QWidget* parent)
    : TfrmDj(std::make_unique<SalesDocument>(typeOf(title)), title, parent)
{
    setObjectName(QStringLiteral("TfrmDjXs"));
    m_sales = static_cast<SalesDocument*>(&document());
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

    using C = DocColumnDef::Kind;
    const QString money = QStringLiteral("0.00");
    setColumns({
        {QStringLiteral("商品编码"), QStringLiteral("spno"), C::Goods},
        {QStringLiteral("商品名称"), QStringLiteral("_spname"), C::Shown},
        {QStringLiteral("商品型号"), QStringLiteral("_spmodal"), C::Shown},
        {QStringLiteral("计量单位"), QStringLiteral("_spdw"), C::Shown},
        {QStringLiteral("数量"), QStringLiteral("sl"), C::Number, money, true},
        {QStringLiteral("销售单价"), QStringLiteral("xsprice"), C::Number, money},
        {QStringLiteral("折扣点%"), QStringLiteral("zkd"), C::Number, money},
        {QStringLiteral("税率%"), QStringLiteral("tax"), C::Number, money},
        {QStringLiteral("金额(不含税)"), QStringLiteral("_nje"), C::Shown, money, true},
        {QStringLiteral("税额"), QStringLiteral("taxje"), C::Shown, money, true},
        {QStringLiteral("折扣额(不含税)"), QStringLiteral("_nzkje"), C::Shown, money, true},
        {QStringLiteral("折扣税额"), QStringLiteral("_taxzkje"), C::Shown, money, true},
        {QStringLiteral("折后金额"), QStringLiteral("zhje"), C::Shown, money, true},
        {QStringLiteral("是否送货"), QStringLiteral("sh_flag"), C::Flag},
        {QStringLiteral("是否安装"), QStringLiteral("sh_azflag"), C::Flag},
        {QStringLiteral("票据类型"), QStringLiteral("_fptypename"), C::Picked},
        {QStringLiteral("商品批号"), QStringLiteral("pccode"), C::Picked},
    });
    addTotal(QStringLiteral("合计"), QStringLiteral("hjje"));
    addTotal(QStringLiteral("折扣"), QStringLiteral("zkje"));
    addTotal(QStringLiteral("应收"), QStringLiteral("ysje"));
    addTotal(QStringLiteral("冲预收"), QStringLiteral("czje"), true);
    addTotal(QStringLiteral("冲返利"), QStringLiteral("cflje"));
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    addPerson(QStringLiteral("提货"), QStringLiteral("psn4"));
    addLineButton(QStringLiteral("改折扣(F3)"), Qt::Key_F3, [this] { changeDiscount(); });
    addLineButton(QStringLiteral("改差价(F4)"), Qt::Key_F4, [this] { changeDifference(); });
    setReversible(true);

    QVBoxLayout* box = extraPanel(QStringLiteral("客户余额"));
    auto item = [&](const QString& label, const QString& name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        auto* value = new QLabel(this);
        value->setObjectName(name);
        row->addWidget(value, 1);
        box->addLayout(row);
        return value;
    };
    m_advance = item(QStringLiteral("预  收："), QStringLiteral("lblAdvance"));
    m_rebate = item(QStringLiteral("返  利："), QStringLiteral("lblRebate"));
    m_credit = item(QStringLiteral("信用额度："), QStringLiteral("lblCredit"));
}

void TfrmDjXs::refreshExtras()
{
    const PartyBox& c = m_sales->customer();
    const bool known = c.found;
    m_advance->setText(known ? QString::number(c.advance, 'f', 2) : QStringLiteral("0"));
    m_rebate->setText(known ? QString::number(c.rebate, 'f', 2) : QStringLiteral("0"));
    m_credit->setText(known ? FloatToText(c.creditLimit) : QStringLiteral("0"));
}

bool TfrmDjXs::pickInColumn(int row, const QString& column)
{
    if (column == QLatin1String("_fptypename")) {
        QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelFpType"), this);
        if (!p)
            return false;
        RunModal(p);
        if (p && p->result() == QDialog::Accepted)
            m_sales->chooseInvoiceType(row, p->code(), p->name());
        delete p.data();
        return true;
    }
    if (column == QLatin1String("pccode")) {
        // batches are chosen only when they are kept
        if (SystemParams.CostMethod != CostBatch)
            return false;
        if (!m_sales->canChooseBatch(row))
            return true;
        QPointer<TfrmSelPc> p = new TfrmSelPc(this);
        const double sl = m_sales->lines().num(row, QStringLiteral("sl"));
        p->setWarehouse(m_sales->text(QStringLiteral("ckno1")));
        p->setGoods(m_sales->lines().str(row, QStringLiteral("spno")));
        p->setRequired(sl);
        p->setIncludeUsedUp(sl < 0);
        RunModal(p);
        if (p && p->result() == QDialog::Accepted)
            m_sales->chooseBatch(row, p->code(), p->pid2(), p->xh2());
        delete p.data();
        return true;
    }
    return false;
}

void TfrmDjXs::clearInColumn(int row, const QString& column)
{
    if (column == QLatin1String("_fptypename"))
        m_sales->chooseInvoiceType(row, QString(), QString());
}

void TfrmDjXs::changeDiscount()
{
    if (m_sales->lineCount() == 0)
        return;
    double x = 0;
    if (askAmount(QStringLiteral("TfrmNewZk"), this, m_sales->amount(QStringLiteral("zkje")), &x))
        m_sales->changeDiscount(x);
}

void TfrmDjXs::changeDifference()
{
    double v = 0;
    if (m_sales->lineCount() > 0 && m_sales->canChangeDifference() && askAmount(QStringLiteral("TfrmNewDiff"), this, 0, &v))
        m_sales->changeDifference(v);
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
