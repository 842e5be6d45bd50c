/*
 * Holds what the sales and purchase windows share. The constructor keeps a typed pointer to the
 * priced document and adds the F3/F4 line buttons. A derived constructor then calls
 * addPricedFields, setPricedColumns, addPricedTotalsAndPersons and addPartyBox to lay out its
 * window. refreshExtras fills the balances box from the document's party, and only after
 * addPartyBox has built it. The two buttons ask for an amount through a registered AmountDialog
 * and pass it to the document.
 */
#include "documents/frmdjpriced.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/params.h"
#include "documents/amountdialog.h"
#include "documents/frmselpc.h"
#include "masterdata/masterdatawindows.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zova {

namespace {

/// Shows an amount dialog preset with a value; false when cancelled.
bool askAmount(const QString& className, QWidget* parent, double preset, double* value)
{
    // The QPointer turns null if the dialog is destroyed while it runs, so the later checks and
    // the delete do not touch a dead object.
    QPointer<QWidget> w = CreateRegisteredWindow(className, parent);
    auto* dlg = qobject_cast<AmountDialog*>(w.data());
    // A class that is not an AmountDialog is deleted unused and counts as a cancel.
    if (!dlg) {
        delete w.data();
        return false;
    }
    dlg->setValue(preset);
    RunModal(dlg);
    // The dialog is checked to still exist before its result is read. *value is written only on
    // acceptance, so the caller's value stays as it was otherwise.
    const bool ok = w && dlg->result() == QDialog::Accepted;
    if (ok)
        *value = dlg->value();
    delete w.data();
    return ok;
}

} // namespace

TfrmDjPriced::TfrmDjPriced(std::unique_ptr<PricedDocument> doc, QWidget* parent)
    : TfrmDj(std::move(doc), parent)
{
    // The cast holds because the constructor only accepts a PricedDocument, which the base now
    // owns. Keeping the pointer avoids repeating the cast.
    m_priced = static_cast<PricedDocument*>(&document());
    addLineButton(QStringLiteral("改折扣(F3)"), Qt::Key_F3, [this] { changeDiscount(); });
    addLineButton(QStringLiteral("改差价(F4)"), Qt::Key_F4, [this] { changeDifference(); });
}

void TfrmDjPriced::addPricedFields(const QString& partyLabel, const CodeBoxDef& partyBox, const QString& departLabel)
{
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("单据日期"), QStringLiteral("djdate"), F::Date});
    // The party's column name comes from the document, so sales and purchase each store their
    // party under their own column.
    addField({partyLabel, m_priced->partyColumn(), F::Code, partyBox});
    addField({QStringLiteral("仓    库"), QStringLiteral("ckno1"), F::Code, StoreCodeBox()});
    addField({departLabel, QStringLiteral("bmno"), F::Code, DepartCodeBox()});
    addField({QStringLiteral("发票编号"), QStringLiteral("fpno"), F::Text});
    addField({QStringLiteral("单据备注"), QStringLiteral("mm"), F::Text});
}

void TfrmDjPriced::addPricedTotalsAndPersons(const QString& payable, const QString& advanceOffset, const QString& carrier)
{
    addTotal(QStringLiteral("合计"), QStringLiteral("hjje"));
    addTotal(QStringLiteral("折扣"), QStringLiteral("zkje"));
    addTotal(payable, QStringLiteral("ysje"));
    addTotal(advanceOffset, QStringLiteral("czje"), true);
    addTotal(QStringLiteral("冲返利"), QStringLiteral("cflje"));
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    addPerson(carrier, QStringLiteral("psn4"));
    setReversible(true);
}

