// Takes the pictures of the help pages (src/app/help/img) from the real windows on the sample
// business (scripts/help-pictures.sh runs it under a virtual display):
//   xvfb-run -s "-screen 0 1366x768x24" build/tests/zova_helpshots src/app/help/img [checks-dir]
// With a second folder it also writes pictures for checking the look (the help window).
#include "app/appwindows.h"
#include "app/frmhelp.h"
#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "documents/frmdj.h"
#include "maintenance/samplebooks.h"
#include "masterdata/frmgoodsmdy.h"
#include "print/printpreview.h"
#include "reports/frmreport.h"
#include "ui/codebox.h"
#include "ui/docopeners.h"
#include "ui/messageprompt.h"
#include "ui/skin.h"
#include "ui/windowregistry.h"
#include "ui/formhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

using namespace zova;

namespace {

// Pictures for the help pages are written here.
QString outDir;
// Left empty when no second argument is given; save then skips the pictures meant for checking the
// look.
QString checkDir;

// Five rounds of processing events followed by a 50 ms wait, about 250 ms in total, so that
// layouts, deferred paints and timers finish before a window is grabbed.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
}

void save(const QImage& image, const QString& name, const QString& dir)
{
    // An empty folder means this picture is not wanted; nothing is written and nothing is logged.
    if (dir.isEmpty())
        return;
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path))
        qWarning("cannot write %s", qPrintable(path));
    else
        qInfo("%s %dx%d", qPrintable(path), image.width(), image.height());
}

// The text is committed as a single input-method event instead of key clicks, so CJK text such as
// a goods name arrives whole, as if entered through an input method. The field is cleared first,
// so the result holds only the new text.
void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->clear();
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(e, &ev);
}

void typeCode(TfrmDj* w, const char* column, const QString& code)
{
    // Assumes the box of this column is a CodeBox; Return then confirms the typed code just as a
    // clerk would.
    QLineEdit* e = static_cast<CodeBox*>(w->box(QString::fromLatin1(column)))->edit();
    type(e, code);
    QTest::keyClick(e, Qt::Key_Return);
}

/// Lays a picture of a message box over a window's picture, as the clerk sees both.
QImage withMessage(QImage window, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // The real message box is shown and grabbed, then painted centred onto the window picture
    // under a drawn title strip 24 pixels high. Example: for a 1366x768 window and a 300x120
    // message, the box lands at (533,324) and the strip fills from (532,300) with size 302x145.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.show();
    settle();
    const QImage message = box.grab().toImage();
    QPainter p(&window);
    const QPoint at((window.width() - message.width()) / 2, (window.height() - message.height()) / 2);
    p.fillRect(QRect(at - QPoint(1, 24), message.size() + QSize(2, 25)), QColor(70, 90, 120));
    p.setPen(Qt::white);
    p.drawText(QRect(at - QPoint(-8, 24), QSize(message.width(), 24)), Qt::AlignVCenter, caption);
    p.drawImage(at, message);
    return window;
}


/// The page of the main window that shows what a picture is about.
QWidget* showPage(TfrmMain& main, const char* caption)
{
    // A missing page stops the run, since every later picture depends on the pages.
    QWidget* page = main.page(QString::fromUtf8(caption));
    if (!page)
        qFatal("no page %s", caption);
    main.tabs()->setCurrentWidget(page);
    return page;
}

qint64 lastDocument(const char* djtype)
{
    // The highest pid of that document type. With no such document, the NULL result converts to 0.
    return Db::main().scalar(QStringLiteral("select max(pid) from djm where djtype=:t"), {{"t", QString::fromLatin1(djtype)}}).toLongLong();
}

/// A saved document of the sample business in its window, for browsing.
void documentShot(TfrmMain& main, const char* caption, const char* djtype, const QString& file)
{
    QWidget* page = showPage(main, caption);
    // Opened in browse mode, so the picture shows a saved document that cannot be edited.
    QWidget* w = OpenDocument(page, QString::fromLatin1(djtype), DocOpenMode::Browse, lastDocument(djtype));
    if (!w)
        qFatal("no window for document type %s", djtype);
    settle();
    save(main.grab().toImage(), file, outDir);
    w->close();
    settle();
}

/// A window of the navigator inside its page; reports run their query with the conditions they
/// start with (after choose, which fills the boxes a report needs).
void windowShot(TfrmMain& main, const char* caption, const char* className, const QString& file,
                const std::function<void(QWidget*)>& choose = {})
{
    QWidget* page = showPage(main, caption);
    QWidget* w = OpenEmbedded(QString::fromLatin1(className), page);
    // An unregistered class only loses this picture, with a warning; the run goes on.
    if (!w) {
        qWarning("%s is not registered: no %s", className, qPrintable(file));
        return;
    }
    settle();
    // the whole sample business, not only today
    if (auto* from = w->findChild<QDateEdit*>(QStringLiteral("edtSDT")))
        from->setDate(SampleFirstMonth(QDate::currentDate()));
    if (choose)
        choose(w);
    // Only reports run a query; other windows are photographed as they open.
    if (auto* report = qobject_cast<TfrmReport*>(w))
        report->query();
    settle();
    save(main.grab().toImage(), file, outDir);
    w->close();
    settle();
}

