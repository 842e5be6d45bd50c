#pragma once

#include <QDialog>

class QLineEdit;

namespace zova {

class CodeBox;

/// "请输入缴款金额": the amount of a later payment on a retail sale, its settlement method and
/// receiving account.
class TfrmYk : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYk(QWidget* parent = nullptr);

    void setAmount(double amount);
    double amount() const;
    QString jstype() const;
    QString accno() const;

    QLineEdit* amountBox() const { return m_amount; }
    CodeBox* methodBox() const { return m_method; }
    CodeBox* accountBox() const { return m_account; }

    /// "确定": a method and an account are needed.
    void confirm();

private:
    QLineEdit* m_amount;
    CodeBox* m_method;
    CodeBox* m_account;
};

} // namespace zova
