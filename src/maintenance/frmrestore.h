#pragma once

#include "maintenance/frmbackupbase.h"

#include <functional>

namespace zova {

/// "数据恢复": replaces the books with those of a backup archive.
class TfrmRestore : public TfrmBackupBase {
    Q_OBJECT
public:
    explicit TfrmRestore(QWidget* parent = nullptr);
    /// Replaces the open-file dialog (tests); returns the chosen file or empty text.
    void setFileChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }

protected:
    void act() override;

private:
    std::function<QString()> m_chooser;
};

} // namespace zova
