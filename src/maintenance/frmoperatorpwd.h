#pragma once

#include <QDialog>

class QLineEdit;

namespace zova {

/// "修改密码": the logged-in operator changes his own password.
class TfrmOperatorPwd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperatorPwd(QWidget* parent = nullptr);
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edtOldPwd;
    QLineEdit* edtPwd;
    QLineEdit* edtPwd1;
};

} // namespace zova
