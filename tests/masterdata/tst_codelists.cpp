/*
 * Tests the list-editing model CodeListModel and its window TfrmCodeList for the list definitions
 * returned by FindCodeList, plus the help-code lookups FindByHelpCode and LookupName. Model tests
 * append or edit a row, set cells by column name and call post() or remove(); the returned text is
 * the refusal, and an empty string means accepted. They then check the model state and the rows
 * left in the table. Window tests click the named buttons or set data through the grid model and
 * read the prompt fixture, whose Yes/No answers are queued before the action that asks.
 * Data-driven tests repeat each case for every engine from test::Engines().
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "common/promptfixture.h"
#include "masterdata/codelist.h"
#include "masterdata/frmcodelist.h"
#include "data/codelookup.h"
#include "ui/datagrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zova;

namespace {
// The result of FindCodeList is dereferenced, so the class name must be one it finds.
const CodeListDef& def(const char* cls) { return *FindCodeList(QString::fromLatin1(cls)); }

/// Opens fresh books on the engine of the current data row, logged in as chief.
void openBooks(int engine)
{
    // A failing QVERIFY here returns from this helper only; the calling test goes on running.
    test::OpenFreshBooks(static_cast<DbEngine>(engine));
    test::LogInAs(QStringLiteral("chief"));
    QVERIFY(LoadSystemParams()); // category codes are 2 digits in fresh books
}

} // namespace

class TestCodeLists : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;

private slots:
    void init()
    {
        prompt.start();
    }
    void cleanup()
    {
        prompt.finish();
    }

    // The checks before a row is posted, in their order; the first that fails is the answer.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // The expected refusal is the first check that fails: an empty or blank code, then for
        // categories the length before the digits, then the name, then a duplicate. For example,
        // "a" with no name fails on length, and "1a" with no name fails on digits. An empty
        // refusal means the row must be stored, and "x" means any non-empty message.
        struct Case {
            const char* tag;
            const char* cls;
            const char* kind;
            const char* code;
            const char* name;
            const char* refusal;
        };
        const Case cases[] = {
            {"empty code first", "TfrmDepart", "", "", "", "编码不能为空"},
            {"blank code", "TfrmBrand", "", "  ", "海尔", "编码不能为空"},
            {"empty name", "TfrmDepart", "", "09", "", "名称不能为空"},
            {"existing code", "TfrmDepart", "", "01", "另一个", "编码已存在"},
            {"new code", "TfrmDepart", "", "02", "财务部", ""},
            {"quote in name", "TfrmStore", "", "K'1", "O'Brien 仓", ""},
            {"category length before digits", "TfrmBuyerType", "", "a", "", "编码必须是2位"},
            {"category too long", "TfrmBuyerType", "", "123", "批发", "编码必须是2位"},
            {"category digits before name", "TfrmSellerType", "", "1a", "", "编码必须是数字"},
            {"category name", "TfrmSellerType", "", "12", "", "名称不能为空"},
            {"category taken", "TfrmBuyerType", "", "01", "零售", "编码已存在"},
            {"income code free while expense has it", "TfrmFeeType", "0", "01", "利息收入", ""},
            {"expense code taken", "TfrmFeeType", "1", "01", "房租", "编码已存在"},
            {"account opening balance no number", "TfrmAccount", "", "03", "现金", "x"},
        };
        // Each case is added once per engine, tagged for example "sqlite: blank code".
        for (DbEngine e : test::Engines())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", c.tag)
                    << int(e) << QString::fromLatin1(c.cls) << QString::fromLatin1(c.kind) << QString::fromUtf8(c.code)
                    << QString::fromUtf8(c.name) << QString::fromUtf8(c.refusal);
    }
    void checksInOrder()
    {
        QFETCH(int, engine);
        QFETCH(QString, cls);
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        openBooks(engine);
        // Code 01 is seeded in the department, customer category and fee lists, the fee as kind 1;
        // the duplicate cases and the fee-kind cases rely on these rows.
        db().exec(QStringLiteral("insert into depart(bmno,bmname) values('01','销售部')"));
        db().exec(QStringLiteral("insert into buyertype(buyertype,typename) values('01','批发')"));
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','房租','1')"));

        // kind selects the fee kind for the fee list and is empty for the others.
        CodeListModel m(*FindCodeList(cls), kind);
        m.open();
        const int row = m.append();
        m.setValue(row, m.def().codeColumn, code);
        m.setValue(row, m.def().nameColumn, name);
        // For accounts, a new row must start its opening balance at 0.0; a non-number is then put
        // there so that post() refuses with the conversion's own text.
        if (cls == QLatin1String("TfrmAccount")) {
            QCOMPARE(m.rows().num(row, "qcje"), 0.0); // a new account starts at 0
            m.setValue(row, QStringLiteral("qcje"), QStringLiteral("十元"));
        }
        const QString got = m.post();
        if (refusal == QLatin1String("x")) {
            QVERIFY(!got.isEmpty()); // the conversion's own message
        } else {
            QCOMPARE(got, refusal);
        }
        const Params p{{"c", code}};
        // Table and code column come from the definition, while the code is bound, so a code with
        // a quote such as K'1 is counted correctly.
        const qint64 stored = test::Count(QStringLiteral("select count(*) from %1 where %2=:c").arg(m.def().table, m.def().codeColumn), p);
        // On acceptance the code is stored once, or twice for the fee list, where the seeded
        // kind-1 row shares 01. On refusal the model stays in Insert and only seeded rows remain:
        // "existing code" with 01 counts 1, and "empty name" with 09 counts 0.
        if (got.isEmpty()) {
            QCOMPARE(m.state(), CodeListModel::State::Browse);
            QCOMPARE(stored, kind.isEmpty() ? 1LL : 2LL);
        } else {
            QCOMPARE(m.state(), CodeListModel::State::Insert); // the row stays in edit
            QCOMPARE(stored, code == QLatin1String("01") ? 1LL : 0LL);
        }
    }

    // Editing keeps its code out of the duplicate check; changing it to a taken code is refused.
    void editAndCodeChange_data() { test::AddEngineRows(); }
    void editAndCodeChange()
    {
        QFETCH(int, engine);
        openBooks(engine);
        // an imported book may carry a code twice; renaming one of them must still work
        db().exec(QStringLiteral("insert into brand(brandno,brandname) values('01','海尔'),('01','海尔二'),('02','美的')"));
        CodeListModel m(def("TfrmBrand"));
        m.open();
        // All three rows load despite the repeated 01, and row 2 is the 02 row, as the check after
        // cancel() confirms.
        QCOMPARE(m.rows().rowCount(), 3);
        // Setting a cell of a browsed row switches the model to Edit; the rename posts because 02
        // occurs nowhere else.
        m.setValue(2, QStringLiteral("brandname"), QStringLiteral("美的电器"));
        QCOMPARE(m.state(), CodeListModel::State::Edit);
        QCOMPARE(m.post(), QString());
        QCOMPARE(db().scalar(QStringLiteral("select brandname from brand where brandno='02'")).toString(), QStringLiteral("美的电器"));
        // Changing 02 to 01 is refused, and cancel() restores 02 in the model.
        m.setValue(2, QStringLiteral("brandno"), QStringLiteral("01"));
        QCOMPARE(m.post(), QStringLiteral("编码已存在"));
        m.cancel();
        QCOMPARE(m.rows().str(2, "brandno"), QStringLiteral("02"));
        // A change to a free code moves the row: 03 then exists once and 02 no longer.
        m.setValue(2, QStringLiteral("brandno"), QStringLiteral("03"));
        QCOMPARE(m.post(), QString());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from brand where brandno='03'")), 1LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from brand where brandno='02'")), 0LL);
        // log lines name the action, the list, the code and the name
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm=:m"), {{"m", QStringLiteral("修改品牌[02]美的电器")}}), 1LL);
        // The code change is logged under the new code 03 with the unchanged name.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm=:m"), {{"m", QStringLiteral("修改品牌[03]美的电器")}}), 1LL);
    }

    // A name typed while the help code is empty proposes its initials; the proposal follows the
    // name until the operator types a help code of his own.
    void helpCodeProposed()
    {
        openBooks(int(DbEngine::Sqlite));
        CodeListModel m(def("TfrmStore"));
        m.open();
        const int row = m.append();
        m.setValue(row, QStringLiteral("ckno"), QStringLiteral("01"));
        m.setValue(row, QStringLiteral("ckname"), QStringLiteral("一号仓库"));
        // 一号仓库 proposes YHCK; renaming to 总仓 replaces the proposal with ZC, because no help code
        // has been typed.
        QCOMPARE(m.rows().str(row, "hlpcode"), QStringLiteral("YHCK"));
        m.setValue(row, QStringLiteral("ckname"), QStringLiteral("总仓"));
        QCOMPARE(m.rows().str(row, "hlpcode"), QStringLiteral("ZC"));
        // Once zk is typed by hand, renaming to 总库 leaves it alone, and it is stored in lower case
        // as typed.
        m.setValue(row, QStringLiteral("hlpcode"), QStringLiteral("zk"));
        m.setValue(row, QStringLiteral("ckname"), QStringLiteral("总库"));
        QCOMPARE(m.rows().str(row, "hlpcode"), QStringLiteral("zk"));
        QCOMPARE(m.post(), QString());
        QCOMPARE(db().scalar(QStringLiteral("select hlpcode from store where ckno='01'")).toString(), QStringLiteral("zk"));
    }

    // A new category row gets the largest code + 1, padded to the configured length.
    void categoryNumbering_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        for (DbEngine e : test::Engines()) {
            const char* en = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: empty table, length 3", en) << int(e) << "TfrmBuyerType" << "3" << QStringList() << "001";
            // 007 and 001 are inserted out of order, so the maximum is used and not the last row;
            // X1 is skipped as no number, so 05 + 1 gives 06, while 09 + 1 gives 10, which still
            // fits length 2.
            QTest::addRow("%s: after 001 and 007", en) << int(e) << "TfrmBuyerType" << "3" << QStringList{"007", "001"} << "008";
            QTest::addRow("%s: supplier length 2", en) << int(e) << "TfrmSellerType" << "2" << QStringList{"09"} << "10";
            QTest::addRow("%s: a stray text code is no number", en) << int(e) << "TfrmSellerType" << "2" << QStringList{"05", "X1"} << "06";
        }
    }
    void categoryNumbering()
    {
        QFETCH(int, engine);
        QFETCH(QString, cls);
        QFETCH(QString, length);
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        openBooks(engine);
        const CodeListDef& d = *FindCodeList(cls);
        // The buyer-type rule takes its length from parameter 1 and any other rule from parameter
        // 3; reloading SystemParams lets the model see the new length.
        SetParam(d.rule == CodeRule::BuyerTypeLen ? 1 : 3, length);
        QVERIFY(LoadSystemParams());
        for (const QString& c : existing)
            db().exec(QStringLiteral("insert into %1(%1,typename) values(:c,'x')").arg(d.table), {{"c", c}});
        CodeListModel m(d);
        m.open();
        const int row = m.append();
        // The code is proposed as soon as the row is appended, e.g. "001" for length 3 over an
        // empty table; posting with a name then proves that the proposal passes the length and
        // duplicate checks.
        QCOMPARE(m.rows().str(row, d.codeColumn), next);
        m.setValue(row, QStringLiteral("typename"), QStringLiteral("新类别"));
        QCOMPARE(m.post(), QString());
    }

    // Deleting is refused while documents or other rows use the code; nothing is logged then.
    void deletionWhileInUse_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("refused");
        struct Case {
            const char* tag;
            const char* cls;
            const char* kind;
            const char* setup;
            bool refused;
        };
        // Each setup puts code 01 on one referencing row: document headers, the djm11 headers,
        // people, stock balances, goods, fee documents, payments, lines or customers. Only the
        // last case expects success, because the reference is a kind-1 fee on a 702 document while
        // the kind-0 row is being deleted.
        const Case cases[] = {
            {"department on a sale", "TfrmDepart", "", "insert into djm(pid,djtype,bmno) values(1,'201','01')", true},
            {"department on a voided document", "TfrmDepart", "", "insert into djm11(pid,djtype,bmno) values(1,'201','01')", true},
            {"department of a person", "TfrmDepart", "", "insert into person(psno,psname,bmno) values('p1','张三','01')", true},
            {"unused department", "TfrmDepart", "", "", false},
            {"warehouse as receiving side", "TfrmStore", "", "insert into djm(pid,djtype,ckno2) values(1,'301','01')", true},
            {"warehouse with stock", "TfrmStore", "", "insert into bala(ckno,spno) values('01','A')", true},
            {"brand of goods", "TfrmBrand", "", "insert into goods(spno,brandno) values('A','01')", true},
            {"account paid into", "TfrmAccount", "", "insert into djmfee(pid,djtype,accno2) values(1,'703','01')", true},
            {"settlement method of a payment", "TfrmJsType", "", "insert into skmx(pid,jstype) values(1,'01')", true},
            {"invoice type on a line", "TfrmFpType", "", "insert into djd(pid,xh,fptype) values(1,1,'01')", true},
            {"customer category with customers", "TfrmBuyerType", "", "insert into buyer(buyerno,buyertype) values('0100','01')", true},
            {"expense item on an expense", "TfrmFeeType", "1", "insert into djmfee(pid,djtype,feeno) values(1,'702','01')", true},
            {"income item while an expense has the code", "TfrmFeeType", "0", "insert into djmfee(pid,djtype,feeno) values(1,'702','01')", false},
        };
        for (DbEngine e : test::Engines())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", c.tag)
                    << int(e) << QString::fromLatin1(c.cls) << QString::fromLatin1(c.kind) << QString::fromLatin1(c.setup) << c.refused;
    }
    void deletionWhileInUse()
    {
        QFETCH(int, engine);
        QFETCH(QString, cls);
        QFETCH(QString, kind);
        QFETCH(QString, setup);
        QFETCH(bool, refused);
        openBooks(engine);
        const CodeListDef& d = *FindCodeList(cls);
        Params p{{"c", QStringLiteral("01")}, {"n", QStringLiteral("名称")}};
        // The fee list has a kind column, so both kinds get code 01, and the model for one kind
        // still sees a single row.
        if (d.kindColumn.isEmpty()) {
            db().exec(QStringLiteral("insert into %1(%2,%3) values(:c,:n)").arg(d.table, d.codeColumn, d.nameColumn), p);
        } else {
            db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','利息','0'),('01','房租','1')"));
        }
        if (!setup.isEmpty())
            db().exec(setup);
        // Counted before, so that a refusal can be shown to log nothing and a deletion to log one
        // line only when the definition has a log word.
        const qint64 logBefore = test::Count(QStringLiteral("select count(*) from xlog"));
        CodeListModel m(d, kind);
        m.open();
        QCOMPARE(m.rows().rowCount(), 1);
        const QString answer = m.remove(0);
        QString sql = QStringLiteral("select count(*) from %1 where %2='01'").arg(d.table, d.codeColumn);
        // For fees, only the row of the kind being deleted is counted.
        if (!d.kindColumn.isEmpty())
            sql += QStringLiteral(" and feetp=:k");
        const qint64 left = test::Count(sql, d.kindColumn.isEmpty() ? Params{} : Params{{"k", kind}});
        if (refused) {
            QCOMPARE(answer, QStringLiteral("删除失败，正在使用！"));
            QCOMPARE(left, 1LL);
            QCOMPARE(m.rows().rowCount(), 1);
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logBefore);
        } else {
            QCOMPARE(answer, QString());
            QCOMPARE(left, 0LL);
            QCOMPARE(m.rows().rowCount(), 0);
            QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logBefore + (d.logWord.isEmpty() ? 0 : 1));
        }
        if (!d.kindColumn.isEmpty())
            QCOMPARE(test::Count(QStringLiteral("select count(*) from fees")), refused ? 2LL : 1LL); // the other kind stays
    }

    // Through the window: fill a list, change a row, empty it; log lines on the way.
    void windowFillsChangesAndEmpties()
    {
        openBooks(int(DbEngine::Sqlite));
        TfrmCodeList w(def("TfrmDepart"));
        w.show();
        auto* grid = w.grid();
        auto* model = grid->model();
        auto button = [&w](const char* n) { return w.findChild<QPushButton*>(QString::fromLatin1(n)); };
        QCOMPARE(w.windowTitle(), QStringLiteral("部门设置"));
        // In Browse, Add is enabled and Save is not; Add reverses this, enables Cancel and puts
        // the cursor on the first cell of the new row.
        QVERIFY(button("btnAdd")->isEnabled() && !button("btnSave")->isEnabled());

        button("btnAdd")->click();
        QVERIFY(!button("btnAdd")->isEnabled() && button("btnSave")->isEnabled() && button("btnCancel")->isEnabled());
        QCOMPARE(grid->currentIndex(), model->index(0, 0));
        // Grid columns here: 0 takes the code, 1 the help code and 2 the name.
        model->setData(model->index(0, 0), QStringLiteral("01"));
        model->setData(model->index(0, 1), QStringLiteral("xsb"));
        // Saving without a name is refused with an Error prompt captioned 提示, and the row stays
        // pending until the name is set.
        button("btnSave")->click();
        QCOMPARE(prompt->last(), QStringLiteral("名称不能为空"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Error);
        model->setData(model->index(0, 2), QStringLiteral("销售部"));
        button("btnSave")->click();
        QVERIFY(button("btnAdd")->isEnabled() && !button("btnSave")->isEnabled());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm=:m"), {{"m", QStringLiteral("新增部门[01]销售部")}}), 1LL);

        // a second row; moving away from it posts it
        button("btnAdd")->click();
        model->setData(model->index(1, 0), QStringLiteral("02"));
        model->setData(model->index(1, 2), QStringLiteral("仓储部"));
        // Moving the current index to the other row posts the pending one, so the table holds two
        // rows and Add is enabled again without Save.
        grid->setCurrentIndex(model->index(0, 2));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from depart")), 2LL);
        QVERIFY(button("btnAdd")->isEnabled());

        // typing in the grid edits the row; cancel brings the old name back
        model->setData(model->index(0, 2), QStringLiteral("门市部"));
        // Save is enabled after the edit, and Cancel restores the stored name.
        QVERIFY(button("btnSave")->isEnabled());
        button("btnCancel")->click();
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("销售部"));

        // delete asks first; No keeps the row
        grid->setCurrentIndex(model->index(1, 0));
        prompt->answer(false);
        button("btnDelete")->click();
        QCOMPARE(prompt->last(), QStringLiteral("确定要删除吗？"));
        QCOMPARE(model->rowCount(), 2);
        // Two Yes deletions, each on row 0, empty the list; the second removes 02 仓储部 and logs it.
        for (int i = 0; i < 2; ++i) {
            grid->setCurrentIndex(model->index(0, 0));
            prompt->answer(true);
            button("btnDelete")->click();
        }
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from depart")), 0LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog where mm=:m"), {{"m", QStringLiteral("删除部门[02]仓储部")}}), 1LL);
        prompt->clear();
        button("btnDelete")->click(); // an empty list: nothing is asked
        QVERIFY(prompt->entries().isEmpty());
    }

    void leavingAnEmptyCellChangesNothing()
    {
        openBooks(int(DbEngine::Sqlite));
        db().exec(QStringLiteral("insert into depart(bmno,bmname) values('01','销售部')")); // no help code
        TfrmCodeList w(def("TfrmDepart"));
        auto* model = w.grid()->model();
        model->setData(model->index(0, 1), QString()); // an editor opened and left on the empty cell
        // Writing an empty value into an empty cell is no change, so the model stays in Browse; a
        // real value switches it to Edit.
        QCOMPARE(w.model().state(), CodeListModel::State::Browse);
        model->setData(model->index(0, 1), QStringLiteral("xsb"));
        QCOMPARE(w.model().state(), CodeListModel::State::Edit);
    }

    void refusedDeletionInWindow()
    {
        openBooks(int(DbEngine::Sqlite));
        db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','总仓')"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,ckno1) values(7,'201','01')"));
        TfrmCodeList w(def("TfrmStore"));
        prompt->answer(true);
        // Warehouse 01 is used as ckno1 on a document; with Yes queued, remove() must end on the
        // refusal prompt, keep the row in the grid and write no log line.
        w.remove();
        QCOMPARE(prompt->last(), QStringLiteral("删除失败，正在使用！"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 0LL);
    }

    // Closing with a pending row: code lists ask, category lists post without asking.
    void closingWithPendingChanges_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("yes saves") << "TfrmJsType" << true << true << 1LL;
        QTest::newRow("no drops") << "TfrmJsType" << false << true << 0LL;
        QTest::newRow("category saves silently") << "TfrmBuyerType" << false << false << 1LL;
    }
    void closingWithPendingChanges()
    {
        QFETCH(QString, cls);
        QFETCH(bool, answer);
        QFETCH(bool, asks);
        QFETCH(qint64, stored);
        openBooks(int(DbEngine::Sqlite));
        const CodeListDef& d = *FindCodeList(cls);
        // Allocated on the heap with WA_DeleteOnClose, because an accepted close() deletes the
        // window, which a stack object cannot survive.
        auto* w = new TfrmCodeList(d);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->add();
        auto* model = w->grid()->model();
        model->setData(model->index(0, 0), QStringLiteral("01"));
        model->setData(model->index(0, 1), QStringLiteral("现金"));
        prompt->answer(answer);
        // close() succeeds in all three rows; the save question appears only for the code list,
        // and the category list stores its row even with No queued, because nothing is asked.
        QVERIFY(w->close());
        QCOMPARE(prompt->texts().contains(QStringLiteral("数据已修改，是否保存？")), asks);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from %1").arg(d.table)), stored);
    }

    void refusedRowKeepsTheWindowOpen()
    {
        openBooks(int(DbEngine::Sqlite));
        TfrmCodeList w(def("TfrmSellerType"));
        w.show();
        w.add();
        auto* model = w.grid()->model();
        // A one-digit code fails the 2-digit check raised on closing, so close() returns false,
        // shows the refusal and leaves the window visible.
        model->setData(model->index(0, 0), QStringLiteral("7"));
        QVERIFY(!w.close());
        QCOMPARE(prompt->last(), QStringLiteral("编码必须是2位"));
        QVERIFY(w.isVisible());
    }

    void enterMovesToTheNextCell()
    {
        openBooks(int(DbEngine::Sqlite));
        TfrmCodeList w(def("TfrmDepart"));
        w.show();
        w.add();
        auto* grid = w.grid();
        grid->setFocus();
        // Return on the grid moves from column 0 to 1; in an open editor it commits the typed text
        // and then moves on, which QTRY_COMPARE waits for.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().column(), 1);
        grid->edit(grid->currentIndex());
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key_Return); // takes the value and goes on
        QTRY_COMPARE(grid->currentIndex().column(), 2);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("abc"));
    }

    // Help codes: any letter case; customers by beginning, warehouses exactly; wildcards are text.
    void helpCodeLookup_data() { test::AddEngineRows(); }
    void helpCodeLookup()
    {
        QFETCH(int, engine);
        openBooks(engine);
        db().exec(QStringLiteral("insert into buyer(buyerno,buyername,hlpcode) values('0101','O''Neil','ONSH'),('0102','欧尼','onx'),('0103','张','zs')"));
        db().exec(QStringLiteral("insert into store(ckno,ckname,hlpcode) values('01','总仓','zc'),('02','总仓二','zc2')"));
        // The fifth field chooses the match: true gives beginning matching and false exact
        // matching, as the searches below show.
        CodeSource buyer{QStringLiteral("buyer"), QStringLiteral("buyerno"), QStringLiteral("buyername"), QStringLiteral("hlpcode"), true, {}};
        CodeSource store{QStringLiteral("store"), QStringLiteral("ckno"), QStringLiteral("ckname"), QStringLiteral("hlpcode"), false, {}};
        // "oN" finds ONSH and onx regardless of case but not zs; the first result has columns code
        // and name, 0101 and O'Neil.
        RowSet on = FindByHelpCode(db(), buyer, QStringLiteral("oN"));
        QCOMPARE(on.rowCount(), 2);
        QCOMPARE(on.str(0, "code"), QStringLiteral("0101"));
        QCOMPARE(on.str(0, "name"), QStringLiteral("O'Neil"));
        // "o_" and "%" find nothing, because wildcard characters in the input are matched as plain
        // text.
        QCOMPARE(FindByHelpCode(db(), buyer, QStringLiteral("o_")).rowCount(), 0);
        QCOMPARE(FindByHelpCode(db(), buyer, QStringLiteral("%")).rowCount(), 0);
        // Exact matching: ZC finds zc but not zc2.
        QCOMPARE(FindByHelpCode(db(), store, QStringLiteral("ZC")).rowCount(), 1);
        bool found = true;
        // found is preset to true, so the later false proves that LookupName sets it when a code
        // such as 0'2 finds nothing.
        QCOMPARE(LookupName(db(), store, QStringLiteral("02"), {}, &found), QStringLiteral("总仓二"));
        QVERIFY(found);
        LookupName(db(), store, QStringLiteral("0'2"), {}, &found);
        QVERIFY(!found);
    }

    void itemWindowShowsOneKind()
    {
        openBooks(int(DbEngine::Sqlite));
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','利息','0'),('02','房租','1'),('03','水电','1')"));
        // The title 费用支出项目 maps to kind 1, so the window shows only the two kind-1 rows, and
        // 其它收入项目 maps to "0".
        TfrmCodeList w(def("TfrmFeeType"), FeeKindOf(QStringLiteral("费用支出项目")));
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        w.add();
        auto* model = w.grid()->model();
        // The new row is index 2, after the two shown; code 01 is accepted beside the kind-0 01,
        // and save() stores it with this window's kind, 1.
        model->setData(model->index(2, 0), QStringLiteral("01"));
        model->setData(model->index(2, 1), QStringLiteral("电话费"));
        QVERIFY(w.save());
        QCOMPARE(db().scalar(QStringLiteral("select feetp from fees where feename='电话费'")).toString(), QStringLiteral("1"));
        QCOMPARE(FeeKindOf(QStringLiteral("其它收入项目")), QStringLiteral("0"));
    }
};

// QTEST_MAIN, because the window tests create widgets.
QTEST_MAIN(TestCodeLists)
#include "tst_codelists.moc"
