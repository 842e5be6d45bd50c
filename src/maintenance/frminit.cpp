/*
 * Lets the user tick which data to delete, then runs DataInit under a step progress window. One
 * check box is made per DataInit part, two to a row, and the first box is always ticked and cannot
 * be changed. run() passes the indexes of the other ticked boxes to DataInit::Run, along with the
 * progress window's percent callback and runner.
 */
#include "maintenance/frminit.h"

#include "ui/stepprogress.h"

#include "maintenance/datainit.h"
#include "ui/formhelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmInit::TfrmInit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInit"));
    setWindowTitle(QStringLiteral("数据初始化"));
    auto* group = new QGroupBox(QStringLiteral("请选择删除项目"), this);
    auto* grid = new QGridLayout(group);
    // The boxes follow DataInit::Parts() in order, so a box's index is also the part index that
    // run() passes on.
    const QList<DataInit::Part>& parts = DataInit::Parts();
    for (int i = 0; i < parts.size(); ++i) {
        auto* box = new QCheckBox(parts[i].caption, group);
        box->setObjectName(QStringLiteral("chk%1").arg(i));
        // The first part is always included; its caption gains a note that the opening balances go
        // with it.
        if (i == 0) {
            box->setChecked(true);
            box->setEnabled(false);
            box->setText(parts[i].caption + QStringLiteral("（含期初余额）"));
        }
        // Two columns: box i goes to row i/2, column i%2, e.g. box 5 sits at row 2, column 1.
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
    // said before anything is asked: the documents take the opening balances with them
    auto* note = new QLabel(QStringLiteral("删除所有单据的同时，期初余额也将清空：各仓库的期初库存（数量和金额），"
                                           "客户、厂商的期初预收预付和期初返利。"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // At least 320 pixels wide, or the group's preferred width plus 24.
    setFixedWidth(std::max(320, group->sizeHint().width() + 24));
    // The word-wrapped note makes the height depend on the width; when the layout reports no
    // height for the width, the plain size hint is used.
    setFixedHeight(heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
}

void TfrmInit::run()
{
    QList<int> ticked;
    // Starts at 1, so index 0 is never sent; DataInit::Run gets only the optional parts, by index.
    for (int i = 1; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked())
            ticked << i;
    // The progress window lives on run()'s stack, so its percent callback and runner are valid
    // only during the Run call.
    StepProgress progress(this, windowTitle(), StepProgress::Cancel::Stops);
    DataInit::Run(ticked, progress.percent(QStringLiteral("正在删除数据")), progress.runner());
}

} // namespace zova
