/*
 * Builds the about dialog: the program picture beside a rich-text label with the name, the version
 * and the business using the books, plus a default OK button that accepts the dialog. The business
 * comes from a books parameter, read once when the dialog is built.
 */
#include "app/frmabout.h"

#include "app/navigatorview.h"
#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QStringLiteral("关于..."));
    QString business;
    // A read failure leaves business empty, so the dialog still opens with a blank user line
    // instead of throwing.
    try {
        business = GetParam(18);
    } catch (const DbError&) {
        // the about box shows what it can
    }
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramImage(QStringLiteral("tab10")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("lblAbout"));
    text->setTextFormat(Qt::RichText);
    // The business is HTML-escaped because the label renders rich text, where a name holding < or
    // & would be read as markup.
    text->setText(QStringLiteral("<p style='font-size:15pt;font-weight:bold'>晴鹭 家电进销存软件</p>"
                                 "<p>版本 V8.1</p>"
                                 "<p>采购、销售、零售、库存、现金银行、成本核算与售后服务的记账程序。</p>"
                                 "<p>使用单位：%1</p>")
                      .arg(business.toHtmlEscaped()));
    text->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setFixedWidth(420);
}

} // namespace zova
