#pragma once

// Names of windows, tables and columns (TfrmDjXs, djm, hjje …) are abbreviations: GLOSSARY.md says what each means.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zova {

/// Makes a window; info is the navigator entry's shareinfo (for instance the caption of an
/// income/expense item window), empty otherwise.
using WindowFactory = std::function<QWidget*(QWidget* parent, const QString& info)>;

/// Registers a window under its class name (a later registration replaces an earlier one).
/// Each room registers its windows at start; the navigator opens them by name.
void RegisterWindow(const QString& className, WindowFactory factory);

/// Registers a window class whose constructor takes (QWidget* parent).
template <class T>
void RegisterWindowClass(const QString& className)
{
    RegisterWindow(className, [](QWidget* parent, const QString&) -> QWidget* { return new T(parent); });
}

bool IsWindowRegistered(const QString& className);
QStringList RegisteredWindows();

/// A new instance of a registered class, or nullptr for a name nobody registered.
QWidget* CreateRegisteredWindow(const QString& className, QWidget* parent, const QString& info = {});

/// Puts a window into a page: no border, filling the page above what it shows, freed when closed.
void EmbedWindow(QWidget* page, QWidget* window);
/// Creates a registered window and embeds it in the page; nullptr (and nothing happens) when unknown.
QWidget* OpenEmbedded(const QString& className, QWidget* page, const QString& info = {});
/// Creates a registered window, shows it modally and frees it; false when the name is unknown.
bool OpenModal(const QString& className, QWidget* parent, const QString& info = {});

/// Shows a window modally and returns when it is closed (a dialog runs exec()).
void RunModal(QWidget* window);
/// Replaces how windows are shown modally (tests record the window and close it); empty restores.
void SetModalRunner(std::function<void(QWidget*)> runner);

/// An action of the main window that is not a window (balance maintenance); info as above.
using NavAction = std::function<void(const QString& info)>;
void RegisterNavAction(const QString& name, NavAction action);
/// Runs a registered action; false when nobody registered the name.
bool RunNavAction(const QString& name, const QString& info);
bool IsNavActionRegistered(const QString& name);

/// The page of the main window with a given tab caption ("库存管理"), so that any window can open
/// documents there; nullptr while no main window is up.
QWidget* NavigatorPage(const QString& caption);
void SetNavigatorPageLookup(std::function<QWidget*(const QString&)> lookup);

} // namespace zova
