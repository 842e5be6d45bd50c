#pragma once

#include <QDialog>

class QLineEdit;

namespace zova {

/// What an amount dialog asks for.
struct AmountDialogDef {
    QString className;
    QString caption;
    QString label;
};

/// A small dialog for one amount, "确定" and "取消": TfrmNewZk ("请输入新折扣", the discount of
/// the whole document, preset by the caller) and TfrmNewDiff ("请输入差价", starts at 0).
class AmountDialog : public QDialog {
    Q_OBJECT
public:
    AmountDialog(const AmountDialogDef& def, QWidget* parent = nullptr);

    /// The amount typed; an empty box counts as 0.
    double value() const;
    void setValue(double amount);
    QLineEdit* edit() const { return edtJe; }

private:
    QLineEdit* edtJe;
};

/// TfrmNewZk and TfrmNewDiff.
const QList<AmountDialogDef>& AmountDialogs();

} // namespace zova
