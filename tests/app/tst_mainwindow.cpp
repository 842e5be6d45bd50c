/*
 * Checks the main window's navigator, shortcuts, dispatcher, help and overview windows and
 * remembered tab, with the document windows replaced by fakes that record what they were asked to
 * do. initTestCase registers the application's windows, then adds opener callbacks for the
 * document classes, a window factory, a plain-widget class and a navigation action, and each of
 * these appends to the file-wide list opened. init gives every test fresh books, logs the chief in
 * and swaps the modal runner for one that records instead of blocking. Each test then builds a
 * TfrmMain, acts on it and compares opened and the prompt fixture with what it expects.
 */
#include "app/appwindows.h"
#include "app/frmhelp.h"
#include "app/frmmain.h"
#include "base/navigator.h"
#include "app/navigatorview.h"
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "common/promptfixture.h"
#include "masterdata/masterdatawindows.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace zova;

namespace {
/// What the fake document openers and modal windows were asked to do.
struct Opened {
    QString what;     ///< class name
    QString page;     ///< caption of the page's tab, or "modal"
    QString title;
    // Mode and roleid are copied from the open request; modal windows and actions leave them at
    // zero.
    int mode = 0;
    int roleid = 0;
};
// Shared by every fake and cleared in init, so each test sees only what it caused.
QList<Opened> opened;

QString captionOf(QWidget* page)
{
    // A tab page sits inside the tab widget's internal stack, so the tab widget is the page's
    // grandparent; a page outside any tab widget gives an empty caption.
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
}

// Captions of one navigator group in display order.
QStringList entriesOf(TfrmMain& w, int group)
{
    QStringList out;
    for (int i = 0; i < w.list(group)->count(); ++i)
        out << w.list(group)->item(i)->text();
    return out;
}

// Only tabs the current operator may see; hidden tabs stay in the widget but are left out here.
QStringList visibleTabs(TfrmMain& w)
{
    QStringList out;
    for (int i = 0; i < w.tabs()->count(); ++i)
        if (w.tabs()->isTabVisible(i))
            out << w.tabs()->tabText(i);
    return out;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;

private slots:
    void initTestCase()
    {
        RegisterAppWindows();
        RegisterMasterDataWindows();
        // Each document class gets an opener that records the request and returns a child of the
        // requested page, so the main window sees the open succeed.
        for (const char* cls : {"TfrmDjCg", "TfrmDjXs", "TfrmDjLs", "TfrmDjDb", "TfrmDjPd", "TfrmDjCb", "TfrmDjInOut"}) {
            const QString name = QString::fromLatin1(cls);
            RegisterDocOpener(name, [name](const DocOpenRequest& r) -> QWidget* {
                opened << Opened{name, captionOf(r.page), r.title, int(r.mode), r.roleid};
                return new QWidget(r.page);
            });
        }
        // The factory puts the info text in the window title, so the dispatcher test can check
        // which title was passed.
        RegisterWindow(QStringLiteral("TfrmEndAcc"), [](QWidget* parent, const QString& info) -> QWidget* {
            auto* w = new QWidget(parent);
            w->setWindowTitle(info);
            return w;
        });
        // Registered as a plain QWidget so the embedded shortcut has something to put on its page.
        RegisterWindowClass<QWidget>(QStringLiteral("TfrmYkgl"));
        // Actions are recorded with the page "action" so the dispatcher rows can tell them apart
        // from windows.
        RegisterNavAction(QStringLiteral("Yewh"), [](const QString& info) { opened << Opened{"Yewh", "action", info, 0, 0}; });
    }
    void init()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        prompt.start();
        opened.clear();
        // Modal windows are recorded by object name and title instead of being run, so no test
        // blocks on an event loop.
        SetModalRunner([](QWidget* w) { opened << Opened{w->objectName(), "modal", w->windowTitle(), 0, 0}; });
    }
    void cleanup()
    {
        prompt.finish();
    }

    void tabNames()
    {
        // Groups 10 to 18 name navigator tabs; any other number gives an empty name, including 0,
        // which the help list uses.
        QCOMPARE(NavigatorTabName(10), QStringLiteral("基础信息"));
        QCOMPARE(NavigatorTabName(14), QStringLiteral("库存管理"));
        QCOMPARE(NavigatorTabName(18), QStringLiteral("系统维护"));
        for (int g : {0, 9, 19, -1})
            QCOMPARE(NavigatorTabName(g), QString());
    }

