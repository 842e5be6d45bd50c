/*
 * Builds the main window: a top strip of shortcut buttons over a tab widget with one navigator
 * list per group, and a status bar. An entry opens embedded in its group's page, modal, or through
 * dispatch, which picks by window name between a modal window given text, a document window and a
 * navigator action. CanOpen repeats that choice and lets an entry through only when its target is
 * registered. The last tab shown is kept in the ini settings.
 */
#include "app/frmmain.h"

#include "reports/frmoverview.h"
#include "app/frmlogin.h"

#include "app/frmhelp.h"
#include "app/navigatorview.h"
#include "base/prompt.h"
#include "base/rights.h"
#include "base/session.h"
#include "base/settings.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "ui/docopeners.h"
#include "ui/formhelpers.h"
#include "ui/windowregistry.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zova {

namespace {

// QTabWidget::setTabBar is protected, so a subclass is needed to install the navigator's tab bar.
class NavTabWidget : public QTabWidget {
public:
    explicit NavTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new NavigatorTabBar(this)); }
};

struct Shortcut {
    const char* label;
    // 0 marks the exit button, which closes the window instead of checking a right.
    int roleid;
    const char* page;
    const char* frmname;
    const char* info;     ///< not empty: through the dispatcher
    int imgindex;
};

// the picture of the business overview: the navigator's picture of the salesmen's sales summary
constexpr int kOverviewImage = 25;

// the shortcuts of the top strip; "退出系统" carries no roleid
const Shortcut kShortcuts[] = {
    {"入库单", RoleId::PurchaseReceipt, "采购管理", "TfrmDjCg", "入库单", 14},
    {"销售单", RoleId::SalesDocument, "销售管理", "TfrmDjXs", "销售单", 21},
    {"客户结算", RoleId::BuyerSettlement, "销售管理", "TfrmDjBuyerJs", "", 23},
    {"零售单", RoleId::RetailDocument, "零售管理", "TfrmDjLs", "零售单", 34},
    {"收余款", RoleId::RetailBalances, "零售管理", "TfrmYkgl", "", 35},
    {"退出系统", 0, "", "", "", -1},
};

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    // The help window calls this through a lambda at click time, so replacing m_openFile later
    // still takes effect.
    m_openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("pnlTop"));
    strip->setAttribute(Qt::WA_StyledBackground);
    buildTop(strip);
    layout->addWidget(strip);

    m_tabs = new NavTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("pgcMain"));
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(QSize(26, 26));
    // Each navigator tab gets a page with a list; the group maps to the list and to its tab index,
    // and the click handler carries the group.
    for (const NavTab& t : NavigatorTabs()) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("page%1").arg(t.group));
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* list = new NavigatorList(page);
        list->setObjectName(QStringLiteral("lvGroup%1").arg(t.group));
        grid->addWidget(list, 0, 0);
        m_lists.insert(t.group, list);
        m_tabOfGroup.insert(t.group, m_tabs->addTab(page, NavigatorTabImage(t.group), t.caption));
        const int group = t.group;
        connect(list, &QListWidget::itemClicked, this, [this, group](QListWidgetItem* item) { entryClicked(group, item); });
    }
    // the help page lists fixed entries
    NavigatorList* help = m_lists.value(0);
    auto* topic = new QListWidgetItem(ProgramImage(QStringLiteral("help")), QStringLiteral("帮助主题"), help);
    topic->setData(FrmNameRole, QStringLiteral("help"));
    auto* overview = new QListWidgetItem(NavigatorImage(kOverviewImage), QStringLiteral("经营概况"), help);
    overview->setData(FrmNameRole, QStringLiteral("TfrmOverview"));
    auto* about = new QListWidgetItem(ProgramImage(QStringLiteral("about")), QStringLiteral("关于"), help);
    about->setData(FrmNameRole, QStringLiteral("TfrmAbout"));
    help->setCurrentRow(-1);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    // A stored index that does not convert is ignored. fillLists runs before the restore because
    // it hides tabs without entries; the index is applied only when it is in range and visible, so
    // a stored 3 on a now hidden tab leaves the current tab as it is.
    bool ok = true;
    int tabIndex = 0;
    try {
        tabIndex = StrToIntSafe(ReadIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QStringLiteral("0")));
    } catch (const ConvertError&) {
        ok = false;
    }
    fillLists();
    if (ok && tabIndex >= 0 && tabIndex < m_tabs->count() && m_tabs->isTabVisible(tabIndex))
        m_tabs->setCurrentIndex(tabIndex);
    // Connected only after the restore, so neither the restore nor the tab hiding in fillLists
    // writes the index back.
    connect(m_tabs, &QTabWidget::currentChanged, this, [](int index) {
        WriteIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QString::number(index));
    });

    // Other code finds navigator pages by caption through this; the destructor clears it because
    // the lambda holds this.
    SetNavigatorPageLookup([this](const QString& caption) { return page(caption); });
    buildStatusBar();
    // the sample books say so, so that nobody takes them for his own
    const QString sample = TfrmLogin::OnSampleBooks() ? QStringLiteral(" — 示例账套") : QString();
    setWindowTitle(Title() + sample);
    setWindowIcon(ProgramImage(QStringLiteral("tab10")));
    m_title->setText(Title() + sample);
}

