#pragma once

#include "base/navigator.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QListWidgetItem;
class QTabWidget;
class QToolButton;

namespace zova {

class NavigatorList;

/// The main window: the title strip with its shortcuts, the column of business tabs with their
/// navigator entries, and the status bar.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    static QString Title() { return QStringLiteral("晴鹭@家电进销存软件（V8.1）"); }
    QTabWidget* tabs() const { return m_tabs; }

    /// The page with a tab caption ("库存管理"), or nullptr.
    QWidget* page(const QString& caption) const;
    /// The entry list of a group (10 to 18; 0 the help page).
    NavigatorList* list(int group) const { return m_lists.value(group); }

    /// Refills every list from roles for the logged-in operator; empty lists hide their tabs.
    void fillLists();

    /// What a click on an entry of groups 10 to 18 does. An entry whose window is not in the
    /// program yet says so (NotBuiltText) instead of doing nothing.
    void openEntry(int group, const NavEntry& entry);
    /// Whether a click on the entry opens something: its window (or document window, or action)
    /// is registered. An entry without a class name opens nothing.
    static bool CanOpen(const NavEntry& entry);
    /// What a click on an entry without its window says.
    static QString NotBuiltText(const NavEntry& entry);
    /// Opens the windows that the main window dispatches itself (document windows, item windows ...).
    void dispatch(const QString& frmname, const QString& info, int roleid);
    /// The shortcut of the top strip for roleid ("退出系统": 0).
    void runShortcut(int roleid);
    /// "帮助主题": the help window, inside the program (one; a second click brings it forward).
    void openHelp();
    /// The help window while it is open.
    QWidget* helpWindow() const { return m_help; }
    /// "经营概况" (the top strip and the help page): the business overview, a window of its own
    /// (one; a second click reads it again and brings it forward).
    void openOverview();
    QWidget* overviewWindow() const { return m_overview; }

    /// How files are opened with the desktop's default program (tests replace it).
    void setFileOpener(std::function<bool(const QString&)> opener) { m_openFile = std::move(opener); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTop(QWidget* strip);
    void buildStatusBar();
    void entryClicked(int group, QListWidgetItem* item);

    QLabel* m_title;
    QTabWidget* m_tabs;
    QHash<int, NavigatorList*> m_lists;
    QHash<int, int> m_tabOfGroup;
    std::function<bool(const QString&)> m_openFile;
    QPointer<QWidget> m_help;
    QPointer<QWidget> m_overview;
};

} // namespace zova
