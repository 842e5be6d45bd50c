#pragma once

#include <QDialog>

class QLineEdit;

namespace zova {

/// "数据库备份": a backup of books on a database server through pg_dump into a folder.
class TfrmBackup2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup2(QWidget* parent = nullptr);
    void backup();

private:
    QLineEdit* edtPath;
    QLineEdit* edtName;
    QLineEdit* edtDb;
};

} // namespace zova
