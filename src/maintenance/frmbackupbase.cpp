/*
 * Gives backup and restore windows a shared base dialog and picks the folder they start from. The
 * constructor lays out the hint panel, an empty rows layout for the member, the progress bar and
 * the two buttons. The member adds its own rows through rows() and then calls finish() to fix the
 * size. The action button calls the pure virtual act(), and progressFn() hands long work a
 * callback that moves the bar and keeps the window painting.
 */
#include "maintenance/frmbackupbase.h"

#include "base/settings.h"
#include "maintenance/backup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zova {

QString TfrmBackupBase::BackupFolder()
{
    // A saved folder is used only while it names an existing directory; a blank or vanished folder
    // falls through to the default.
    const QString saved = Backup::SavedFolder();
    if (!saved.trimmed().isEmpty() && QFileInfo(saved).isDir())
        return saved;
    // With no open main database, the configured DatabaseConfig() tells where the books are.
    const DbConfig books = Db::main().isOpen() ? Db::main().config() : DatabaseConfig();
    // SQLite books keep backups in a folder next to the database file; any other engine uses
    // DataDir().
    const QString beside = books.engine == DbEngine::Sqlite ? QFileInfo(books.path).absolutePath() : DataDir();
    const QString folder = QDir(beside).filePath(QStringLiteral("备份"));
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    return Backup::WithFinalSeparator(QDir::toNativeSeparators(folder));
}

TfrmBackupBase::TfrmBackupBase(QWidget* parent, const QString& title, const QStringList& hints, const QString& progressLabel,
                               const QString& actionText)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* group = new QGroupBox(QStringLiteral("提示"), this);
    auto* panel = new QFrame(group);
    panel->setObjectName(QStringLiteral("pnlInfo"));
    // Auto-fill with a white Window colour paints the hint panel white whatever the style's
    // background is.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto* icon = new QLabel(panel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    for (const QString& h : hints)
        texts->addWidget(new QLabel(h, panel));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(icon, 0, Qt::AlignTop);
    panelLayout->addLayout(texts, 1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(panel);

    // Left empty here; members fill it after this constructor returns, which is why fixing the
    // size waits for finish().
    m_rows = new QVBoxLayout;
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(progressLabel, this));
    progressRow->addWidget(pbProgress, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addLayout(m_rows);
    left->addLayout(progressRow);

    btnYes = new QPushButton(actionText, this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    // Default button, so Enter in the dialog triggers the action.
    btnYes->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The lambda calls act() virtually at click time, so the member's override runs even though
    // the connection is made in the base constructor.
    connect(btnYes, &QPushButton::clicked, this, [this] { act(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* right = new QVBoxLayout;
    right->addWidget(btnYes);
    right->addWidget(btnCancel);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

ProgressFn TfrmBackupBase::progressFn()
{
    // The callback captures this, so it must not be called after the dialog is gone.
    return [this](int percent) {
        // Clamped to 0..100, e.g. 130 shows as 100 and -5 as 0.
        pbProgress->setValue(qBound(0, percent, 100));
        // Processing events without user input repaints the bar during long work while keeping
        // clicks and keys from re-entering the dialog.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// At least 480 pixels wide; the height is whatever the finished layout asks for.
void TfrmBackupBase::finish() { setFixedSize(sizeHint().expandedTo(QSize(480, 0))); }

} // namespace zova