/// A window the navigator shows modally (month end, backup), taken as it opens.
void modalShot(TfrmMain& main, const char* className, const char* info, const QString& file)
{
    // The runner shows, grabs and closes the window itself instead of waiting for a clerk. It
    // captures file by reference, which is sound because the runner is removed before this
    // function returns.
    SetModalRunner([&file](QWidget* w) {
        w->show();
        settle();
        save(w->grab().toImage(), file, outDir);
        w->close();
    });
    if (!OpenModal(QString::fromLatin1(className), &main, QString::fromUtf8(info)))
        qWarning("%s is not registered: no %s", className, qPrintable(file));
    SetModalRunner({});
    settle();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Without an output folder the program exits with code 2.
    if (argc < 2) {
        qWarning("usage: zova_helpshots OUTDIR [CHECKDIR]");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    checkDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    LoadChineseTranslations();
    // The skin is applied before any window exists, so the marker stamps every widget as it is
    // polished.
    ApplySkin(app);
    KeepWindowsOnScreen(&app);
    ScriptedPrompt prompt;
    // Questions and messages go to the scripted prompt, which records them instead of showing
    // dialogs, so the run never waits for a click.
    Prompt::install(&prompt);
    RegisterAllWindows();

    // the sample business, made in a folder of its own as --demo makes it
    QTemporaryDir folder;
    // The application folder and the ini file both point into the temporary folder, which is
    // removed when main returns.
    SetAppDir(folder.path());
    qputenv("ZOVA_INI", QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("zova.ini"))));
    if (!TfrmLogin::OpenSampleBooks())
        qFatal("cannot make the sample books: %s", qPrintable(prompt.last()));
    // the print templates of the build, beside the books
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../rep"));
    QDir().mkpath(AppPath(QStringLiteral("rep")));
    for (const QString& f : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(f), AppPath(QStringLiteral("rep/") + f));

    {
        // Scoped, so the login window is freed before logging in directly as the sample operator.
        TfrmLogin login;
        login.show();
        settle();
        save(login.grab().toImage(), QStringLiteral("login.png"), outDir);
    }
    test::LogInAs(QStringLiteral("张三"));
    LoadSystemParams();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %dx%d", screen.width(), screen.height());
    TfrmMain main;
    // Sized to 1366x768, clipped to the available screen when that is smaller.
    main.setGeometry(QRect(QPoint(0, 0), QSize(1366, 768)).intersected(screen));
    main.show();
    settle();
    save(main.grab().toImage(), QStringLiteral("main.png"), outDir);

    // a new sale with a stock warning, as the clerk meets it
    showPage(main, "销售管理");
    auto* sale = qobject_cast<TfrmDj*>(OpenDocument(main.page(QStringLiteral("销售管理")), QStringLiteral("201")));
    if (!sale)
        qFatal("no sales window");
    settle();
    // The first goods row. The size check below skips the goods line when the goods table is
    // empty.
    const QVariantList goods = Db::main().firstRow(QStringLiteral(
        "select spno,spname,spmodal,spdw from goods order by spno limit 1"));
    typeCode(sale, "buyerno", Db::main().scalar(QStringLiteral("select min(buyerno) from buyer")).toString());
    typeCode(sale, "ckno1", QStringLiteral("01"));
    typeCode(sale, "bmno", Db::main().scalar(QStringLiteral("select min(bmno) from depart")).toString());
    if (goods.size() == 4) {
        sale->document().chooseGoods(0, goods[0].toString(), goods[1].toString(), goods[2].toString(), goods[3].toString());
        // A quantity of 500 on the first line, for the stock warning this picture shows.
        sale->document().setLineValue(0, QStringLiteral("sl"), 500.0);
    }
    sale->refresh();
    settle();
    // The warning is drawn by withMessage over the window picture from the goods row; goods.value
    // gives empty text when there is no row.
    save(withMessage(main.grab().toImage(), QMessageBox::Warning, QStringLiteral("提示"),
                     QStringLiteral("商品：[%1]%2 库存不足！").arg(goods.value(0).toString(), goods.value(1).toString())),
         QStringLiteral("sales-warning.png"), outDir);
    // Answers in advance the save question that closing the changed sale asks: it is not saved.
    prompt.answer(false); // not saved
    sale->close();
    settle();

    // saved documents of every kind, for browsing
    documentShot(main, "采购管理", "101", QStringLiteral("purchase.png"));
    documentShot(main, "销售管理", "201", QStringLiteral("sales.png"));
    documentShot(main, "零售管理", "601", QStringLiteral("retail.png"));
    documentShot(main, "库存管理", "301", QStringLiteral("transfer.png"));
    documentShot(main, "库存管理", "302", QStringLiteral("stocktake.png"));
    windowShot(main, "销售管理", "TfrmDjBuyerJs", QStringLiteral("settlement.png"));
    {
        QWidget* page = showPage(main, "现金银行");
        QWidget* w = OpenDocument(page, QStringLiteral("702"), DocOpenMode::List);
        settle();
        save(main.grab().toImage(), QStringLiteral("cash.png"), outDir);
        if (w)
            w->close();
        settle();
    }

    // the print preview of a saved sale, sized to the screen
    {
        auto* printed = qobject_cast<TfrmDj*>(OpenDocument(main.page(QStringLiteral("销售管理")), QStringLiteral("201"),
                                                          DocOpenMode::Browse, lastDocument("201")));
        showPage(main, "销售管理");
        settle();
        // With the hook cleared, printing opens the real preview dialog.
        print::SetPreviewHook({});
        // Started before the click because the click does not return while the modal preview runs.
        // After 800 ms the timer grabs the active modal widget and closes it, which lets the click
        // return.
        QTimer::singleShot(800, [] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview) {
                qWarning("no preview");
                return;
            }
            qInfo("preview %dx%d", preview->width(), preview->height());
            save(preview->grab().toImage(), QStringLiteral("preview.png"), outDir);
            preview->close();
        });
        if (printed) {
            printed->button(QStringLiteral("打印"))->click();
            settle();
            printed->close();
            settle();
        }
    }

    // the goods dialog proposes the help code
    {
        // Lives only in this block, so it is freed right after its picture is taken.
        TfrmGoodsMdy goodsDialog(TfrmGoodsMdy::Mode::Add, &main);
        goodsDialog.setProposedCode(QStringLiteral("0109001"));
        goodsDialog.show();
        settle();
        auto* name = goodsDialog.findChild<QLineEdit*>(QStringLiteral("edtName"));
        type(name, QStringLiteral("海尔BCD-216冰箱"));
        settle();
        save(goodsDialog.grab().toImage(), QStringLiteral("goods.png"), outDir);
    }

    // the month end and the reports of each group
    windowShot(main, "成本核算", "TfrmCbCalc", QStringLiteral("costcalc.png"));
    modalShot(main, "TfrmEndAcc", "月末结账", QStringLiteral("endacc.png"));
    windowShot(main, "库存管理", "TfrmKcfb", QStringLiteral("report-stock.png"));
    windowShot(main, "库存管理", "TfrmJxcJe", QStringLiteral("report-movement.png"));
    windowShot(main, "采购管理", "TfrmCgSum", QStringLiteral("report-purchase.png"));
    windowShot(main, "销售管理", "TfrmXsDay", QStringLiteral("report-sales.png"));
    windowShot(main, "销售管理", "TfrmBuyerDz", QStringLiteral("report-statement.png"), [](QWidget* w) {
        if (auto* report = qobject_cast<TfrmReport*>(w))
            if (ReportBox* box = report->box(QStringLiteral("buyer"))) {
                // The buyer with the most documents of type 201, so the statement has rows to
                // show.
                const QVariantList buyer = Db::main().firstRow(QStringLiteral(
                    "select buyerno,buyername from djm join buyer using(buyerno) where djtype='201' group by buyerno,buyername order by count(*) desc limit 1"));
                if (buyer.size() == 2)
                    box->choose(buyer[0].toString(), buyer[1].toString());
            }
    });
    windowShot(main, "成本核算", "TfrmCbMlb", QStringLiteral("report-margin.png"));

    // backup, operators and rights
    modalShot(main, "TfrmBackup", "数据备份", QStringLiteral("backup.png"));
    windowShot(main, "系统维护", "TfrmOperatorRole", QStringLiteral("rights.png"));

    // the help window, for checking its look
    main.openHelp();
    settle();
    if (QWidget* help = main.helpWindow()) {
        qInfo("help %dx%d", help->width(), help->height());
        // The help pictures go only to the check folder, so without one they are skipped.
        save(help->grab().toImage(), QStringLiteral("help.png"), checkDir);
        static_cast<TfrmHelp*>(help)->browser()->scrollToAnchor(QStringLiteral("sale"));
        settle();
        save(help->grab().toImage(), QStringLiteral("help-sale.png"), checkDir);
    }
    // Logs every message the scripted prompt recorded during the run.
    for (const ScriptedPrompt::Entry& e : prompt.entries())
        qInfo("message: %s", qPrintable(e.text));
    return 0;
}
