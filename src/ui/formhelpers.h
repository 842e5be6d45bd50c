#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QCoreApplication;
class QDate;
class QDateEdit;
class QDialog;
class QKeyEvent;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QValidator;
class QWidget;

namespace zova {

/// A box that shows "*" for each character.
QLineEdit* PasswordBox(QWidget* parent, const QString& objectName);
/// A date box as every window shows dates: "yyyy-MM-dd" with a calendar to drop down.
QDateEdit* DateBox(const QDate& date, QWidget* parent, const QString& objectName = {});
/// A button that Enter does not press by default.
QPushButton* PlainButton(QWidget* parent, const QString& objectName, const QString& text);
/// Moves the focus to the next control that Tab would reach.
void FocusNext(QWidget* window);
/// Enter in a box moves to the next one and goes no further; on a button it presses it.
/// Returns true when the key was taken.
bool EnterMovesOn(QDialog* dlg, QKeyEvent* event);
/// Enter anywhere but on a button moves to the next control of window (a button keeps its own
/// Enter). Returns true when the key was taken.
bool EnterMovesToNext(QWidget* window, QKeyEvent* event);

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

/// The help code follows the name: each edit of the name proposes the initials of its pinyin
/// (PinyinInitials) in the help code box, as long as the operator has not typed there himself
/// (emptying the box gives it back to the name). store takes each proposal into the window's model.
void ProposeHelpCode(QLineEdit* name, QLineEdit* helpCode, std::function<void(const QString&)> store = {});
/// A form shows another item in the boxes: its help code follows the name unless it is one of
/// its own (neither empty nor what the name proposes), so a code typed for one item never stays
/// with the next.
void StartHelpCode(QLineEdit* name, QLineEdit* helpCode);

/// Lets a box take only what can become a number: an optional minus, digits and one point
/// (letters and other signs are refused as they are typed).
QValidator* NumberValidator(QObject* parent);

/// Sizes a window to the free area of its screen (the task bar left out, room kept for the
/// title bar): preferred when there is room (empty: the size it has), never larger than the
/// area, and placed inside it.
void FitToScreen(QWidget* window, QSize preferred = {});
/// From now on every window and dialog is fitted to the screen (FitToScreen) as it is shown.
void KeepWindowsOnScreen(QCoreApplication* app);

/// A list of records to choose from: read only, one whole row selected at a time, no row
/// numbers, the last column filling the width.
void SetUpRecordList(QTableView* grid);

/// A grid of lines typed in place: every key starts editing, one cell selected at a time, no
/// sorting nor moving columns, row numbers shown with rows rowHeight pixels high.
void SetUpEntryGrid(QTableView* grid, int rowHeight);

} // namespace zova
