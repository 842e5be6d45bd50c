/*
 * Exercises operator maintenance end to end: the Operators rules for creating, deleting and
 * re-passwording operators, the PermissionModel that writes grants, the operator windows, the
 * customer link, the navigator that follows the grants, and the command-line operator commands.
 * Each test builds its data with twoSites on top of fresh books, logs in through test::LogInAs,
 * and then checks the returned refusal text, the table rows and the xlog message together. Every
 * user prompt goes to the scripted prompt installed in init, so tests script yes/no answers and
 * read back the last message shown.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "data/password.h"
#include "maintenance/frmoperator.h"
#include "maintenance/frmoperatoradd.h"
#include "maintenance/frmoperatorpwd.h"
#include "maintenance/frmoperatorrole.h"
#include "maintenance/maintenancewindows.h"
#include "maintenance/operators.h"
#include "maintenance/permissions.h"
#include "ui/datagrid.h"
#include "base/navigator.h"
#include "masterdata/masterdatawindows.h"
#include "ui/treepicker.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QProcessEnvironment>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace zova;

namespace {
// Writes the operator row directly, bypassing Operators::Create and its checks. The password
// always goes through HashPassword, so fixture rows hold the same kind of value the tests later
// check with IsPasswordHash and PasswordMatches.
void addOperator(const QString& code, const QString& name, const QString& level, const QString& site, const QString& pwd = {})
{
    db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values(:c,:n,:l,:s,:p)"),
              {{"c", code}, {"n", name}, {"l", level}, {"s", site}, {"p", HashPassword(pwd)}});
}

// Later tests depend on these codes and sites. 102/小张 is the clerk of site 002 that gets deleted,
// re-passworded and granted rights, and 103/小李 is the only clerk at 001. The tests also expect
// chief to already exist as operator 001.
void twoSites()
{
    db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','东门店')"));
    addOperator(QStringLiteral("101"), QStringLiteral("店长"), QStringLiteral("管理员"), QStringLiteral("002"));
    addOperator(QStringLiteral("102"), QStringLiteral("小张"), QStringLiteral("操作员"), QStringLiteral("002"));
    addOperator(QStringLiteral("103"), QStringLiteral("小李"), QStringLiteral("操作员"), QStringLiteral("001"));
}
// Reads the display text of one grid cell; the tests use column 0 for the code, 1 for the name and
// 4 for the linked buyer name.
QString cell(DataGrid* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }
} // namespace

// Data-driven slots run once per row of their _data function, and init/cleanup wrap every one of
// those runs.
class TestOperators : public QObject {
    Q_OBJECT

    ScriptedPrompt prompt;

private slots:
    // Clearing on each run keeps prompt.last() and the scripted answers from leaking from one test
    // row into the next.
    void init() { Prompt::install(&prompt); prompt.clear(); }
    void cleanup() { Prompt::install(nullptr); }

    // The engine column comes first and is filled by the row lambda for every case; createRules
    // never fetches it itself.
    void createRules_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("pwd2");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("refusal");
        // Every case is repeated per engine from test::Engines; any engine other than Sqlite is
        // labelled "postgres" in the row name.
        for (DbEngine e : test::Engines()) {
            const char* en = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            // Returning the QTestData reference lets each case stream the rest in column order:
            // creator, code, name, pwd, pwd2, level, refusal. An empty refusal means the creation
            // must succeed.
            auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", en, what) << int(e); };
            row("chief makes a manager") << "chief" << "201" << "新经理" << "pw" << "pw" << "管理员" << "";
            row("manager makes a clerk") << "店长" << "201" << "新人" << "" << "" << "操作员" << "";
            row("manager makes no manager") << "店长" << "201" << "新经理" << "" << "" << "管理员" << "只有 chief 可以创建管理员";
            // Same level as chief (see creatorLevel below), so this refusal can only come from the
            // name differing in case.
            row("Chief is not chief") << "Chief" << "201" << "新经理" << "" << "" << "管理员" << "只有 chief 可以创建管理员";
            row("clerk makes nobody") << "小张" << "201" << "新人" << "" << "" << "操作员" << "无此功能权限";
            row("empty name") << "chief" << "201" << "" << "" << "" << "操作员" << "请输入操作员名称";
            row("passwords differ") << "chief" << "201" << "新人" << "a" << "b" << "操作员" << "两次输入的密码不一致";
            // Code 102 is already taken by 小张 from twoSites.
            row("code taken") << "chief" << "102" << "新人" << "" << "" << "操作员" << "编码已存在！";
            row("name taken") << "chief" << "201" << "小张" << "" << "" << "操作员" << "名称已存在！";
            // Name uniqueness ignores case: CHIEF collides with the existing chief.
            row("name taken in other case") << "chief" << "201" << "CHIEF" << "" << "" << "操作员" << "名称已存在！";
        }
    }
    void createRules()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, creator);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, pwd);
        QFETCH(QString, pwd2);
        QFETCH(QString, level);
        QFETCH(QString, refusal);
        twoSites();
        // Only 小张 logs in as a clerk; every other creator, including Chief, logs in at manager
        // level.
        const QString creatorLevel = creator == QStringLiteral("小张") ? QStringLiteral("操作员") : QStringLiteral("管理员");
        test::LogInAs(creator, creatorLevel, QStringLiteral("002"));
        const qint64 before = test::Count(QStringLiteral("select count(*) from operator"));
        // Create returns the refusal text, or an empty string on success.
        QCOMPARE(Operators::Create({code, name, pwd, pwd2, level, QStringLiteral("002")}), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(test::Count(QStringLiteral("select count(*) from operator")), before);
            // A refusal must leave no trace: neither a new operator row nor an xlog entry.
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 0LL);
            return;
        }
        // The row is checked by code, then its level, its site and its password, which must be
        // stored hashed yet match the plain text given.
        Query q = db().query(QStringLiteral("select * from operator where operno=:c"), {{"c", code}});
        QCOMPARE(q.str("operlevel"), level);
        QCOMPARE(q.str("siteno"), QStringLiteral("002"));
        QVERIFY(IsPasswordHash(q.str("pwd")));
        QVERIFY(PasswordMatches(q.str("pwd"), pwd));
        // For the first case the expected message is 新增操作员[201]新经理: code in brackets, then the
        // name.
        QCOMPARE(db().scalar(QStringLiteral("select mm from xlog")).toString(), QStringLiteral("新增操作员[") + code + u']' + name);
    }

    void deleteTakesGrantsAlong_data() { test::AddEngineRows(); }
    // Grants in rolelist and rolelist2 are keyed by opername, not operno, so this test checks that
    // deleting an operator also removes his grants.
    void deleteTakesGrantsAlong()
    {
        ZOVA_OPEN_BOOKS();
        twoSites();
        test::LogInAs(QStringLiteral("chief"));
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('小张',1201)"));
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('小张',1101,11)"));
        bool deleted = false;
        // A declined confirmation is not an error: Delete returns an empty string but leaves
        // deleted false and the row in place.
        prompt.answer(false);
        QCOMPARE(Operators::Delete(QStringLiteral("102"), &deleted), QString());
        QVERIFY(!deleted);
        QCOMPARE(prompt.last(), QStringLiteral("确认要删除该操作员吗？"));
        prompt.answer(true);
        QCOMPARE(Operators::Delete(QStringLiteral("102"), &deleted), QString());
        QVERIFY(deleted);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from operator where operno='102'")), 0LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张'")), 0LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist2 where opername='小张'")), 0LL);
        QCOMPARE(db().scalar(QStringLiteral("select mm from xlog")).toString(), QStringLiteral("删除操作员[102]小张"));
        // a new operator of that name starts without the old grants
        QCOMPARE(Operators::Create({"104", "小张", "", "", "操作员", "002"}), QString());
        test::LogInAs(QStringLiteral("小张"), QStringLiteral("操作员"));
        PermissionModel m;
        m.open(QStringLiteral("小张"));
        for (const auto& it : m.entries())
            QVERIFY(!it.checked);
        // only the exact name chief is protected
        test::LogInAs(QStringLiteral("chief"));
        // Operator 001 (chief) is refused with a message, and no confirmation is needed to get
        // that refusal.
        QCOMPARE(Operators::Delete(QStringLiteral("001"), &deleted), QStringLiteral("此操作员不能被删除！"));
        // Chief in another case is an ordinary operator and is deleted after the usual
        // confirmation.
        addOperator(QStringLiteral("105"), QStringLiteral("Chief"), QStringLiteral("管理员"), QStringLiteral("001"));
        prompt.answer(true);
        QCOMPARE(Operators::Delete(QStringLiteral("105"), &deleted), QString());
        QVERIFY(deleted);
    }

    void passwordChange_data() { test::AddEngineRows(); }
    // 小张 starts with the empty password from twoSites.
    void passwordChange()
    {
        ZOVA_OPEN_BOOKS();
        twoSites();
        test::LogInAs(QStringLiteral("小张"), QStringLiteral("操作员"), QStringLiteral("002"));
        // The old password is checked first: here the new passwords match, yet the call is still
        // refused.
        QCOMPARE(Operators::ChangeOwnPassword(QStringLiteral("x"), QStringLiteral("n"), QStringLiteral("n")), QStringLiteral("输入的旧密码不正确"));
        // The old password is right but the two new ones differ; neither refusal may write xlog,
        // as checked just after.
        QCOMPARE(Operators::ChangeOwnPassword(QString(), QStringLiteral("n"), QStringLiteral("m")), QStringLiteral("两次输入的密码不一致"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 0LL);
        QCOMPARE(Operators::ChangeOwnPassword(QString(), QStringLiteral("新密码"), QStringLiteral("新密码")), QString());
        const QString stored = db().scalar(QStringLiteral("select pwd from operator where operno='102'")).toString();
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(PasswordMatches(stored, QStringLiteral("新密码")));
        QCOMPARE(db().scalar(QStringLiteral("select mm from xlog")).toString(), QStringLiteral("修改了密码"));
        // back to an empty password
        QCOMPARE(Operators::ChangeOwnPassword(QStringLiteral("新密码"), QString(), QString()), QString());
        QVERIFY(PasswordMatches(db().scalar(QStringLiteral("select pwd from operator where operno='102'")).toString(), QString()));
    }

    void permissionsWriteDifferences_data() { test::AddEngineRows(); }
    // save writes only the differences between the loaded and the edited state, and leaves grants
    // of hidden entries alone.
    void permissionsWriteDifferences()
    {
        ZOVA_OPEN_BOOKS();
        twoSites();
        // flag=1 hides role 1001 from the model while the grant given to 小张 below stays in
        // rolelist.
        db().exec(QStringLiteral("update roles set flag=1 where roleid=1001")); // a hidden entry
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('小张',1001)"));
        db().exec(QStringLiteral("insert into rolelist(opername,roleid) values('小张',1201)"));
        test::LogInAs(QStringLiteral("店长"), QStringLiteral("管理员"), QStringLiteral("002"));
        PermissionModel m;
        // A manager of site 002 sees only clerks of his own site: not himself, and not 小李 of site
        // 001.
        QCOMPARE(m.OperatorNames(), QStringList{QStringLiteral("小张")}); // own site's clerks only
        m.open(QStringLiteral("小张"));
        // Finds an entry by roleid; qFatal aborts the whole test run if the role is missing, so
        // the lambda never falls off its end.
        auto item = [&](int roleid) -> PermissionModel::Item& {
            for (auto& it : m.entries())
                if (it.roleid == roleid)
                    return it;
            qFatal("no entry");
        };
        QVERIFY(item(1201).checked);
        QCOMPARE(item(1201).text, QStringLiteral("销售管理->销售单"));
        QCOMPARE(m.subRights().first().text, QStringLiteral("采购管理->入库单->审核"));
        item(1201).checked = false;
        // Toggled back to its loaded value, 1201 counts as unchanged; the count below shows it was
        // neither dropped nor inserted a second time.
        item(1201).checked = true;  // changed back: nothing to write
        item(1101).checked = true;
        // Sub rights are stored in rolelist2, separate from the entries in rolelist.
        m.subRights().first().checked = true;
        m.save();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张' and roleid=1201")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张' and roleid=1101")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist2 where opername='小张'")), 1LL);
        // One save writes one xlog message naming the operator.
        QCOMPARE(db().scalar(QStringLiteral("select mm from xlog")).toString(), QStringLiteral("为操作员:小张设置了权限"));
        // clearing everything keeps the hidden entry's grant
        m.setAll(false);
        m.save();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张'")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张' and roleid=1001")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist2")), 0LL);
        test::LogInAs(QStringLiteral("chief"));
        // chief sees the clerks of every site, 小张 then 小李; the managers stay out of the list.
        QCOMPARE(m.OperatorNames(), (QStringList{QStringLiteral("小张"), QStringLiteral("小李")}));
    }

    void windows()
    {
        // Runs on SQLite only; this test has no engine rows.
        test::OpenFreshBooks(DbEngine::Sqlite);
        twoSites();
        test::LogInAs(QStringLiteral("chief"));
        {
            TfrmOperatorAdd dlg;
            // The level combo offers two levels and defaults to the clerk level; site items read
            // as [code]name.
            QCOMPARE(dlg.findChild<QComboBox*>("cboLevel")->count(), 2);
            QCOMPARE(dlg.findChild<QComboBox*>("cboLevel")->currentText(), QStringLiteral("操作员"));
            QCOMPARE(dlg.findChild<QComboBox*>("cboSite")->itemText(1), QStringLiteral("[002]东门店"));
            dlg.findChild<QLineEdit*>("edtNo")->setText(QStringLiteral("102"));
            dlg.findChild<QLineEdit*>("edtName")->setText(QStringLiteral("新人"));
            // Code 102 is taken, so the dialog shows the refusal and keeps what was typed.
            dlg.findChild<QPushButton*>("btnYes")->click();
            QCOMPARE(prompt.last(), QStringLiteral("编码已存在！"));
            QCOMPARE(dlg.findChild<QLineEdit*>("edtName")->text(), QStringLiteral("新人")); // kept
            dlg.findChild<QLineEdit*>("edtNo")->setText(QStringLiteral("120"));
            dlg.findChild<QPushButton*>("btnYes")->click();
            // After a successful add the code field is cleared for the next entry; the operator
            // lands on site 001, the site combo's initial choice.
            QCOMPARE(dlg.findChild<QLineEdit*>("edtNo")->text(), QString()); // ready for the next
            QCOMPARE(test::Count(QStringLiteral("select count(*) from operator where operno='120' and siteno='001'")), 1LL);
        }
        {
            auto* list = new TfrmOperator;
            DataGrid* grid = list->grid();
            // Five rows: chief, the three from twoSites and 120 added just above, with chief
            // first.
            QCOMPARE(grid->model()->rowCount(), 5);
            QCOMPARE(cell(grid, 0, 1), QStringLiteral("chief"));
            db().exec(QStringLiteral("insert into buyer(buyerno,buyername) values('010001','王先生')"));
            // The picker is replaced by a lambda that answers code 010001 at once, so no dialog
            // opens.
            TfrmOperator::SetBuyerPicker([](QWidget*, QString* code) { *code = QStringLiteral("010001"); return true; });
            grid->setCurrentIndex(grid->model()->index(2, 0));
            list->findChild<QPushButton*>("btnLink")->click();
            // Linking keeps the current row, and column 4 then shows the buyer's name.
            QCOMPARE(grid->currentIndex().row(), 2);
            QCOMPARE(cell(grid, 2, 4), QStringLiteral("王先生"));
            grid->setCurrentIndex(grid->model()->index(2, 4));
            // Delete on the buyer column clears the link both in the grid and in the operator row
            // of the database.
            QTest::keyClick(grid, Qt::Key_Delete);
            QCOMPARE(cell(grid, 2, 4), QString());
            QCOMPARE(db().scalar(QStringLiteral("select buyerno from operator where operno=:c"), {{"c", cell(grid, 2, 0)}}).toString(), QString());
            delete list;
        }
        {
            // an ordinary operator who reaches the window another way is turned back
            test::LogInAs(QStringLiteral("小张"), QStringLiteral("操作员"), QStringLiteral("002"));
            // Cleared first so that prompt.last() can only be the message the constructor shows.
            prompt.clear();
            TfrmOperatorAdd dlg;
            QCOMPARE(prompt.last(), QStringLiteral("无此功能权限"));
            QVERIFY(!dlg.isEnabled());
        }
        {
            test::LogInAs(QStringLiteral("chief"));
            auto* role = new TfrmOperatorRole;
            // For chief the operator combo starts at 小张.
            QCOMPARE(role->findChild<QComboBox*>("cboName")->currentText(), QStringLiteral("小张"));
            // Check all, then uncheck item 1, so the saved grants must number one less than the
            // visible roles (flag=0).
            role->findChild<QPushButton*>("btnAll")->click();
            QCOMPARE(role->entryList()->item(0)->checkState(), Qt::Checked);
            role->entryList()->item(1)->setCheckState(Qt::Unchecked);
            role->findChild<QPushButton*>("btnSave")->click();
            QCOMPARE(prompt.last(), QStringLiteral("权限保存成功"));
            QCOMPARE(test::Count(QStringLiteral("select count(*) from rolelist where opername='小张'")),
                     test::Count(QStringLiteral("select count(*) from roles where flag=0")) - 1);
        }
        {
            test::LogInAs(QStringLiteral("小张"), QStringLiteral("操作员"), QStringLiteral("002"));
            TfrmOperatorPwd dlg;
            dlg.findChild<QLineEdit*>("edtOldPwd")->setText(QStringLiteral("错"));
            dlg.findChild<QPushButton*>("btnSave")->click();
            QCOMPARE(prompt.last(), QStringLiteral("输入的旧密码不正确"));
            // Besides the message, the prompt's caption is checked as well.
            QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
        }
    }

    // "关联客户" as the program registers it: the customer picker chooses.
    void linkThroughTheCustomerPicker()
    {
        // Uses the real registrations and intercepts only the modal run, so the picker is the one
        // the program itself wires to the link button.
        test::OpenFreshBooks(DbEngine::Sqlite);
        twoSites();
        test::LogInAs(QStringLiteral("chief"));
        db().exec(QStringLiteral("insert into buyertype(buyertype,typename) values('01','零售')"));
        db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype) values('010001','王先生','01')"));
        RegisterMasterDataWindows();
        RegisterMaintenanceWindows();
        QString seen;
        // The runner records which window was run modally and picks the first buyer under the
        // first buyer type, here 010001 under type 01.
        SetModalRunner([&seen](QWidget* w) {
            seen = w->objectName();
            auto* p = qobject_cast<TreePicker*>(w);
            p->show();
            p->tree()->setCurrentItem(p->tree()->topLevelItem(0)->child(0));
            p->choose();
        });
        std::unique_ptr<QWidget> w(CreateRegisteredWindow(QStringLiteral("TfrmOperator"), nullptr));
        auto* list = qobject_cast<TfrmOperator*>(w.get());
        QVERIFY(list);
        list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
        list->findChild<QPushButton*>("btnLink")->click();
        // Reset straight after the click, before any QCOMPARE can return early, so the runner
        // never outlives the local seen it captures by reference.
        SetModalRunner({});
        QCOMPARE(seen, QStringLiteral("TfrmSelBuyer"));
        QCOMPARE(cell(list->grid(), 1, 4), QStringLiteral("王先生"));
        // Exactly one operator, the one on row 1, is linked to the chosen buyer.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from operator where buyerno='010001'")), 1LL);
    }

    // What the permission window grants is what the operator's navigator shows, and no more.
    void grantedEntriesAreWhatTheNavigatorShows()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        twoSites();
        test::LogInAs(QStringLiteral("chief"));
        // A window on the stack, driven through its own methods instead of its buttons.
        TfrmOperatorRole role;
        role.selectOperator(QStringLiteral("小李"));
        role.checkAll(true);
        role.save(); // everything first, then all but two taken away
        // Selecting 小李 again loads the grants just saved, and checkAll(false) then clears them
        // before two entries are checked by their text.
        role.selectOperator(QStringLiteral("小李"));
        role.checkAll(false);
        QListWidget* entries = role.entryList();
        for (int i = 0; i < entries->count(); ++i)
            if (entries->item(i)->text() == QStringLiteral("基础信息->客户档案") || entries->item(i)->text() == QStringLiteral("基础信息->站点设置"))
                entries->item(i)->setCheckState(Qt::Checked);
        role.save();
        QCOMPARE(prompt.last(), QStringLiteral("权限保存成功"));
        // 小李 logs in after the save, so the navigator reflects what the window wrote.
        test::LogInAs(QStringLiteral("小李"), QStringLiteral("操作员"));
        QStringList seen;
        for (const NavTab& tab : NavigatorTabs())
            for (const NavEntry& e : NavigatorEntries(tab.group))
                seen << e.rolename;
        // Every tab's entries together must be exactly the two granted rolenames, in navigator
        // order.
        QCOMPARE(seen, (QStringList{"客户档案", "站点设置"}));
    }

    void commandLine()
    {
        // The program runs as a separate process on this file, so the test shares the books only
        // through the file at this path.
        const QString path = test::FreshSqliteFile();
        // The current and new passwords travel in ZOVA_PASSWORD and ZOVA_NEW_PASSWORD; the lambda
        // returns the exit code and copies the error text only when err is given.
        auto cli = [&](const QStringList& args, const QString& pwd, const QString& newPwd, QString* err = nullptr) {
            const test::ProgramResult r = test::RunCli(QStringList{QStringLiteral("--db"), path} + args,
                                                       {{QStringLiteral("ZOVA_PASSWORD"), pwd}, {QStringLiteral("ZOVA_NEW_PASSWORD"), newPwd}});
            if (err)
                *err = r.err;
            return r.code;
        };
        QString err;
        // chief (empty password) sets up a manager and a clerk of the head site
        QCOMPARE(cli({"operator", "add", "010", "王经理", "--level", "管理员", "--site", "001", "--operator", "001"}, "", "m1"), 0);
        QCOMPARE(cli({"operator", "add", "011", "小王", "--level", "操作员", "--site", "001", "--operator", "001"}, "", ""), 0);
        // the manager may add clerks only, and under his own password
        QCOMPARE(cli({"operator", "add", "012", "副经理", "--level", "管理员", "--site", "001", "--operator", "王经理"}, "m1", "", &err), 1);
        QCOMPARE(err, QStringLiteral("只有 chief 可以创建管理员"));
        // A wrong password fails the login with exit code 1 before the add rule is reached.
        QCOMPARE(cli({"operator", "add", "012", "小李", "--level", "操作员", "--site", "001", "--operator", "010"}, "wrong", "", &err), 1);
        QCOMPARE(err, QStringLiteral("密码不正确"));
        QCOMPARE(cli({"operator", "add", "011", "小赵", "--level", "操作员", "--site", "001", "--operator", "010"}, "m1", "", &err), 1);
        QCOMPARE(err, QStringLiteral("编码已存在！"));
        // A call without the name and the other options exits with 2, unlike the refusals, which
        // exit with 1.
        QCOMPARE(cli({"operator", "add", "011", "--operator", "010"}, "m1", ""), 2);
        // a clerk granted "修改密码" changes his password
        {
            // Grants 修改密码 (role 1804) by writing straight to the file; the scope closes this Db
            // before the program runs again.
            Db books;
            DbConfig c;
            c.path = path;
            books.open(c);
            books.exec(QStringLiteral("insert into rolelist(opername,roleid) values('小王',1804)"));
        }
        // The wrong current password stops the login itself, before any password rule is applied.
        QCOMPARE(cli({"operator", "passwd", "--operator", "011"}, "x", "new", &err), 1);
        QCOMPARE(err, QStringLiteral("密码不正确")); // the login itself refuses a wrong password
        QCOMPARE(cli({"operator", "passwd", "--operator", "011"}, "", "新的"), 0);
        // 小王 addressed by name; his password changes from 新的 to 再换, so the next call, still giving
        // 新的, must fail.
        QCOMPARE(cli({"operator", "passwd", "--operator", "小王"}, "新的", "再换"), 0);
        QCOMPARE(cli({"operator", "passwd", "--operator", "011"}, "新的", "x", &err), 1);
    }
};

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
