/*
 * Drives the login dialog through real key and input-method events against fresh SQLite books that
 * hold one extra site and one operator with a hashed password. After each action it checks the
 * dialog's result, the global LoginState, the prompts recorded by the fixture and the rows written
 * to xlog. init resets LoginState and starts prompt capture before it creates and activates a new
 * dialog, and cleanup deletes that dialog before it finishes the fixture. The last test builds the
 * main window directly to check its status bar and the question asked on closing.
 */
#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "common/promptfixture.h"
#include "data/password.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace zova;

namespace {
/// Types like a clerk: Chinese text arrives as an input-method commit.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    // An input-method commit inserts the whole string at once, as a Chinese input method would,
    // which per-key events could not produce for these characters.
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(e, &ev);
}

// Counts log rows whose mm column equals the given text, bound as a parameter; tests compare the
// count to see whether entering or leaving the system was recorded.
qint64 logLines(const QString& mm)
{
    return db().scalar(QStringLiteral("select count(*) from xlog where mm=:mm"), {{"mm", mm}}).toLongLong();
}
} // namespace

class TestLogin : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;
    TfrmLogin* win = nullptr;

    // Children are found by object name, so these tests depend on the form's widget names rather
    // than on its layout.
    QLineEdit* box(const char* name) { return win->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return win->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Clears the code box first so an earlier code does not run into the new one, then presses
    // Enter, which runs the lookup that either fills edtName or shows the not-found error.
    void enterCode(const QString& code)
    {
        box("edtCode")->clear();
        typeInto(box("edtCode"), code);
        QTest::keyClick(box("edtCode"), Qt::Key_Return); // Enter moves on and looks the operator up
    }

private slots:
    void init()
    {
        // New books for every test keep operators inserted by one test out of the next; the fresh
        // books already hold operator 001 with an empty password, which defaultOperatorLogsIn
        // relies on.
        test::OpenFreshBooks(DbEngine::Sqlite);
        // LoginState is shared session state, so values from an earlier successful login could
        // otherwise satisfy the later comparisons.
        LoginState = LoginStateData{};
        prompt.start();
        db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','东门店')"));
        // Operator 007 belongs to site 002, inserted just above, because an operator whose site is
        // missing is not found (see operatorWithoutSiteIsNotFound).
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('007','王五','操作员','002',:p)"),
                  {{"p", HashPassword(QStringLiteral("秘密1"))}});
        win = new TfrmLogin;
        win->show();
        win->activateWindow();
        // Key clicks and focus checks behave as they do in use only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(win));
    }
    void cleanup()
    {
        delete win;
        prompt.finish();
    }

    void layoutAndHint()
    {
        QVERIFY(win->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(win->windowTitle(), QStringLiteral("系统登陆"));
        QCOMPARE(box("edtCode")->maxLength(), 50);
        QCOMPARE(box("edtPwd")->maxLength(), 18);
        QCOMPARE(box("edtPwd")->echoMode(), QLineEdit::Password);
        QVERIFY(box("edtName")->isReadOnly());
        QCOMPARE(button("btnOk")->text(), QStringLiteral("登 录"));
        QCOMPARE(win->findChild<QLabel*>(QStringLiteral("lblHint"))->text(), QStringLiteral("默认编码 001，密码空"));
    }

    void defaultOperatorLogsIn()
    {
        enterCode(QStringLiteral("001"));
        // The name box shows the site name and the operator name joined by a slash.
        QCOMPARE(box("edtName")->text(), QStringLiteral("总店/chief"));
        QVERIFY(box("edtPwd")->hasFocus());
        QTest::keyClick(box("edtPwd"), Qt::Key_Return); // Enter in the password box logs in
        QCOMPARE(win->result(), int(QDialog::Accepted));
        // A successful login raises no prompt at all.
        QVERIFY(prompt->entries().isEmpty());
        QCOMPARE(LoginState.OperCode, QStringLiteral("001"));
        QCOMPARE(LoginState.OperName, QStringLiteral("chief"));
        QCOMPARE(LoginState.OperLevel, QStringLiteral("管理员"));
        QCOMPARE(LoginState.SiteNo, QStringLiteral("001"));
        // Exactly one entry row is logged.
        QCOMPARE(logLines(QStringLiteral("进入系统")), 1LL);
    }

    // empty books offer the sample business and say how to begin; books with goods do not
    void sampleOfferedOnEmptyBooks()
    {
        // The fresh books have no goods, so the sample button and the getting-started text are
        // shown.
        QVERIFY(button("btnSample")->isVisible());
        QCOMPARE(button("btnSample")->text(), QStringLiteral("打开示例账套"));
        QVERIFY(win->findChild<QLabel*>(QStringLiteral("lblEmpty"))->text().contains(QStringLiteral("期初余额")));
        db().exec(QStringLiteral("insert into goods(spno,spname) values('01','冰箱')"));
        // The check is made on a newly created dialog after a goods row exists, not on the one
        // already showing.
        TfrmLogin other;
        other.show();
        QVERIFY(!other.findChild<QPushButton*>(QStringLiteral("btnSample"))->isVisible());
    }

    void byNameWithWrongThenRightPassword()
    {
        // Lookup also works by operator name instead of code.
        enterCode(QStringLiteral("王五"));
        QCOMPARE(box("edtName")->text(), QStringLiteral("东门店/王五"));
        typeInto(box("edtPwd"), QStringLiteral("错的"));
        button("btnOk")->click();
        // A wrong password keeps the dialog open and logs nothing.
        QCOMPARE(prompt->last(), QStringLiteral("密码不正确"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
        QVERIFY(win->isVisible());
        QCOMPARE(logLines(QStringLiteral("进入系统")), 0LL);
        box("edtPwd")->clear();
        typeInto(box("edtPwd"), QStringLiteral("秘密1"));
        button("btnOk")->click(); // no new lookup needed
        QCOMPARE(win->result(), int(QDialog::Accepted));
        QCOMPARE(LoginState.OperCode, QStringLiteral("王五")); // the name, as typed
        QCOMPARE(LoginState.SiteName, QStringLiteral("东门店"));
    }

    void unknownCodeIsRefused()
    {
        // A code containing quotes is matched as plain text, so it finds no operator.
        enterCode(QStringLiteral("x' or '1'='1"));
        QCOMPARE(prompt->last(), QStringLiteral("编码或姓名不存在！"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("错误"));
        // After a failed lookup both boxes are emptied and focus goes back to the code box.
        QCOMPARE(box("edtCode")->text(), QString());
        QCOMPARE(box("edtName")->text(), QString());
        QVERIFY(box("edtCode")->hasFocus());
        // With no operator looked up, OK asks for a code instead of trying to log in.
        button("btnOk")->click();
        QCOMPARE(prompt->last(), QStringLiteral("请输入操作员编码"));
        QVERIFY(win->isVisible());
    }

    void clearedCodeKeepsTheOperator()
    {
        // Once operator 001 has been looked up, clearing the code box does not drop them; OK still
        // logs in with the empty default password.
        enterCode(QStringLiteral("001"));
        box("edtCode")->clear();
        box("edtPwd")->setFocus();
        button("btnOk")->click();
        QCOMPARE(win->result(), int(QDialog::Accepted));
        QCOMPARE(LoginState.OperName, QStringLiteral("chief"));
    }

    void operatorWithoutSiteIsNotFound()
    {
        // Site 404 is not in sites, so the lookup fails just as it does for an unknown code.
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('009','孤儿','操作员','404','')"));
        enterCode(QStringLiteral("009"));
        QCOMPARE(prompt->last(), QStringLiteral("编码或姓名不存在！"));
    }

    void plainPasswordIsReplacedByItsHash()
    {
        // This operator's password is stored as plain text.
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('003','老李','操作员','001','abc')"));
        enterCode(QStringLiteral("003"));
        typeInto(box("edtPwd"), QStringLiteral("ABC"));
        button("btnOk")->click();
        QCOMPARE(prompt->last(), QStringLiteral("密码不正确")); // exact, case-sensitive
        box("edtPwd")->clear();
        typeInto(box("edtPwd"), QStringLiteral("abc"));
        button("btnOk")->click();
        QCOMPARE(win->result(), int(QDialog::Accepted));
        // After the plain-text match succeeds, the stored value is rewritten as a hash that still
        // matches the same password.
        const QString stored = db().scalar(QStringLiteral("select pwd from operator where operno='003'")).toString();
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(PasswordMatches(stored, QStringLiteral("abc")));
    }

    void escapeCancels()
    {
        // Escape rejects the dialog, hides it and logs nothing.
        QTest::keyClick(win, Qt::Key_Escape);
        QCOMPARE(win->result(), int(QDialog::Rejected));
        QVERIFY(!win->isVisible());
        QCOMPARE(logLines(QStringLiteral("进入系统")), 0LL);
    }

    void mainWindowFrameAndClosing()
    {
        test::LogInAs(QStringLiteral("chief"));
        // SiteName is set explicitly because the status bar check expects it.
        LoginState.SiteName = QStringLiteral("总店");
        TfrmMain main;
        QCOMPARE(main.windowTitle(), QStringLiteral("晴鹭@家电进销存软件（V8.1）"));
        QStringList panels;
        // Panel texts are collected without regard to order, so only their presence is checked.
        for (QLabel* l : main.statusBar()->findChildren<QLabel*>())
            panels << l->text();
        QVERIFY(panels.contains(QStringLiteral("站点：总店")));
        QVERIFY(panels.contains(QStringLiteral("操作员：chief")));
        QVERIFY(panels.contains(QStringLiteral("使用单位：晴鹭家电")));
        QVERIFY(panels.contains(QStringLiteral("业务日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        main.show();
        // The fixture answers the next question with no, so close is refused and no exit row is
        // written; answering yes afterwards closes the window and writes one.
        prompt->answer(false);
        QVERIFY(!main.close());
        QCOMPARE(prompt->last(), QStringLiteral("确认要退出吗？"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("询问"));
        QCOMPARE(logLines(QStringLiteral("退出系统")), 0LL);
        prompt->answer(true);
        QVERIFY(main.close());
        QCOMPARE(logLines(QStringLiteral("退出系统")), 1LL);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
