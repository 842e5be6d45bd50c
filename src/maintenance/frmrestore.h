#pragma once

#include "maintenance/frmbackupbase.h"

namespace zova {

/// "数据恢复": replaces the books with those of a backup archive.
class TfrmRestore : public TfrmBackupBase {
    Q_OBJECT
public:
    explicit TfrmRestore(QWidget* parent = nullptr);

protected:
    /// Asks for the archive (through the prompt) and restores from it.
    void act() override;
};

} // namespace zova
