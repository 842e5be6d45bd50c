/*
 * Drives the parameter window TfrmParams through its widgets and checks what each action leaves in
 * the params table, in SystemParams, in the ini file and in the prompt log. Each test opens books,
 * logs in and loads SystemParams before building the window, and a window built by open() after a
 * save must show the stored values. The prompt fixture is started before and finished after every
 * test, and its scripted answers and file choices are queued before the click that asks for them.
 * The file-local helpers read one parameter row straight from the database, type text as committed
 * input and find named children, aborting the run when one is missing.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "common/promptfixture.h"
#include "data/params.h"
#include "maintenance/frmparams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace zova;

namespace {

// A missing row yields the marker text (无此行) instead of an empty string, so a test can tell an
// absent row from a stored empty value, as the blank business name and the deleted row below need.
QString param(int pid)
{
    Query q = db().query(QStringLiteral("select pvalue from params where pid=:p"), {{"p", pid}});
    return q.eof() ? QStringLiteral("(无此行)") : q.str(0);
}

// Clears the box, then commits the text through an input method event rather than key clicks, so
// Chinese characters arrive as one typed string; an empty text just leaves the box cleared.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    e->del();
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(e, &ev);
}

// Finds the child by type and object name anywhere below the widget; a missing or differently
// typed child stops the whole run with qFatal, naming the control, instead of failing a single
// check.
template <typename W>
W* child(QWidget* w, const QString& name)
{
    W* c = w->findChild<W*>(name);
    if (!c)
        qFatal("no child %s", qPrintable(name));
    return c;
}

// Switches are named after their pid, e.g. pid 7 gives chkParam7.
QString chk(int pid) { return QStringLiteral("chkParam%1").arg(pid); }

} // namespace

class TestParams : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;
    // Assigning a new window in open() builds the new one first and then destroys the previous
    // one; cleanup() drops the last one.
    std::unique_ptr<TfrmParams> win;

    /// A new window, as the navigator opens one (the program is not restarted in between).
    void open()
    {
        win = std::make_unique<TfrmParams>();
        win->show();
    }
    // A real mouse click, so the button's clicked handling runs as it does for an operator.
    void clickSave() { QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnSave")), Qt::LeftButton); }

private slots:
    void init()
    {
        prompt.start();
    }
    void cleanup()
    {
        // The window is destroyed while the prompt fixture is still started, before finish().
        win.reset();
        prompt.finish();
    }

    // The rows come from test::AddEngineRows, so saveAndReload runs once for each row it adds.
    void saveAndReload_data() { test::AddEngineRows(); }
    /// Every control is saved in its parameter, SystemParams follows at once (except the retail
    /// stock check), and a window opened afterwards shows what was saved. Two rounds: all on,
    /// then all off, so that no switch can pass by keeping its old value.
    void saveAndReload()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams());
        open();
        // Fresh-book state: first tab, the stored name, the discount shown with two decimals, cost
        // method 0 and EditAfterSave ticked; both rounds below move each of these away.
        QCOMPARE(child<QTabWidget>(win.get(), QStringLiteral("pgcMain"))->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(win.get(), QStringLiteral("edtName"))->text(), QStringLiteral("晴鹭家电"));
        QCOMPARE(child<QDoubleSpinBox>(win.get(), QStringLiteral("edtDiscount"))->text(), QStringLiteral("100.00"));
        QVERIFY(child<QRadioButton>(win.get(), QStringLiteral("rbCostMethod0"))->isChecked());
        QVERIFY(child<QCheckBox>(win.get(), chk(ParamId::EditAfterSave))->isChecked());

        // RetailStockCheck is stored like the others, but SystemParams keeps 0 for it (checked
        // below).
        const QList<int> switches{ParamId::EditAfterSave, ParamId::ListPriceFloor, ParamId::RetailStockCheck,
                                  ParamId::VerifyReceipts, ParamId::CancelDelivery, ParamId::CancelInstall};
        // The on round sets every switch to 1, cost method 2, a name with an apostrophe and
        // discount 12.5; the off round sets 0, cost method 1, an empty name and 30, so each value
        // differs from the fresh books and from the previous round.
        for (bool on : {true, false}) {
            const QString v = on ? QStringLiteral("1") : QStringLiteral("0");
            child<QCheckBox>(win.get(), QStringLiteral("chkSiteLimit"))->setChecked(on);
            child<QCheckBox>(win.get(), QStringLiteral("chkCostAtDiscount"))->setChecked(on);
            for (int pid : switches)
                child<QCheckBox>(win.get(), chk(pid))->setChecked(on);
            child<QRadioButton>(win.get(), on ? QStringLiteral("rbCostMethod2") : QStringLiteral("rbCostMethod1"))->setChecked(true);
            // In the off round an empty name is typed, and the row is expected to hold an empty
            // string, not to vanish.
            typeInto(child<QLineEdit>(win.get(), QStringLiteral("edtName")), on ? QStringLiteral("东风's 家电") : QString());
            auto* discount = child<QDoubleSpinBox>(win.get(), QStringLiteral("edtDiscount"));
            discount->setValue(on ? 12.5 : 30);
            // Cleared so the comparison below sees only the prompts raised by this save.
            prompt->clear();
            clickSave();
            QCOMPARE(prompt->texts(), QStringList{QStringLiteral("参数已保存")});
            QCOMPARE(prompt->entries().first().caption, QStringLiteral("提示"));

            // Values are stored as plain text: 12.5 stays "12.5" and 30 becomes "30", not the
            // "30.00" the spin box shows.
            QCOMPARE(param(ParamId::SiteLimit), v);
            QCOMPARE(param(ParamId::CostAtDiscount), v);
            for (int pid : switches)
                QCOMPARE(param(pid), v);
            QCOMPARE(param(ParamId::CostMethod), on ? QStringLiteral("2") : QStringLiteral("1"));
            QCOMPARE(param(ParamId::BusinessName), on ? QStringLiteral("东风's 家电") : QString());
            QCOMPARE(param(ParamId::MaxDiscount), on ? QStringLiteral("12.5") : QStringLiteral("30"));
            // SystemParams follows the save without another LoadSystemParams call.
            QCOMPARE(SystemParams.SiteLimit, on ? 1 : 0);
            QCOMPARE(SystemParams.CostMethod, on ? 2 : 1);
            QCOMPARE(SystemParams.EditAfterSave, on ? 1 : 0);
            QCOMPARE(SystemParams.VerifyReceipts, on ? 1 : 0);
            QCOMPARE(SystemParams.MaxDiscount, on ? 12.5 : 30.0);
            QCOMPARE(SystemParams.RetailStockCheck, 0); // takes effect at the next start

            // a window opened now shows every switch as saved
            open();
            QCOMPARE(child<QCheckBox>(win.get(), QStringLiteral("chkSiteLimit"))->isChecked(), on);
            QCOMPARE(child<QCheckBox>(win.get(), QStringLiteral("chkCostAtDiscount"))->isChecked(), on);
            for (int pid : switches)
                QCOMPARE(child<QCheckBox>(win.get(), chk(pid))->isChecked(), on);
            QCOMPARE(child<QRadioButton>(win.get(), QStringLiteral("rbCostMethod2"))->isChecked(), on);
            QCOMPARE(child<QLineEdit>(win.get(), QStringLiteral("edtName"))->text(), on ? QStringLiteral("东风's 家电") : QString());
        }
        // One log line per successful save, so the two rounds give exactly 2.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from xlog where mm='设置了系统参数'")).toInt(), 2);
    }

    /// An emptied discount box stores 0; a missing parameter row shows its switch clear and is
    /// not created by saving.
    void emptyDiscountAndMissingRow()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        // Row 35 is set to 1 and row 34 deleted before loading; the checks below read them through
        // ParamId::CancelInstall and ParamId::CancelDelivery, so the window must show the deleted
        // one clear and the set one ticked.
        db().exec(QStringLiteral("update params set pvalue='1' where pid=35"));
        db().exec(QStringLiteral("delete from params where pid=34"));
        QVERIFY(LoadSystemParams());
        open();
        QVERIFY(!child<QCheckBox>(win.get(), chk(ParamId::CancelDelivery))->isChecked());
        QVERIFY(child<QCheckBox>(win.get(), chk(ParamId::CancelInstall))->isChecked());
        // The switch of the missing row is ticked, yet saving must not insert a row for it.
        child<QCheckBox>(win.get(), chk(ParamId::CancelDelivery))->setChecked(true);
        auto* discount = child<QDoubleSpinBox>(win.get(), QStringLiteral("edtDiscount"));
        // setValue cannot leave the spin box blank, so the whole text is selected and removed with
        // a real Delete key; cleanText confirms the box is empty.
        discount->setFocus();
        discount->selectAll();
        QTest::keyClick(discount, Qt::Key_Delete);
        QCOMPARE(discount->cleanText(), QString());
        clickSave();
        QCOMPARE(prompt->last(), QStringLiteral("参数已保存"));
        // The blank box is saved as "0", and SystemParams follows with 0.0.
        QCOMPARE(param(ParamId::MaxDiscount), QStringLiteral("0"));
        QCOMPARE(SystemParams.MaxDiscount, 0.0);
        QCOMPARE(param(ParamId::CancelDelivery), QStringLiteral("(无此行)"));
        QCOMPARE(param(ParamId::CancelInstall), QStringLiteral("1"));
    }

    /// The picture: chosen, previewed, saved into zova.ini; cleared at once after a Yes; a file
    /// that is no picture shows its loading error and an empty preview.
    void picture()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams());
        // An 8 x 6 BMP written next to the program is a valid picture; its non-ASCII path must
        // come back unchanged from the ini file.
        const QString bmp = QDir(AppDir()).filePath(QStringLiteral("背景.bmp"));
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(bmp, "BMP"));
        open();
        prompt->answerFile(bmp);
        QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnPicture")), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(win.get(), QStringLiteral("edtPicture"))->text(), bmp);
        QVERIFY(!child<QLabel>(win.get(), QStringLiteral("imgPreview"))->pixmap().isNull());
        // Choosing only fills the edit and the preview; the key System/Picture stays empty until
        // Save.
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("Picture"), QString()), QString()); // not before saving
        clickSave();
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("Picture"), QString()), bmp);

        open(); // shown again on opening
        QVERIFY(!child<QLabel>(win.get(), QStringLiteral("imgPreview"))->pixmap().isNull());
        // No keeps the picture in the ini; Yes then clears the ini, the preview and the edit at
        // once, with no save.
        prompt->answer(false);
        QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnClear")), Qt::LeftButton);
        QCOMPARE(prompt->last(), QStringLiteral("确认要清除背景吗？"));
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("Picture"), QString()), bmp);
        prompt->answer(true);
        QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnClear")), Qt::LeftButton);
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("Picture"), QString()), QString());
        QVERIFY(child<QLabel>(win.get(), QStringLiteral("imgPreview"))->pixmap().isNull());
        QVERIFY(child<QLineEdit>(win.get(), QStringLiteral("edtPicture"))->text().isEmpty());

        // A file with a .bmp name but text content: choosing it must raise exactly one Error
        // prompt and leave the preview empty.
        const QString junk = QDir(AppDir()).filePath(QStringLiteral("坏图.bmp"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        prompt->answerFile(junk);
        prompt->clear();
        QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnPicture")), Qt::LeftButton);
        QCOMPARE(prompt->entries().size(), 1);
        QCOMPARE(prompt->entries().first().kind, Prompt::Kind::Error);
        QVERIFY(child<QLabel>(win.get(), QStringLiteral("imgPreview"))->pixmap().isNull());
    }

    /// A save that fails half-way leaves nothing behind: not in params, not in SystemParams, not
    /// in zova.ini, and no log line.
    void failedSaveChangesNothing()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams());
        open();
        // A path that does not exist is chosen, so the ini would get a value if the save went that
        // far; the final check shows it stays empty.
        prompt->answerFile(QStringLiteral("/nowhere/x.bmp"));
        QTest::mouseClick(child<QPushButton>(win.get(), QStringLiteral("btnPicture")), Qt::LeftButton);
        child<QCheckBox>(win.get(), QStringLiteral("chkSiteLimit"))->setChecked(true);
        child<QCheckBox>(win.get(), chk(ParamId::VerifyReceipts))->setChecked(true);
        child<QRadioButton>(win.get(), QStringLiteral("rbCostMethod2"))->setChecked(true);
        // With xlog gone, the log insert fails after the parameter updates have run, so the checks
        // below show that those updates are undone as well.
        db().exec(QStringLiteral("drop table xlog")); // the log line at the end fails
        prompt->clear();
        clickSave();
        // Exactly one prompt, captioned 错误, and every changed value keeps its fresh-book 0.
        QCOMPARE(prompt->entries().size(), 1);
        QCOMPARE(prompt->entries().first().caption, QStringLiteral("错误"));
        QCOMPARE(param(ParamId::SiteLimit), QStringLiteral("0"));
        QCOMPARE(param(ParamId::VerifyReceipts), QStringLiteral("0"));
        QCOMPARE(param(ParamId::CostMethod), QStringLiteral("0"));
        QCOMPARE(SystemParams.SiteLimit, 0);
        QCOMPARE(SystemParams.CostMethod, 0);
        QCOMPARE(SystemParams.VerifyReceipts, 0);
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("Picture"), QString()), QString());
        // No transaction may be left open after the failure.
        QVERIFY(!db().inTransaction());
    }
};

// QTEST_MAIN rather than the GUI-less form, because the tests build widgets and send input events
// to them.
QTEST_MAIN(TestParams)
#include "tst_params.moc"
