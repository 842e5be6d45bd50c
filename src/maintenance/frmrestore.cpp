/*
 * Restore window: hands its title, warnings, progress caption and button text to TfrmBackupBase
 * and, on the action, restores from a chosen .bak archive.
 */
#include "maintenance/frmrestore.h"

#include "base/prompt.h"
#include "maintenance/backup.h"

#include <QProgressBar>

namespace zova {

TfrmRestore::TfrmRestore(QWidget* parent)
    : TfrmBackupBase(parent, QStringLiteral("数据恢复"),
                     {QStringLiteral("恢复数据之前要慎重！"), QStringLiteral("恢复数据后，系统当前的数据将被取代"),
                      QStringLiteral("恢复数据时，应选择最后一次生成的最新备份文件")},
                     QStringLiteral("恢复进度"), QStringLiteral("恢复(&R)"))
{
    setObjectName(QStringLiteral("TfrmRestore"));
    finish();
}

void TfrmRestore::act()
{
    FileQuestion q;
    q.caption = QStringLiteral("数据恢复");
    q.folder = BackupFolder();
    q.filters = QStringLiteral("backup files(*.bak)");
    const QString file = Prompt::current().chooseFile(q);
    // An empty name means the choice was cancelled, and the books stay untouched.
    if (file.isEmpty())
        return;
    // The bar starts from zero before progressFn reports the restore.
    progress()->setValue(0);
    Backup::Restore(file, progressFn());
}

} // namespace zova
