/*
 * Dumps a database into a local folder through ServerBackup and reports the outcome. The
 * constructor fills the folder and database boxes from the values ServerBackup saved. backup()
 * checks the folder, calls ServerBackup::Dump, and shows the returned name in the read-only name
 * box. Failures come back as a Result refusal and are shown as a message, not thrown.
 */
#include "maintenance/frmbackup2.h"

#include "base/prompt.h"
#include "maintenance/serverbackup.h"
#include "ui/formhelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmBackup2::TfrmBackup2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmBackup2"));
    setWindowTitle(QStringLiteral("数据库备份"));
    // The folder box starts from ServerBackup::SavedPath(), so the folder used last comes back;
    // the database box below does the same with SavedDbName().
    edtPath = new QLineEdit(ServerBackup::SavedPath(), this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    // Read-only: only backup() writes here, with the name Dump returned on success.
    edtName->setReadOnly(true);
    edtName->setStyleSheet(QStringLiteral("background-color: #ffffe1;"));
    edtDb = new QLineEdit(ServerBackup::SavedDbName(), this);
    edtDb->setObjectName(QStringLiteral("edtDb"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("备份路径："), edtPath);
    form->addRow(QStringLiteral("文件名称："), edtName);
    form->addRow(QStringLiteral("数据库名称："), edtDb);
    // the dump is written by this computer, so the folder is one of its own
    auto* hints = new QVBoxLayout;
    for (const QString& h : {QStringLiteral("请填写备份文件保存路径（本机）！"), QStringLiteral("备份文件以当前日期形式保存在所填路径下"),
                             QStringLiteral("请确保路径已存在！")})
        hints->addWidget(new QLabel(h, this));
    auto* btnBackup = PlainButton(this, QStringLiteral("btnBackup"), QStringLiteral("备份"));
    auto* btnClose = PlainButton(this, QStringLiteral("btnClose"), QStringLiteral("退出"));
    connect(btnBackup, &QPushButton::clicked, this, &TfrmBackup2::backup);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(hints);
    layout->addLayout(buttons);
    // Fixed size, at least 420 pixels wide, otherwise as large as the layout asks.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TfrmBackup2::backup()
{
    // A path of blanks counts as empty here, although Dump below receives the text untrimmed.
    if (edtPath->text().trimmed().isEmpty()) {
        Prompt::current().error(QStringLiteral("请填写路径！"), QStringLiteral("提示"));
        return;
    }
    // The folder goes as typed and the database name trimmed; the Result holds either the name of
    // the written dump or a refusal text.
    const Result<QString> dumped = ServerBackup::Dump(edtPath->text(), edtDb->text().trimmed());
    if (!dumped) {
        Prompt::current().information(QStringLiteral("备份失败：") + dumped.refusal());
        return;
    }
    edtName->setText(*dumped);
    Prompt::current().information(QStringLiteral("备份成功！"));
}

} // namespace zova