    // Who sees which entries: managers all, ordinary operators what rolelist grants, chief all.
    void navigatorByOperator_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("grants");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("basic");
        const QStringList all{"基础信息", "采购管理", "销售管理", "零售管理", "库存管理", "现金银行", "成本核算", "售后服务", "系统维护", "系统帮助"};
        const QStringList allBasic{"商品目录", "客户档案", "厂商档案", "部门设置", "人员设置", "品牌设置", "收支帐户",
                                   "结算方式", "发票类型", "其它收入项目", "费用支出项目", "站点设置", "期初余额"};
        QTest::newRow("manager") << "经理" << "管理员" << "" << all << allBasic;
        // roleid divided by 100 gives the group: 1005 goes to 10, 1201 to 12 and 1809 to 18, so
        // those three tabs appear besides help; the repeated 1005 still gives one entry, and the
        // quote in the name is bound as a parameter.
        QTest::newRow("operator with grants") << "O'Neil" << "操作员" << "1005,1201,1809,1005" << QStringList{"基础信息", "销售管理", "系统维护", "系统帮助"}
                                        << QStringList{"部门设置"};
        QTest::newRow("operator without grants") << "小王" << "操作员" << "" << QStringList{"系统帮助"} << QStringList();
        // A name that differs from chief only in letter case still sees everything.
        QTest::newRow("chief as operator") << "CHIEF" << "操作员" << "" << all << allBasic;
    }
    void navigatorByOperator()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(QString, grants);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, basic);
        test::LogInAs(name, level);
        // Entry 1004 is flagged hidden, and the expected lists leave it out even for managers and
        // chief.
        db().exec(QStringLiteral("update roles set flag=1 where roleid=1004")); // a hidden entry
        for (const QString& r : grants.split(u',', Qt::SkipEmptyParts))
            db().exec(QStringLiteral("insert into rolelist(opername,roleid) values(:n,:r)"), {{"n", name}, {"r", r.toInt()}});
        // A grant to another operator must not widen this operator's view.
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('别人',1001)"));
        TfrmMain w;
        QCOMPARE(visibleTabs(w), tabs);
        QCOMPARE(entriesOf(w, 10), basic);
        QCOMPARE(entriesOf(w, 0), (QStringList{"帮助主题", "经营概况", "关于"}));
        QCOMPARE(w.list(10)->currentRow(), -1); // nothing highlighted at first
        QVERIFY(w.list(10)->selectedItems().isEmpty());
        if (!basic.isEmpty()) {
            const NavEntry e = w.list(10)->entry(w.list(10)->item(0));
            QVERIFY(!e.frmname.isEmpty());
            // The first basic entry's roleid falls in the 10xx range of its group.
            QCOMPARE(e.roleid.toInt() / 100, 10);
        }
    }

    // The shortcuts need the entry's right; chief passes every one.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("grant");
        QTest::addColumn<bool>("allowed");
        // Manager level alone does not pass a shortcut; only the right itself or being chief does.
        QTest::newRow("manager without the right") << "经理" << "管理员" << 0 << false;
        QTest::newRow("operator with the right") << "小王" << "操作员" << 1201 << true;
        QTest::newRow("operator with another right") << "小王" << "操作员" << 1101 << false;
        QTest::newRow("chief") << "Chief" << "管理员" << 0 << true;
    }
    void shortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(int, grant);
        QFETCH(bool, allowed);
        test::LogInAs(name, level);
        if (grant)
            db().exec(QStringLiteral("insert into rolelist(opername,roleid) values(:n,:r)"), {{"n", name}, {"r", grant}});
        TfrmMain w;
        // Shortcut 1201 is the sales document entry.
        w.findChild<QToolButton*>(QStringLiteral("btnShortcut1201"))->click();
        if (!allowed) {
            QCOMPARE(prompt->last(), QStringLiteral("无此功能权限"));
            QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
            QVERIFY(opened.isEmpty());
            return;
        }
        QVERIFY(prompt->entries().isEmpty());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].what, QStringLiteral("TfrmDjXs"));
        QCOMPARE(opened[0].page, QStringLiteral("销售管理"));
        QCOMPARE(opened[0].title, QStringLiteral("销售单"));
        // A shortcut opens its document in mode 1 and makes that document's tab current.
        QCOMPARE(opened[0].mode, 1);
        QCOMPARE(w.tabs()->tabText(w.tabs()->currentIndex()), QStringLiteral("销售管理"));
    }

    // every document shortcut opens its document, not only its tab
    void documentShortcuts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("title");
        QTest::newRow("purchase") << "btnShortcut1101" << "TfrmDjCg" << "入库单";
        QTest::newRow("sales") << "btnShortcut1201" << "TfrmDjXs" << "销售单";
        QTest::newRow("retail") << "btnShortcut1301" << "TfrmDjLs" << "零售单";
    }
    void documentShortcuts()
    {
        QFETCH(QString, button);
        QFETCH(QString, what);
        QFETCH(QString, title);
        test::LogInAs(QStringLiteral("Chief"), QStringLiteral("管理员"));
        TfrmMain w;
        w.findChild<QToolButton*>(button)->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].what, what);
        QCOMPARE(opened[0].title, title);
        QCOMPARE(opened[0].mode, 1);
    }

    void embeddedShortcutAndExit()
    {
        TfrmMain w;
        w.show();
        // Shortcut 1302 embeds TfrmYkgl in the retail page and makes that page current.
        w.findChild<QToolButton*>(QStringLiteral("btnShortcut1302"))->click();
        QWidget* page = w.page(QStringLiteral("零售管理"));
        QCOMPARE(w.tabs()->currentWidget(), page);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("TfrmYkgl")));
        // Answering no to the exit question leaves the window open.
        prompt->answer(false);
        w.findChild<QToolButton*>(QStringLiteral("btnExit"))->click();
        QCOMPARE(prompt->last(), QStringLiteral("确认要退出吗？"));
        QVERIFY(w.isVisible());
    }

    // The dispatcher opens the right window with the right page, title and mode.
    void dispatcher_data()
    {
        QTest::addColumn<QString>("frmname");
        QTest::addColumn<QString>("info");
        QTest::addColumn<int>("roleid");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("mode");
        // The title comes from info rather than from the class, and only this row also checks that
        // roleid reaches the opener.
        QTest::newRow("purchase") << "TfrmDjCg" << "非购单" << 1102 << "TfrmDjCg" << "采购管理" << "非购单" << 1;
        QTest::newRow("sales") << "TfrmDjXs" << "销售单" << 1201 << "TfrmDjXs" << "销售管理" << "销售单" << 1;
        QTest::newRow("retail") << "TfrmDjLs" << "零售单" << 1301 << "TfrmDjLs" << "零售管理" << "零售单" << 1;
        QTest::newRow("transfer") << "TfrmDjDb" << "调拨单" << 1401 << "TfrmDjDb" << "库存管理" << "调拨单" << 1;
        QTest::newRow("stocktake") << "TfrmDjPd" << "盘点单" << 1402 << "TfrmDjPd" << "库存管理" << "盘点单" << 1;
        QTest::newRow("cost adjustment") << "TfrmDjCb" << "销售成本调整单" << 1602 << "TfrmDjCb" << "成本核算" << "销售成本调整单" << 1;
        // The cash document opens in mode 0, while the other documents open in mode 1.
        QTest::newRow("cash") << "TfrmDjInOut" << "资金转帐单" << 1503 << "TfrmDjInOut" << "现金银行" << "资金转帐单" << 0;
        // Non-document classes go through the modal runner and show "modal" as their page.
        QTest::newRow("expense items") << "TfrmFeeType" << "费用支出项目" << 1012 << "TfrmFeeType" << "modal" << "费用支出项目" << 0;
        QTest::newRow("month end") << "TfrmEndAcc" << "月末反结账" << 1605 << "TfrmEndAcc" << "modal" << "月末反结账" << 0;
        QTest::newRow("balance maintenance") << "Yewh" << "库存余额维护" << 1810 << "Yewh" << "action" << "库存余额维护" << 0;
        // These two names open nothing and, unlike clicking an unregistered entry, raise no
        // prompt.
        QTest::newRow("backup not built yet") << "TfrmBackup" << "数据备份" << 1805 << "" << "" << "" << 0;
        QTest::newRow("unknown name") << "TfrmNoSuch" << "x" << 1 << "" << "" << "" << 0;
    }
    void dispatcher()
    {
        QFETCH(QString, frmname);
        QFETCH(QString, info);
        QFETCH(int, roleid);
        QFETCH(QString, what);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(int, mode);
        TfrmMain w;
        w.dispatch(frmname, info, roleid);
        QVERIFY(prompt->entries().isEmpty());
        if (what.isEmpty()) {
            QVERIFY(opened.isEmpty());
            return;
        }
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].what, what);
        QCOMPARE(opened[0].page, page);
        QCOMPARE(opened[0].title, title);
        QCOMPARE(opened[0].mode, mode);
        if (what == QLatin1String("TfrmDjCg"))
            QCOMPARE(opened[0].roleid, roleid);
    }

    // A click on an entry: embedded in its page, modal, or dispatched; unregistered names do nothing.
    void clickingEntries()
    {
        TfrmMain w;
        w.show();
        // Selects the entry with the given caption and emits itemClicked as a mouse click would;
        // fails with the caption when the group has no such entry.
        auto click = [&w](int group, const QString& caption) {
            NavigatorList* list = w.list(group);
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == caption) {
                    list->setCurrentRow(i);
                    emit list->itemClicked(list->item(i));
                    return;
                }
            QFAIL(qPrintable(caption));
        };
        click(10, QStringLiteral("部门设置"));
        QWidget* page = w.page(QStringLiteral("基础信息"));
        auto* depart = page->findChild<QWidget*>(QStringLiteral("TfrmDepart"));
        QVERIFY(depart);
        QVERIFY(depart->isVisible());
        QCOMPARE(depart->parentWidget(), page);
        QVERIFY(!depart->isWindow());
        click(10, QStringLiteral("部门设置")); // a new instance each time
        // Only direct children are counted, so widgets nested inside each TfrmDepart do not add to
        // the total.
        QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("TfrmDepart"), Qt::FindDirectChildrenOnly).size(), 2);
        QTest::keyClick(w.list(10), Qt::Key_Return); // Enter on the entry opens it too
        QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("TfrmDepart"), Qt::FindDirectChildrenOnly).size(), 3);

        // TfrmFeeType serves income items as well as expense items; it opens modally with the
        // entry's caption as its title.
        click(10, QStringLiteral("其它收入项目"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].what, QStringLiteral("TfrmFeeType"));
        QCOMPARE(opened[0].title, QStringLiteral("其它收入项目"));

        QVERIFY(prompt->entries().isEmpty());
        click(18, QStringLiteral("参数设置")); // not registered here: says so instead of doing nothing
        // The message names the entry and is shown as information.
        QCOMPARE(prompt->texts(), QStringList{"“参数设置”的窗口尚未完成，暂时不能使用。"});
        QCOMPARE(prompt->entries().first().kind, Prompt::Kind::Information);
        // The About entry opens TfrmAbout modally with its own title.
        click(18, QStringLiteral("关于"));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1].what, QStringLiteral("TfrmAbout"));
        QCOMPARE(opened[1].title, QStringLiteral("关于..."));
    }

    // "帮助主题" shows the help shipped with the program, pictures included, in a window of its
    // own; the help document beside the executable stays at hand when there is one.
    void helpPage()
    {
        TfrmMain w;
        QString openedFile;
        // The file opener is replaced so opening the help document only records its path.
        w.setFileOpener([&openedFile](const QString& path) {
            openedFile = path;
            return true;
        });
        NavigatorList* help = w.list(0);
        emit help->itemClicked(help->item(0));
        // QPointer clears itself when the window is deleted, which the later QTRY_VERIFY waits
        // for.
        QPointer<TfrmHelp> h = qobject_cast<TfrmHelp*>(w.helpWindow());
        QVERIFY(h);
        QVERIFY(h->isVisible());
        QVERIFY(h->isWindow());
        QVERIFY(h->browser()->toPlainText().contains(QStringLiteral("使用帮助")));
        // every picture the manual shows is in the program
        QFile page(QStringLiteral(":/help/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QStringList pictures;
        // Every img source in the built-in help page must load through the browser's resource
        // loader as an image wider than 100 pixels.
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html))
            pictures << m.captured(1);
        QVERIFY(!pictures.isEmpty());
        for (const QString& picture : pictures) {
            const QVariant data = h->browser()->loadResource(QTextDocument::ImageResource, QUrl(picture));
            const QImage image = QImage::fromData(data.toByteArray());
            QVERIFY2(image.width() > 100, qPrintable(picture));
        }
        QVERIFY(prompt->entries().isEmpty());
        // No help document exists beside the executable yet, so the document button is hidden.
        QVERIFY(!h->findChild<QToolButton*>(QStringLiteral("btnDocument"))->isVisibleTo(h));
        emit help->itemClicked(help->item(0)); // one help window
        QCOMPARE(w.helpWindow(), h.data());

        h->close();
        // The window is destroyed after it closes, not at once, so the check waits for the pointer
        // to clear.
        QTRY_VERIFY(!h);
        // An empty file at that path is enough for the next help window to offer the document
        // button, whose click passes the path to the file opener.
        QFile doc(AppPath(QStringLiteral("帮助文档.doc")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.close();
        emit help->itemClicked(help->item(0));
        auto* withDoc = qobject_cast<TfrmHelp*>(w.helpWindow());
        QVERIFY(withDoc);
        withDoc->findChild<QToolButton*>(QStringLiteral("btnDocument"))->click();
        QCOMPARE(openedFile, AppPath(QStringLiteral("帮助文档.doc")));
        // Item 2 of the help list is the About entry.
        emit help->itemClicked(help->item(2));
        QCOMPARE(opened.last().what, QStringLiteral("TfrmAbout"));
        // the business overview, from the help page and from the top strip: one window
        emit help->itemClicked(help->item(1));
        QVERIFY(w.overviewWindow());
        QCOMPARE(w.overviewWindow()->objectName(), QStringLiteral("TfrmOverview"));
        QVERIFY(w.overviewWindow()->isWindow());
        QPointer<QWidget> overview = w.overviewWindow();
        // The top strip button reuses the overview window already open instead of making a second
        // one.
        w.findChild<QToolButton*>(QStringLiteral("btnOverview"))->click();
        QCOMPARE(w.overviewWindow(), overview.data());
        overview->close();
        QTRY_VERIFY(!overview);
    }

    void tabIndexIsKept()
    {
        // System/TabIndex picks the starting tab, and every tab change writes the new index back.
        WriteIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QStringLiteral("4"));
        {
            TfrmMain w;
            QCOMPARE(w.tabs()->currentIndex(), 4);
            w.tabs()->setCurrentIndex(2);
            QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QString()), QStringLiteral("2"));
        }
        // a page the operator cannot see is not opened
        test::LogInAs(QStringLiteral("小王"), QStringLiteral("操作员"));
        TfrmMain w;
        QVERIFY(w.tabs()->isTabVisible(w.tabs()->currentIndex()));
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QString()), QStringLiteral("2"));
    }

    void openersWithoutWindowsOpenNothing()
    {
        QWidget page;
        // A null page or an unknown name makes each opener return false and leaves the page
        // without children.
        QVERIFY(!OpenDocument(nullptr, QStringLiteral("201")));
        QVERIFY(!IsDocOpenerRegistered(QStringLiteral("TfrmDjNoSuch")));
        QVERIFY(!OpenEmbedded(QStringLiteral("TfrmNoSuch"), &page));
        QVERIFY(!OpenModal(QStringLiteral("TfrmNoSuch"), &page));
        QVERIFY(page.children().isEmpty());
    }

    void everyImageIsThere()
    {
        // the shipped entries each have a picture of their own
        const qint64 roles = db().scalar(QStringLiteral("select max(imgindex) from roles")).toLongLong();
        const QIcon unknown = ProgramImage(QStringLiteral("unknown"));
        for (int i = 0; i <= roles; ++i)
            QVERIFY2(NavigatorImage(i).pixmap(48).toImage() != unknown.pixmap(48).toImage(), qPrintable(QString::number(i)));
        // Each navigator tab has a non-empty image.
        for (const NavTab& t : NavigatorTabs())
            QVERIFY(!NavigatorTabImage(t.group).pixmap(26).isNull());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
