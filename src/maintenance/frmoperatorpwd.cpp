/*
 * Lets the logged-in operator change the password. The name comes from LoginState and can take
 * neither edits nor focus, so focus moves only through the three password boxes. save() hands the
 * old, new and repeated password to Operators::ChangeOwnPassword and shows either its refusal or a
 * success message.
 */
#include "maintenance/frmoperatorpwd.h"

#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "ui/formhelpers.h"
#include "maintenance/operators.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace zova {

TfrmOperatorPwd::TfrmOperatorPwd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmOperatorPwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* name = new QLineEdit(LoginState.OperName, this);
    name->setObjectName(QStringLiteral("edtName"));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    edtOldPwd = PasswordBox(this, QStringLiteral("edtOldPwd"));
    edtPwd = PasswordBox(this, QStringLiteral("edtPwd"));
    edtPwd1 = PasswordBox(this, QStringLiteral("edtPwd1"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员名称"), name);
    form->addRow(QStringLiteral("旧密码"), edtOldPwd);
    form->addRow(QStringLiteral("新密码"), edtPwd);
    form->addRow(QStringLiteral("新密码确认"), edtPwd1);
    const FormButtons b = LayOutFormDialog(this, form, {"btnSave", QStringLiteral("保存")}, {"btnClose", QStringLiteral("退出")}, 320);
    connect(b.first, &QPushButton::clicked, this, &TfrmOperatorPwd::save);
    edtOldPwd->setFocus();
}

void TfrmOperatorPwd::save()
{
    QString refusal;
    try {
        // An empty string means the change was accepted; any other text is the reason shown, and
        // database errors are turned into the same kind of text.
        refusal = Operators::ChangeOwnPassword(edtOldPwd->text(), edtPwd->text(), edtPwd1->text());
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Prompt::current().error(refusal, QStringLiteral("提示"));
        return;
    }
    // The dialog stays open after a successful change.
    Prompt::current().information(QStringLiteral("密码修改成功"));
}

void TfrmOperatorPwd::keyPressEvent(QKeyEvent* event)
{
    if (!EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace zova
