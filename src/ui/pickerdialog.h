#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace zova {

class RowSet;

/// A modal picker: created by the caller, shown, read and destroyed. Closed with OK it holds a code
/// and a name (in multi-select mode both are comma-separated lists).
class PickerDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    QString code() const { return m_code; }
    QString name() const { return m_name; }

    /// Several rows may be chosen (only pickers that allow it take notice).
    virtual void setMultiSelect(bool on) { Q_UNUSED(on); }
    /// The kind of item the picker lists ("0" income, "1" expense), before it is shown.
    virtual void setKind(const QString& kind) { Q_UNUSED(kind); }
    /// Grid pickers show the caller's rows (columns hlpcode, code, name) and leave the chosen row
    /// current; currentRow() tells which.
    virtual void setRows(RowSet* rows) { Q_UNUSED(rows); }
    virtual int currentRow() const { return -1; }

    /// "选中" (and a double click): closes with OK when something is chosen.
    virtual void choose() = 0;

protected:
    /// Puts the picker's list above the buttons "选中" (the default) and "取消"; buttons of the
    /// picker's own go before them.
    void layOut(QWidget* body, const QList<QPushButton*>& extra = {});

    QString m_code;
    QString m_name;
};

/// The buttons at the foot of a small dialog, on the right: okText ("btnOk", the default button)
/// and "取消" ("btnCancel", which rejects). ok receives the first.
QHBoxLayout* OkCancelRow(QDialog* dlg, const QString& okText, QPushButton** ok);

/// A new picker of a registered class, or nullptr when the name is unknown or no picker.
PickerDialog* CreatePicker(const QString& className, QWidget* parent);

} // namespace zova
