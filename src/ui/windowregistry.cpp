/*
 * Keeps process-wide tables from class names to window factories and from names to navigator
 * actions, together with two replaceable hooks: one that shows windows modally and one that finds
 * a page of the main window by its caption. Windows are made through CreateRegisteredWindow and
 * are then either embedded in a page's grid layout (OpenEmbedded) or run modally and deleted
 * (OpenModal). Registering a name again replaces its earlier entry.
 */
#include "ui/windowregistry.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace zova {

namespace {
struct Registry {
    QHash<QString, WindowFactory> windows;
    QHash<QString, NavAction> actions;
    std::function<void(QWidget*)> modalRunner;
    std::function<QWidget*(const QString&)> pageLookup;
};
// Made on first use as a function-local static, so registrations from any translation unit find it
// ready.
Registry& reg()
{
    static Registry r;
    return r;
}
} // namespace

void RegisterWindow(const QString& className, WindowFactory factory) { reg().windows.insert(className, std::move(factory)); }

bool IsWindowRegistered(const QString& className) { return reg().windows.contains(className); }

// QHash keys come in no fixed order; sorting gives callers a stable, alphabetical list.
QStringList RegisteredWindows()
{
    QStringList names = reg().windows.keys();
    names.sort();
    return names;
}

QWidget* CreateRegisteredWindow(const QString& className, QWidget* parent, const QString& info)
{
    auto it = reg().windows.constFind(className);
    // A name registered with an empty factory is treated like an unknown name.
    if (it == reg().windows.constEnd() || !it.value())
        return nullptr;
    QWidget* w = it.value()(parent, info);
    // A window the factory left unnamed gets its class name, so it can be found by that name
    // later.
    if (w && w->objectName().isEmpty())
        w->setObjectName(className);
    return w;
}

// The page's grid layout is reused when it has one; otherwise a grid with zero margins is made.
// Every window goes into cell 0,0, so each new window covers the previous ones, and closing it
// (WA_DeleteOnClose) frees it and uncovers the one below.
void EmbedWindow(QWidget* page, QWidget* window)
{
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    if (!grid) {
        grid = new QGridLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    window->setParent(page);
    // Changing the window flags hides the widget, which is why show is called again below.
    window->setWindowFlags(Qt::Widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAutoFillBackground(true); // it covers what the page shows below it
    grid->addWidget(window, 0, 0); // every window of the page lies in the same cell, the newest on top
    window->show();
    window->raise();
    window->setFocus();
}

QWidget* OpenEmbedded(const QString& className, QWidget* page, const QString& info)
{
    QWidget* w = CreateRegisteredWindow(className, page, info);
    if (w)
        EmbedWindow(page, w);
    return w;
}

// A hook set by SetModalRunner takes precedence over the built-in handling, and a QDialog uses
// exec. Any other widget becomes an application-modal dialog running a local event loop.
void RunModal(QWidget* window)
{
    if (reg().modalRunner) {
        reg().modalRunner(window);
        return;
    }
    if (auto* dlg = qobject_cast<QDialog*>(window)) {
        dlg->exec();
        return;
    }
    QPointer<QWidget> w(window);
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowModality(Qt::ApplicationModal);
    // With delete-on-close turned off, closing only hides the window; the caller owns it and frees
    // it afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    // The loop ends either when the window is destroyed or, through Watch, when it is hidden.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct Watch : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    window->installEventFilter(&watch);
    window->show();
    loop.exec();
    // The QPointer guards against removing the filter from a window that was destroyed during the
    // loop.
    if (w)
        w->removeEventFilter(&watch);
}

// Passing an empty function restores the built-in handling, because RunModal tests the hook before
// using it.
void SetModalRunner(std::function<void(QWidget*)> runner) { reg().modalRunner = std::move(runner); }

bool OpenModal(const QString& className, QWidget* parent, const QString& info)
{
    // Held in a QPointer, so deleting after RunModal does nothing if the window already freed
    // itself.
    QPointer<QWidget> w = CreateRegisteredWindow(className, parent, info);
    if (!w)
        return false;
    RunModal(w);
    delete w.data();
    return true;
}

void RegisterNavAction(const QString& name, NavAction action) { reg().actions.insert(name, std::move(action)); }

bool RunNavAction(const QString& name, const QString& info)
{
    auto it = reg().actions.constFind(name);
    // An action registered as an empty function counts as unregistered and gives false.
    if (it == reg().actions.constEnd() || !it.value())
        return false;
    it.value()(info);
    return true;
}

bool IsNavActionRegistered(const QString& name) { return reg().actions.contains(name); }

// Gives nullptr until a lookup is set with SetNavigatorPageLookup.
QWidget* NavigatorPage(const QString& caption) { return reg().pageLookup ? reg().pageLookup(caption) : nullptr; }

void SetNavigatorPageLookup(std::function<QWidget*(const QString&)> lookup) { reg().pageLookup = std::move(lookup); }

} // namespace zova
