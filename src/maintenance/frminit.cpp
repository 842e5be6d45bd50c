#include "maintenance/frminit.h"

#include "maintenance/datainit.h"
#include "ui/formhelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmInit::TfrmInit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInit"));
    setWindowTitle(QStringLiteral("数据初始化"));
    auto* group = new QGroupBox(QStringLiteral("请选择删除项目"), this);
    auto* grid = new QGridLayout(group);
    const QList<DataInit::Part>& parts = DataInit::Parts();
    for (int i = 0; i < parts.size(); ++i) {
        auto* box = new QCheckBox(parts[i].caption, group);
        box->setObjectName(QStringLiteral("chk%1").arg(i));
        if (i == 0) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        grid->addWidget(box, i / 2, i % 2);
        m_boxes << box;
    }
    auto* btnDelete = PlainButton(this, QStringLiteral("btnDelete"), QStringLiteral("删除"));
    auto* btnClose = PlainButton(this, QStringLiteral("btnClose"), QStringLiteral("退出"));
    connect(btnDelete, &QPushButton::clicked, this, &TfrmInit::run);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TfrmInit::run()
{
    QList<int> ticked;
    for (int i = 1; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked())
            ticked << i;
    DataInit::Run(ticked);
}

} // namespace zova
