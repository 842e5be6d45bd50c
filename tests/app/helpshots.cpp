// Takes the pictures of the help pages (src/app/help/img) from the real windows on sample books:
//   xvfb-run -s "-screen 0 1366x768x24" build/tests/zova_helpshots src/app/help/img [checks-dir]
// With a second folder it also writes pictures for checking the look (the help window).
#include "app/appwindows.h"
#include "app/frmhelp.h"
#include "app/frmmain.h"
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "documents/frmdj.h"
#include "masterdata/frmgoodsmdy.h"
#include "print/printpreview.h"
#include "ui/codebox.h"
#include "ui/docopeners.h"
#include "ui/messageprompt.h"
#include "ui/skin.h"
#include "ui/formhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

using namespace zova;

namespace {

QString outDir;
QString checkDir;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
}

void save(const QImage& image, const QString& name, const QString& dir)
{
    if (dir.isEmpty())
        return;
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path))
        qWarning("cannot write %s", qPrintable(path));
    else
        qInfo("%s %dx%d", qPrintable(path), image.width(), image.height());
}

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
    QLineEdit* e = static_cast<CodeBox*>(w->box(QString::fromLatin1(column)))->edit();
    type(e, code);
    QTest::keyClick(e, Qt::Key_Return);
}

/// The sample shop of the pictures.
void sampleBooks()
{
    test::OpenFreshBooks(DbEngine::Sqlite);
    test::LogInAs(QStringLiteral("张三"));
    Db& db = Db::main();
    db.exec(QStringLiteral("update params set pvalue='晴鹭家电商行' where pid=18"));
    LoadSystemParams();
    SystemParams.EditAfterSave = 1;
    db.exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,xsprice,hlpcode) values"
                           "('0101001','海尔冰箱','BCD-216','台',2600,'HEBX'),('0101002','美的冰箱','BCD-180','台',1980,'MDBX')"));
    db.exec(QStringLiteral("insert into buyertype(buyertype,typename) values('01','批发')"));
    db.exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje) values('010001','华联商场','01',0,50000,100000)"));
    db.exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    db.exec(QStringLiteral("insert into depart(bmno,bmname) values('01','批发部')"));
    db.exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','0101001',10)"));
}

/// Lays a picture of a message box over a window's picture, as the clerk sees both.
QImage withMessage(QImage window, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: zova_helpshots OUTDIR [CHECKDIR]");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    checkDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    LoadChineseTranslations();
    ApplySkin(app);
    KeepWindowsOnScreen(&app);
    ScriptedPrompt prompt;
    Prompt::install(&prompt);
    RegisterAllWindows();
    sampleBooks();
    // the print templates of the build, beside the sample books
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../rep"));
    QDir().mkpath(AppPath(QStringLiteral("rep")));
    for (const QString& f : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(f), AppPath(QStringLiteral("rep/") + f));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %dx%d", screen.width(), screen.height());
    TfrmMain main;
    main.setGeometry(QRect(QPoint(0, 0), QSize(1366, 768)).intersected(screen));
    main.show();
    settle();
    save(main.grab().toImage(), QStringLiteral("main.png"), outDir);

    // a sale with a stock warning, saved
    main.tabs()->setCurrentWidget(main.page(QStringLiteral("销售管理")));
    auto* sale = qobject_cast<TfrmDj*>(OpenDocument(main.page(QStringLiteral("销售管理")), QStringLiteral("201")));
    if (!sale)
        qFatal("no sales window");
    settle();
    typeCode(sale, "buyerno", QStringLiteral("010001"));
    typeCode(sale, "ckno1", QStringLiteral("01"));
    typeCode(sale, "bmno", QStringLiteral("01"));
    sale->document().chooseGoods(0, QStringLiteral("0101001"), QStringLiteral("海尔冰箱"), QStringLiteral("BCD-216"), QStringLiteral("台"));
    sale->document().setLineValue(0, QStringLiteral("sl"), 2.0);
    sale->document().appendLine();
    sale->document().chooseGoods(1, QStringLiteral("0101002"), QStringLiteral("美的冰箱"), QStringLiteral("BCD-180"), QStringLiteral("台"));
    sale->document().setLineValue(1, QStringLiteral("sl"), 3.0);
    sale->refresh();
    settle();
    save(main.grab().toImage(), QStringLiteral("sales-typing.png"), checkDir);
    sale->button(QStringLiteral("保存"))->click();
    settle();
    const QImage saved = main.grab().toImage();
    save(withMessage(saved, QMessageBox::Warning, QStringLiteral("错误"), QStringLiteral("商品：[0101002]美的冰箱 库存不足！")),
         QStringLiteral("sales.png"), outDir);
    save(saved, QStringLiteral("sales-saved.png"), checkDir);

    // the print preview, sized to the screen
    print::SetPreviewHook({});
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
    sale->button(QStringLiteral("打印"))->click();
    settle();

    // the goods dialog proposes the help code
    {
        TfrmGoodsMdy goods(TfrmGoodsMdy::Mode::Add, &main);
        goods.setProposedCode(QStringLiteral("0101003"));
        goods.show();
        settle();
        auto* name = goods.findChild<QLineEdit*>(QStringLiteral("edtName"));
        type(name, QStringLiteral("海尔BCD-216冰箱"));
        settle();
        save(goods.grab().toImage(), QStringLiteral("goods.png"), outDir);
    }

    // the help window, for checking its look
    main.openHelp();
    settle();
    if (QWidget* help = main.helpWindow()) {
        qInfo("help %dx%d", help->width(), help->height());
        save(help->grab().toImage(), QStringLiteral("help.png"), checkDir);
        static_cast<TfrmHelp*>(help)->browser()->scrollToAnchor(QStringLiteral("sale"));
        settle();
        save(help->grab().toImage(), QStringLiteral("help-sale.png"), checkDir);
    }
    for (const ScriptedPrompt::Entry& e : prompt.entries())
        qInfo("message: %s", qPrintable(e.text));
    return 0;
}
