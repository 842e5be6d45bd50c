/*
 * A small dialog for entering a payment amount, its settlement method and its receiving account;
 * the method and account are chosen through code boxes. The caller sets the amount, runs the
 * dialog modally and reads amount(), jstype() and accno() after Accepted. OK goes through
 * confirm(), which requires both codes but does not check the amount.
 */
#include "documents/frmyk.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "masterdata/masterdatawindows.h"
#include "ui/codebox.h"
#include "ui/pickerdialog.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmYk::TfrmYk(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmYk"));
    setWindowTitle(QStringLiteral("请输入缴款金额"));
    auto* group = new QGroupBox(QStringLiteral("输入金额"), this);
    auto* form = new QFormLayout(group);
    m_amount = new QLineEdit(group);
    m_amount->setObjectName(QStringLiteral("edtJe"));
    // The validator restricts typing to numbers. amount() still parses with StrToFloatSafe, so
    // leftover text cannot throw.
    m_amount->setValidator(new QDoubleValidator(m_amount));
    m_amount->setAlignment(Qt::AlignRight);
    m_method = new CodeBox(JsTypeCodeBox(), group);
    m_method->setObjectName(QStringLiteral("edtJs"));
    m_account = new CodeBox(AccountCodeBox(), group);
    m_account->setObjectName(QStringLiteral("edtAcc"));
    form->addRow(QStringLiteral("缴款金额"), m_amount);
    form->addRow(QStringLiteral("结算方式"), m_method);
    form->addRow(QStringLiteral("收款账户"), m_account);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group);
    QPushButton* ok = nullptr;
    outer->addLayout(OkCancelRow(this, QStringLiteral("确定"), &ok));
    // OK is wired to confirm rather than accept, so a missing code keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, &TfrmYk::confirm);
    // The dialog starts at "0.00" until the caller sets an amount.
    setAmount(0);
}

// Two fixed decimals: 12.5 shows as "12.50".
void TfrmYk::setAmount(double amount) { m_amount->setText(QString::number(amount, 'f', 2)); }
double TfrmYk::amount() const { return StrToFloatSafe(m_amount->text()); }
QString TfrmYk::jstype() const { return m_method->code(); }
QString TfrmYk::accno() const { return m_account->code(); }

void TfrmYk::confirm()
{
    // The method is checked before the account, and only one message is shown at a time.
    if (jstype().isEmpty()) {
        Prompt::current().information(QStringLiteral("请选择结算方式"), QStringLiteral("提示"));
        return;
    }
    if (accno().isEmpty()) {
        Prompt::current().information(QStringLiteral("请选择收款账户"), QStringLiteral("提示"));
        return;
    }
    accept();
}

} // namespace zova
