/*
 * Declares the operator creation dialog: six input fields and a public save() that its save button
 * calls.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace zova {

/// "创建操作员": creates operators one after another.
class TfrmOperatorAdd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperatorAdd(QWidget* parent = nullptr);
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edtNo;
    QLineEdit* edtName;
    QLineEdit* edtPwd;
    QLineEdit* edtPwd1;
    QComboBox* cboLevel;
    QComboBox* cboSite;
};

} // namespace zova
