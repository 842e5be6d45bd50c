#pragma once

#include <QString>

class QDialog;
class QKeyEvent;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace zova {

/// A box that shows "*" for each character.
QLineEdit* PasswordBox(QWidget* parent, const QString& objectName);
/// A button that Enter does not press by default.
QPushButton* PlainButton(QWidget* parent, const QString& objectName, const QString& text);
/// Moves the focus to the next control that Tab would reach.
void FocusNext(QWidget* window);
/// Enter in a box moves to the next one and goes no further; on a button it presses it.
/// Returns true when the key was taken.
bool EnterMovesOn(QDialog* dlg, QKeyEvent* event);

/// A button at the foot of a form dialog: its object name and text.
struct FormButton {
    const char* name;
    QString text;
};
/// The two buttons of a form dialog: the first does its work, the second closes it.
struct FormButtons {
    QPushButton* first;
    QPushButton* second;
};
/// The skeleton of a small form dialog: form on top, then (after spacing pixels) the two buttons
/// at the right, and the size fixed to what it needs, at least minWidth wide. Both buttons are
/// plain (PlainButton); the second rejects the dialog, the caller connects the first.
FormButtons LayOutFormDialog(QDialog* dialog, QLayout* form, const FormButton& first, const FormButton& second,
                             int minWidth = 0, int spacing = 0);

/// A list of records to choose from: read only, one whole row selected at a time, no row
/// numbers, the last column filling the width.
void SetUpRecordList(QTableView* grid);

} // namespace zova
