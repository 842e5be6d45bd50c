/*
 * Builds a one-amount dialog from a definition (object name, caption, label) and reads or writes
 * its amount as text in the C locale with two decimals. The constructor sets up the validator,
 * presets 0.00 through setValue and selects the text so that typing replaces it. value() parses
 * the text back in the same format and gives 0 when it does not parse.
 */
#include "documents/amountdialog.h"

#include "ui/formhelpers.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zova {

const QList<AmountDialogDef>& AmountDialogs()
{
    static const QList<AmountDialogDef> defs{
        {QStringLiteral("TfrmNewZk"), QStringLiteral("请输入新折扣"), QStringLiteral("折扣金额：")},
        {QStringLiteral("TfrmNewDiff"), QStringLiteral("请输入差价"), QStringLiteral("差价：")},
    };
    return defs;
}

AmountDialog::AmountDialog(const AmountDialogDef& def, QWidget* parent) : QDialog(parent)
{
    setObjectName(def.className);
    setWindowTitle(def.caption);
    edtJe = new QLineEdit(this);
    edtJe->setObjectName(QStringLiteral("edtJe"));
    edtJe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* numbers = new QDoubleValidator(this);
    // The C locale fixes the decimal point to '.', so the validator matches QString::number in
    // setValue and QLocale::c() in value() whatever the system locale.
    numbers->setLocale(QLocale::c());
    numbers->setNotation(QDoubleValidator::StandardNotation);
    numbers->setDecimals(2);
    edtJe->setValidator(numbers);
    setValue(0);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(def.label, this));
    row->addWidget(edtJe, 1);
    const FormButtons b = LayOutFormDialog(this, row, {"btnOk", QStringLiteral("确定")}, {"btnCancel", QStringLiteral("取消")}, 300, 8);
    // Enter accepts the amount, as in a standard dialog
    b.first->setAutoDefault(true);
    b.second->setAutoDefault(true);
    b.first->setDefault(true);
    connect(b.first, &QPushButton::clicked, this, &QDialog::accept);
    edtJe->selectAll();
}

double AmountDialog::value() const
{
    bool ok = false;
    const double v = QLocale::c().toDouble(edtJe->text().trimmed(), &ok);
    // An empty box or a lone "-" fails to parse and gives 0.0.
    return ok ? v : 0.0;
}

void AmountDialog::setValue(double amount) { edtJe->setText(QString::number(amount, 'f', 2)); }

} // namespace zova
