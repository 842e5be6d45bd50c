/*
 * Backup dialog: a folder box with a browse button above the shared progress area. The chosen or
 * typed folder is remembered in the settings, and the button hands the box's text to Backup::Run.
 */
#include "maintenance/frmbackup.h"

#include "maintenance/backup.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace zova {

TfrmBackup::TfrmBackup(QWidget* parent)
    : TfrmBackupBase(parent, QStringLiteral("数据备份"),
                     {QStringLiteral("为安全起见，建议每天备份数据！"), QStringLiteral("备份文件的后缀为 .bak，压缩格式，支持winzip，winrar解压"),
                      QStringLiteral("备份文件名份格式为：devari_yyyyMMdd_HHmmss.bak。")},
                     QStringLiteral("备份进度"), QStringLiteral("备份(&B)"))
{
    setObjectName(QStringLiteral("TfrmBackup"));
    edtDir = new QLineEdit(this);
    edtDir->setObjectName(QStringLiteral("edtDir"));
    edtDir->setText(BackupFolder());
    QAction* browse = edtDir->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, &TfrmBackup::chooseFolder);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份至->"), this));
    row->addWidget(edtDir, 1);
    rows()->addLayout(row);
    // The default browser starts at the box's text. setFolderChooser replaces it for tests.
    m_chooser = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("请选择备份文件存放的目录"), edtDir->text()); };
    finish();
}

void TfrmBackup::chooseFolder()
{
    // Empty text means the browser was cancelled, so the box and the settings stay as they were.
    const QString chosen = m_chooser ? m_chooser() : QString();
    if (chosen.isEmpty())
        return;
    // For example, "/data/bk" becomes "/data/bk/" on Unix.
    const QString folder = Backup::WithFinalSeparator(QDir::toNativeSeparators(chosen));
    edtDir->setText(folder);
    edtDir->setCursorPosition(int(folder.size()));
    Backup::SaveFolder(folder);
}

void TfrmBackup::act()
{
    progress()->setValue(0);
    // a folder typed into the box is remembered as one chosen in the browser is
    if (const QString typed = edtDir->text().trimmed(); !typed.isEmpty() && typed != Backup::SavedFolder())
        Backup::SaveFolder(typed);
    // The outcome is not used here, because Run shows its own messages through Prompt.
    Backup::Run(edtDir->text(), progressFn());
}

} // namespace zova