void TfrmDjPriced::setPricedColumns(const QString& priceTitle, bool deliveryFlags)
{
    using C = DocColumnDef::Kind;
    const QString money = QStringLiteral("0.00");
    QList<DocColumnDef> columns = GoodsColumns() + QList<DocColumnDef>{
        {QStringLiteral("数量"), QStringLiteral("sl"), C::Number, money, true},
        {priceTitle, m_priced->priceColumn(), C::Number, money},
        {QStringLiteral("折扣点%"), QStringLiteral("zkd"), C::Number, money},
        {QStringLiteral("税率%"), QStringLiteral("tax"), C::Number, money},
        {QStringLiteral("金额(不含税)"), QStringLiteral("_nje"), C::Shown, money, true},
        {QStringLiteral("税额"), QStringLiteral("taxje"), C::Shown, money, true},
        {QStringLiteral("折扣额(不含税)"), QStringLiteral("_nzkje"), C::Shown, money, true},
        {QStringLiteral("折扣税额"), QStringLiteral("_taxzkje"), C::Shown, money, true},
        {QStringLiteral("折后金额"), QStringLiteral("zhje"), C::Shown, money, true},
    };
    // The delivery flags sit between the shown amounts and the picked columns, so column positions
    // differ between windows with and without them.
    if (deliveryFlags)
        columns << DocColumnDef{QStringLiteral("是否送货"), QStringLiteral("sh_flag"), C::Flag}
                << DocColumnDef{QStringLiteral("是否安装"), QStringLiteral("sh_azflag"), C::Flag};
    columns << DocColumnDef{QStringLiteral("票据类型"), QStringLiteral("_fptypename"), C::Picked}
            << DocColumnDef{QStringLiteral("商品批号"), QStringLiteral("pccode"), C::Picked};
    setColumns(columns);
}

void TfrmDjPriced::addPartyBox(const QString& caption, const QString& advanceLabel, bool creditLimit)
{
    // item adds one "label: value" row to the extra panel. The value label stretches and carries
    // an object name, and it is returned so it can be filled later.
    QVBoxLayout* box = extraPanel(caption);
    auto item = [&](const QString& label, const QString& name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, this));
        auto* value = new QLabel(this);
        value->setObjectName(name);
        row->addWidget(value, 1);
        box->addLayout(row);
        return value;
    };
    m_advance = item(advanceLabel, QStringLiteral("lblAdvance"));
    m_rebate = item(QStringLiteral("返  利："), QStringLiteral("lblRebate"));
    // Without a credit limit, m_credit stays null and refreshExtras skips it.
    if (creditLimit)
        m_credit = item(QStringLiteral("信用额度："), QStringLiteral("lblCredit"));
}

void TfrmDjPriced::refreshExtras()
{
    // Before addPartyBox, none of the labels exist and nothing is shown.
    if (!m_advance)
        return;
    // an empty or unknown code shows 0
    const PartyBox& p = m_priced->party();
    m_advance->setText(p.found ? QString::number(p.advance, 'f', 2) : QStringLiteral("0"));
    m_rebate->setText(p.found ? QString::number(p.rebate, 'f', 2) : QStringLiteral("0"));
    if (m_credit)
        m_credit->setText(p.found ? QString::number(p.creditLimit, 'f', 2) : QStringLiteral("0"));
}

void TfrmDjPriced::changeDiscount()
{
    // With no lines there is nothing to discount, so no dialog opens.
    if (m_priced->lineCount() == 0)
        return;
    double x = 0;
    // The dialog opens with the current discount total. For example, a zkje of 12.50 is shown as
    // the preset, and only an accepted value reaches the document.
    if (askAmount(QStringLiteral("TfrmNewZk"), this, m_priced->amount(QStringLiteral("zkje")), &x))
        m_priced->changeDiscount(x);
}

void TfrmDjPriced::changeDifference()
{
    double v = 0;
    // The checks run left to right, so the dialog appears only when there are lines and the
    // document allows a difference. It always starts from 0.
    if (m_priced->lineCount() > 0 && m_priced->canChangeDifference() && askAmount(QStringLiteral("TfrmNewDiff"), this, 0, &v))
        m_priced->changeDifference(v);
}

} // namespace zova