TfrmMain::~TfrmMain() { SetNavigatorPageLookup({}); }

// The exit entry, the only one with roleid 0, gets the overview button placed just before it; each
// button is named btnShortcut<roleid> or btnExit and calls runShortcut with its roleid.
void TfrmMain::buildTop(QWidget* strip)
{
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(18, 6, 12, 6);
    stripLayout->setSpacing(4);
    m_title = new QLabel(strip);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = m_title->font();
    tf.setPointSize(17);
    tf.setBold(true);
    m_title->setFont(tf);
    stripLayout->addWidget(m_title);
    stripLayout->addStretch(1);
    for (const Shortcut& s : kShortcuts) {
        if (!s.roleid) {
            // the business overview, before "退出系统"
            auto* b = new QToolButton(strip);
            b->setObjectName(QStringLiteral("btnOverview"));
            b->setText(QStringLiteral("经营概况"));
            b->setIcon(NavigatorImage(kOverviewImage));
            b->setIconSize(QSize(32, 32));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setMinimumWidth(64);
            connect(b, &QToolButton::clicked, this, &TfrmMain::openOverview);
            stripLayout->addWidget(b);
        }
        auto* b = new QToolButton(strip);
        b->setObjectName(s.roleid ? QStringLiteral("btnShortcut%1").arg(s.roleid) : QStringLiteral("btnExit"));
        b->setText(QString::fromUtf8(s.label));
        b->setIcon(s.imgindex >= 0 ? NavigatorImage(s.imgindex) : ProgramImage(QStringLiteral("exit")));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(64);
        b->setProperty("roleid", s.roleid);
        const int roleid = s.roleid;
        connect(b, &QToolButton::clicked, this, [this, roleid] { runShortcut(roleid); });
        stripLayout->addWidget(b);
    }
}

// The help page (group 0) is skipped since its items are fixed. A database error is shown and the
// list keeps what it had; a tab whose list ends up empty is hidden.
void TfrmMain::fillLists()
{
    for (const NavTab& t : NavigatorTabs()) {
        if (t.group <= 0)
            continue;
        NavigatorList* list = m_lists.value(t.group);
        try {
            list->setEntries(NavigatorEntries(t.group));
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
        m_tabs->setTabVisible(m_tabOfGroup.value(t.group), list->count() > 0);
    }
}

QWidget* TfrmMain::page(const QString& caption) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == caption)
            return m_tabs->widget(i);
    return nullptr;
}

// Help items go by FrmNameRole, and anything other than help or the overview opens the about
// window; other groups pass the item's entry on.
void TfrmMain::entryClicked(int group, QListWidgetItem* item)
{
    if (!item)
        return;
    if (group == 0) {
        if (item->data(FrmNameRole).toString() == QLatin1String("help"))
            openHelp();
        else if (item->data(FrmNameRole).toString() == QLatin1String("TfrmOverview"))
            openOverview();
        else
            OpenModal(QStringLiteral("TfrmAbout"), this);
        return;
    }
    openEntry(group, m_lists.value(group)->entry(item));
}

// Mirrors openEntry and dispatch: without shareinfo, an entry needs showtype 0 or 1 and a
// registered window; with it, the three modal windows need registration, a document type with a
// tab page needs a registered document opener, and Yewh or YewhPc need a registered navigator
// action. Anything else, or an empty frmname, cannot open.
bool TfrmMain::CanOpen(const NavEntry& e)
{
    if (e.frmname.isEmpty())
        return false;
    if (e.shareinfo.isEmpty())
        return (e.showtype == QLatin1String("0") || e.showtype == QLatin1String("1")) && IsWindowRegistered(e.frmname);
    // what the dispatcher does with the entry
    const auto is = [&e](const char* name) { return e.frmname == QLatin1String(name); };
    if (is("TfrmFeeType") || is("TfrmEndAcc") || is("TfrmBackup"))
        return IsWindowRegistered(e.frmname);
    if (const DocTypeInfo* t = FindDocType(DocTypeOfWindow(e.frmname.toLatin1().constData(), e.shareinfo)); t && *t->tabPage)
        return IsDocOpenerRegistered(QString::fromLatin1(t->windowClass));
    return (is("Yewh") || is("YewhPc")) && IsNavActionRegistered(e.frmname);
}

QString TfrmMain::NotBuiltText(const NavEntry& e)
{
    return QStringLiteral("“") + e.rolename + QStringLiteral("”的窗口尚未完成，暂时不能使用。");
}

