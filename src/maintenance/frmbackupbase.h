#pragma once

#include "data/dbfiles.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zova {

/// The look that backup and restore share: a group "提示" with a white panel of hints, the rows
/// of the member, a progress bar under its label, and the action and "取消(&C)" on the right.
class TfrmBackupBase : public QDialog {
    Q_OBJECT
public:
    QProgressBar* progress() const { return pbProgress; }

    /// The backup folder the windows start from: the one chosen or typed last, while it exists on
    /// this system; otherwise the folder "备份" beside the books, made when missing.
    static QString BackupFolder();

protected:
    TfrmBackupBase(QWidget* parent, const QString& title, const QStringList& hints, const QString& progressLabel,
                   const QString& actionText);
    /// Where a member puts its own rows, above the progress bar.
    QVBoxLayout* rows() const { return m_rows; }
    /// Moves the progress bar and lets the window repaint.
    ProgressFn progressFn();
    /// Finishes the layout (fixed size); the member calls it at the end of its constructor.
    void finish();
    virtual void act() = 0;

    QPushButton* btnYes;
    QPushButton* btnCancel;

private:
    QVBoxLayout* m_rows;
    QProgressBar* pbProgress;
};

} // namespace zova
