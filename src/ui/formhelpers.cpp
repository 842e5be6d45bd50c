/*
 * Small builders and behaviours shared by the forms: preset edits, date boxes and buttons,
 * Enter-key movement along the Tab focus chain, a two-button dialog skeleton, a help code box that
 * follows a name box through pinyin initials, screen fitting, and two table presets. The Enter
 * helpers build on FocusNext, and KeepWindowsOnScreen installs an application-wide filter that
 * calls FitToScreen when a shown window would not fit.
 */
#include "ui/formhelpers.h"

#include "base/pinyin.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zova {

QLineEdit* PasswordBox(QWidget* parent, const QString& objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QDateEdit* DateBox(const QDate& date, QWidget* parent, const QString& objectName)
{
    auto* d = new QDateEdit(date, parent);
    if (!objectName.isEmpty())
        d->setObjectName(objectName);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QPushButton* PlainButton(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // With auto-default off, Enter pressed elsewhere in a dialog does not press this button;
    // EnterMovesOn and EnterMovesToNext decide instead.
    b->setAutoDefault(false);
    return b;
}

void FocusNext(QWidget* window)
{
    QWidget* start = window->focusWidget();
    if (!start)
        return;
    // Walks the focus chain once round from the current widget and stops on the first one that Tab
    // reaches, enabled and visible in window; if none qualifies, focus stays put.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) && w->window() == window) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EnterMovesOn(QDialog* dlg, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // On a focused button Enter clicks it; anywhere else it moves on, and either way the key
    // counts as taken.
    if (auto* b = qobject_cast<QPushButton*>(dlg->focusWidget()))
        b->click();
    else
        FocusNext(dlg);
    return true;
}

bool EnterMovesToNext(QWidget* window, QKeyEvent* event)
{
    // Returns false for a focused button so the key goes on to the button's own handling.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || qobject_cast<QPushButton*>(window->focusWidget()))
        return false;
    FocusNext(window);
    event->accept();
    return true;
}

FormButtons LayOutFormDialog(QDialog* dialog, QLayout* form, const FormButton& first, const FormButton& second, int minWidth,
                             int spacing)
{
    const FormButtons b{PlainButton(dialog, QString::fromLatin1(first.name), first.text),
                        PlainButton(dialog, QString::fromLatin1(second.name), second.text)};
    QObject::connect(b.second, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b.first);
    buttons->addWidget(b.second);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    if (spacing > 0)
        layout->addSpacing(spacing);
    layout->addLayout(buttons);
    // The fixed size is the layout's natural size widened to minWidth: a hint of 250x120 with
    // minWidth 300 gives 300x120.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(minWidth, 0)));
    return b;
}

QValidator* NumberValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), parent);
}

namespace {
const char* const kTyped = "helpCodeTyped";
} // namespace

void ProposeHelpCode(QLineEdit* name, QLineEdit* helpCode, std::function<void(const QString&)> store)
{
    // what the clerk types in the help code box is his; emptying it gives it back to the name
    QObject::connect(helpCode, &QLineEdit::textEdited, helpCode, [helpCode](const QString& text) { helpCode->setProperty(kTyped, !text.isEmpty()); });
    // textEdited fires only on the user's edits, not on setText, so writing the proposal below
    // never marks the help code as typed; the property stays false until the operator types there.
    QObject::connect(name, &QLineEdit::textEdited, helpCode, [helpCode, store = std::move(store)](const QString& text) {
        if (helpCode->property(kTyped).toBool())
            return;
        const QString proposal = PinyinInitials(text);
        if (proposal == helpCode->text())
            return;
        helpCode->setText(proposal);
        if (store)
            store(proposal);
    });
}

void StartHelpCode(QLineEdit* name, QLineEdit* helpCode)
{
    const QString code = helpCode->text();
    // A code that is empty or equal to the name's current initials counts as proposed and keeps
    // following the name; any other code counts as typed.
    helpCode->setProperty(kTyped, !code.isEmpty() && code != PinyinInitials(name->text()));
}

void FitToScreen(QWidget* window, QSize preferred)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // the frame around a window is known only once it is up: leave room for a title bar
    const QSize room = (area.size() - QSize(16, 40)).expandedTo(QSize(200, 150));
    const QSize wanted = (preferred.isValid() ? preferred : window->size()).boundedTo(room);
    // The minimum size is lowered to the room first, otherwise resize could not shrink the window
    // that far.
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(wanted);
    QRect r(window->pos(), wanted + QSize(16, 40));
    if (!area.contains(r)) {
        // Clamping keeps the window, frame allowance included, inside the area: a 1920-wide frame
        // in a 1920-wide area starting at 0 is moved to left 0.
        r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
        window->move(r.topLeft());
    }
}

namespace {
/// Fits each window as it is shown, when it would not fit.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // Only top-level plain windows and dialogs that are neither maximized nor full screen are
        // checked; popups, tool windows and child widgets pass untouched.
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog) || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return false;
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect area = screen->availableGeometry();
        // Fits only when the window plus frame allowance exceeds the area or lies wholly off it;
        // returning false lets the show event still reach the window.
        if (w->width() + 16 > area.width() || w->height() + 40 > area.height() || !area.intersects(w->geometry()))
            FitToScreen(w);
        return false;
    }
};
} // namespace

void KeepWindowsOnScreen(QCoreApplication* app) { app->installEventFilter(new ScreenKeeper(app)); }

void SetUpRecordList(QTableView* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

void SetUpEntryGrid(QTableView* grid, int rowHeight)
{
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->verticalHeader()->setVisible(true);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
}

} // namespace zova