// Refused entries get the not-built notice rather than an error. A roleid that does not convert is
// passed as 0, and database errors from the opened window are shown here.
void TfrmMain::openEntry(int group, const NavEntry& e)
{
    if (e.frmname.isEmpty())
        return;
    if (!CanOpen(e)) {
        Prompt::current().information(NotBuiltText(e), QStringLiteral("提示"));
        return;
    }
    try {
        if (!e.shareinfo.isEmpty()) {
            int roleid = 0;
            try {
                roleid = StrToIntSafe(e.roleid);
            } catch (const ConvertError&) {
            }
            dispatch(e.frmname, e.shareinfo, roleid);
        } else if (e.showtype == QLatin1String("0")) {
            OpenEmbedded(e.frmname, page(NavigatorTabName(group)));
        } else if (e.showtype == QLatin1String("1")) {
            OpenModal(e.frmname, this);
        }
    } catch (const DbError& ex) {
        Prompt::current().error(ex.message());
    }
}

// Same order as CanOpen: the three named windows get info as their text; a document type with a
// tab page opens on its page, cash documents as a list and others as a new document; Yewh and
// YewhPc run a navigator action; anything else does nothing.
void TfrmMain::dispatch(const QString& frmname, const QString& info, int roleid)
{
    const auto is = [&frmname](const char* name) { return frmname == QLatin1String(name); };
    if (is("TfrmFeeType") || is("TfrmEndAcc") || is("TfrmBackup")) {
        // the item window takes its caption and kind from the text, the month-end window its mode
        OpenModal(frmname, this, info);
    } else if (const DocTypeInfo* t = FindDocType(DocTypeOfWindow(frmname.toLatin1().constData(), info)); t && *t->tabPage) {
        // a document window: the type its caption names, on the page of that type
        const DocOpenMode mode = t->tables == DocTables::Cash ? DocOpenMode::List : DocOpenMode::New;
        OpenDocument(page(QString::fromUtf16(t->tabPage)), QString::fromLatin1(t->djtype), mode, 0, roleid);
    } else if (is("Yewh") || is("YewhPc")) {
        RunNavAction(frmname, info);
    }
}

// Roleid 0 closes the window, so closeEvent still asks. Otherwise the right is checked first, so a
// refusal leaves the tab unchanged; shortcuts with info go through dispatch, and the others open
// embedded only when their page was found. An unknown roleid does nothing.
void TfrmMain::runShortcut(int roleid)
{
    if (roleid == 0) {
        close();
        return;
    }
    for (const Shortcut& s : kShortcuts) {
        if (s.roleid != roleid)
            continue;
        try {
            if (const Result<> right = RequireRight(roleid, RightRule::Shortcut); !right) {
                Prompt::current().information(right.refusal(), QStringLiteral("提示"));
                return;
            }
            QWidget* target = page(QString::fromUtf8(s.page));
            if (target)
                m_tabs->setCurrentWidget(target);
            if (*s.info)
                dispatch(QString::fromLatin1(s.frmname), QString::fromUtf8(s.info), roleid);
            else if (target)
                OpenEmbedded(QString::fromLatin1(s.frmname), target);
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
        return;
    }
}

// One help window is kept in m_help and shown again on each call; it is a separate top-level
// window that deletes itself when closed.
void TfrmMain::openHelp()
{
    if (!m_help) {
        // a window of its own beside the main window, read while working
        auto* help = new TfrmHelp([this](const QString& path) { return m_openFile(path); }, this);
        help->setWindowFlags(Qt::Window);
        help->setAttribute(Qt::WA_DeleteOnClose);
        FitToScreen(help);
        m_help = help;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// An overview that still exists is refreshed instead of rebuilt, so it shows current figures.
void TfrmMain::openOverview()
{
    if (m_overview) {
        if (auto* o = qobject_cast<TfrmOverview*>(m_overview.data()))
            o->refresh();
    } else {
        auto* w = new TfrmOverview(this);
        w->setWindowFlags(Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->resize(1100, 640);
        FitToScreen(w);
        m_overview = w;
    }
    m_overview->show();
    m_overview->raise();
    m_overview->activateWindow();
}

// A failed parameter read is shown, and the business panel is left empty. The date is taken once
// here and does not change while the program runs.
void TfrmMain::buildStatusBar()
{
    QString business;
    try {
        business = GetParam(18);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    const QStringList panels = {
        QStringLiteral("站点：") + LoginState.SiteName,
        QStringLiteral("操作员：") + LoginState.OperName,
        QStringLiteral("业务日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
        QStringLiteral("使用单位：") + business,
    };
    int i = 0;
    for (const QString& text : panels) {
        auto* l = new QLabel(text, statusBar());
        l->setObjectName(QStringLiteral("stbPanel%1").arg(i++));
        statusBar()->addWidget(l, 1);
    }
}

// Declining the question ignores the event and the window stays open; a failed log write is
// reported, but the window still closes.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!Prompt::current().question(QStringLiteral("确认要退出吗？"), QStringLiteral("询问"))) {
        event->ignore();
        return;
    }
    try {
        WriteLog(QStringLiteral("退出系统"));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    event->accept();
}

} // namespace zova
