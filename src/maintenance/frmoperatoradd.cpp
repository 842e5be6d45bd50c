/*
 * Enters new operators one after another. The constructor builds the form and fills the level and
 * site lists from Operators, but only when Operators::AdminRefusal() is empty. save() hands every
 * field to Operators::Create and, on success, empties the text boxes so the next operator can be
 * typed at once. Enter moves between the fields through EnterMovesOn.
 */
#include "maintenance/frmoperatoradd.h"

#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "ui/formhelpers.h"
#include "maintenance/operators.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zova {

TfrmOperatorAdd::TfrmOperatorAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmOperatorAdd"));
    setWindowTitle(QStringLiteral("创建操作员"));
    edtNo = new QLineEdit(this);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPwd = PasswordBox(this, QStringLiteral("edtPwd"));
    edtPwd1 = PasswordBox(this, QStringLiteral("edtPwd1"));
    cboLevel = new QComboBox(this);
    cboLevel->setObjectName(QStringLiteral("cboLevel"));
    cboSite = new QComboBox(this);
    cboSite->setObjectName(QStringLiteral("cboSite"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员编码："), edtNo);
    form->addRow(QStringLiteral("操作员名称："), edtName);
    form->addRow(QStringLiteral("密    码："), edtPwd);
    form->addRow(QStringLiteral("确认密码："), edtPwd1);
    form->addRow(QStringLiteral("级    别："), cboLevel);
    form->addRow(QStringLiteral("站   点："), cboSite);
    // Only the first (save) button is connected here.
    const FormButtons b = LayOutFormDialog(this, form, {"btnYes", QStringLiteral("保存")}, {"btnNo", QStringLiteral("取消")}, 340);
    connect(b.first, &QPushButton::clicked, this, &TfrmOperatorAdd::save);

    if (const QString r = Operators::AdminRefusal(); !r.isEmpty()) {
        Prompt::current().information(r);
        setEnabled(false);
        // Rejected through a zero-delay timer so it runs once exec() has started its event loop; a
        // reject inside the constructor would be followed by exec() showing the dialog anyway.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    cboLevel->addItems(Operators::LevelsForCreator());
    // The last level offered is preselected.
    cboLevel->setCurrentIndex(cboLevel->count() - 1);
    int preselect = 0;
    try {
        // SiteEntries reports through preselect which entry to select; after a database error the
        // list stays empty and nothing is selected.
        cboSite->addItems(Operators::SiteEntries(&preselect));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    cboSite->setCurrentIndex(preselect);
    edtNo->setFocus();
}

void TfrmOperatorAdd::save()
{
    Operators::NewOperator op{edtNo->text(), edtName->text(), edtPwd->text(), edtPwd1->text(),
                              cboLevel->currentText(), Operators::SiteOfEntry(cboSite->currentText())};
    QString refusal;
    try {
        refusal = Operators::Create(op);
    } catch (const DbError& e) {
        // Database errors are shown exactly like refusals, in the same error prompt.
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Prompt::current().error(refusal, QStringLiteral("提示"));
        return;
    }
    // No success message: the cleared boxes and the focus back on the code field show that the
    // operator was saved, while level and site stay for the next one.
    edtNo->clear();
    edtName->clear();
    edtPwd->clear();
    edtPwd1->clear();
    edtNo->setFocus();
}

void TfrmOperatorAdd::keyPressEvent(QKeyEvent* event)
{
    // EnterMovesOn returns true when it used the key; every other key gets QDialog's own handling.
    if (!EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace zova
