#pragma once

#include <QString>

class QDialog;
class QKeyEvent;
class QLineEdit;
class QPushButton;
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

} // namespace zova
