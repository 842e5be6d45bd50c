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
    if (!p)
        delete w;
    return p;
}

void PickerDialog::layOut(QWidget* body, const QList<QPushButton*>& extra)
{
    auto* ok = new QPushButton(QStringLiteral("选中"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : extra)
        buttons->addWidget(b);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PickerDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace zova
