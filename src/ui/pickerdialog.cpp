/*
 * Provides the common layout and button row of picker dialogs, and creates pickers by registered
 * class name.
 */
#include "ui/pickerdialog.h"

#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

PickerDialog* CreatePicker(const QString& className, QWidget* parent)
{
    QWidget* w = CreateRegisteredWindow(className, parent);
    auto* p = qobject_cast<PickerDialog*>(w);
    // A registered window that is not a PickerDialog is deleted and nullptr is returned.
    if (!p)
        delete w;
    return p;
}

QHBoxLayout* OkCancelRow(QDialog* dlg, const QString& okText, QPushButton** ok)
{
    *ok = new QPushButton(okText, dlg);
    (*ok)->setObjectName(QStringLiteral("btnOk"));
    (*ok)->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dlg);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel rejects the dialog directly; the caller connects the OK button handed back through
    // ok.
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(*ok);
    buttons->addWidget(cancel);
    return buttons;
}

void PickerDialog::layOut(QWidget* body, const QList<QPushButton*>& extra)
{
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("选中"), &ok);
    for (int i = 0; i < extra.size(); ++i)
        buttons->insertWidget(1 + i, extra[i]); // after the stretch, before "选中"
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    // Only "选中" is wired to choose here; whether the dialog then closes is up to the subclass's
    // choose.
    connect(ok, &QPushButton::clicked, this, &PickerDialog::choose);
}

} // namespace zova
