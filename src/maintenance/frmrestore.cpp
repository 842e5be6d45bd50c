#include "maintenance/frmrestore.h"

#include "maintenance/backup.h"

#include <QFileDialog>
#include <QProgressBar>

namespace zova {

TfrmRestore::TfrmRestore(QWidget* parent)
    : TfrmBackupBase(parent, QStringLiteral("数据恢复"),
                     {QStringLiteral("恢复数据之前要慎重！"), QStringLiteral("恢复数据后，系统当前的数据将被取代"),
                      QStringLiteral("恢复数据时，应选择最后一次生成的最新备份文件")},
                     QStringLiteral("恢复进度"), QStringLiteral("恢复(&R)"))
{
    setObjectName(QStringLiteral("TfrmRestore"));
    m_chooser = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("数据恢复"), Backup::SavedFolder(), QStringLiteral("backup files(*.bak)"));
    };
    finish();
}

void TfrmRestore::act()
{
    const QString file = m_chooser ? m_chooser() : QString();
    if (file.isEmpty())
        return;
    progress()->setValue(0);
    Backup::Restore(file, progressFn());
}

} // namespace zova
