#pragma once

#include "maintenance/frmbackupbase.h"

#include <functional>

class QLineEdit;

namespace zova {

/// "数据备份": packs the books into devari_yyyyMMdd_HHmmss.bak in a chosen folder.
class TfrmBackup : public TfrmBackupBase {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    QLineEdit* folderBox() const { return edtDir; }
    /// Replaces the folder browser (tests); returns the chosen folder or empty text.
    void setFolderChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
    /// The button of the folder box.
    void chooseFolder();

protected:
    void act() override;

private:
    QLineEdit* edtDir;
    std::function<QString()> m_chooser;
};

} // namespace zova
