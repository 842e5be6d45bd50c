/*
 * Tests the goods master-data screens: the goods edit dialog, the catalogue window with its import
 * and locator, the tree picker with its cache file, and the stock window's goods box. Each test
 * function gets fresh SQLite books seeded by catalogue(), with every prompt captured by the
 * fixture so texts, captions and kinds can be compared. Modal dialogs do not block: SetModalRunner
 * installs a callback that receives each dialog and drives it, choosing a row or rejecting it.
 * Expected codes follow the 2-2-3 goods levels, so categories have 2 or 4 digits and items have 7.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "common/typing.h"
#include "common/promptfixture.h"
#include "goodsfixtures.h"
#include "masterdata/frmgoods.h"
#include "masterdata/frmgoodsmdy.h"
#include "masterdata/frmkc.h"
#include "masterdata/frmselgood.h"
#include "masterdata/goodsbox.h"
#include "masterdata/masterdatawindows.h"
#include "ui/datagrid.h"
#include "ui/gridpicker.h"
#include "ui/treepicker.h"
#include "ui/windowregistry.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace zova;

namespace {
// Runs a UTF-8 literal as SQL on the connection the screens under test use; the conversion keeps
// the Chinese seed names intact.
void exec(const char* sql) { db().exec(QString::fromUtf8(sql)); }

// findChild returns null when no child has that objectName, so the widget names used here must
// match the dialogs' own names.
QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
// The button is dereferenced at once, so it must exist under that name.
void click(QWidget* w, const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

/// A small catalogue: two categories, three items of which two share the help code's beginning.
void catalogue()
{
    // Brand 01 is what the grid's brand column and the modify dialog show for 0101001; brand 02 is
    // the second row the brand picker offers.
    exec("insert into brand(brandno,brandname) values('01','海尔'),('02','美的')");
    // Codes 01 and 0101 are categories and the three 7-digit codes are items; hebx and hebg share
    // "he", so that prefix finds two items, and 0102001 has no 0102 row above it. Only 0101001 has
    // a bar code and a brand.
    exec("insert into goods(spno,spname,hlpcode,spmodal,spdw,brandno,barcode,inprice) values"
         "('01','冰箱',null,'','',null,'',0),('0101','双门冰箱','sm','','',null,'',0),"
         "('0101001','海尔冰箱','hebx','BCD-216','台','01','690001',1000),"
         "('0101002','海尔冰柜','hebg','BC-100','台',null,'',800),('0102001','美的冰箱','mdbx','BCD-300','台','02','',1500)");
}

/// The node of the tree whose caption is text.
QTreeWidgetItem* node(QTreeWidget* t, const QString& text)
{
    // MatchRecursive also searches children, so nested items are found; the first match is
    // returned when captions repeat.
    const QList<QTreeWidgetItem*> found = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

// QtTest runs each private slot as a test function, calling init before it and cleanup after it,
// and once per row where a _data slot exists.
class TestGoodsUi : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;

private slots:
    // Runs once before every test function and before any init.
    void initTestCase() { RegisterMasterDataWindows(); }
    // The books are opened before the log-in and the parameter load, which read them; prompt
    // capture starts before the seed so each test begins with an empty prompt list.
    void init()
    {
        // Fresh books per test function keep rows added by one test out of the next.
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        // With levels 2-2-3 the valid code lengths are 2, 4 and 7.
        QVERIFY(LoadSystemParams()); // goods levels 2-2-3 in fresh books
        prompt.start();
        catalogue();
    }
    void cleanup()
    {
        // Ends prompt capture so the next test starts with no recorded prompts.
        prompt.finish();
    }

    // The dialog's checks in their order, each stopping the save with its message.
    void dialogChecks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // The modes travel as int and are cast back when the dialog is built.
        const int add = int(TfrmGoodsMdy::Mode::Add);
        const int modify = int(TfrmGoodsMdy::Mode::Modify);
        // Both boxes are empty, yet only the code message appears, which shows that the code is
        // checked before the name.
        QTest::newRow("empty code before empty name") << add << "" << "" << "编码不能为空";
        // Five digits fits no level: the valid lengths are 2, 4 and 7.
        QTest::newRow("length of no level") << add << "01010" << "x" << "编码不正确";
        // A length of 4 is valid, so only the digit check can refuse this code, and it speaks
        // before the empty name does.
        QTest::newRow("letters") << add << "01a1" << "" << "编码必须是数字";
        QTest::newRow("empty name") << add << "0103" << "" << "名称不能为空";
        // 0101002 is in the catalogue, so an add with that code is refused.
        QTest::newRow("code taken") << add << "0101002" << "冰柜" << "编码已存在";
        // In modify mode the dialog's own stored code does not count as taken.
        QTest::newRow("own code kept") << modify << "0102001" << "美的冰箱" << "";
        QTest::newRow("changed to a taken code") << modify << "0101001" << "美的冰箱" << "编码已存在";
        // The success rows are both modify rows.
        QTest::newRow("changed to a free code") << modify << "0102002" << "美的冰箱" << "";
    }
    void dialogChecks()
    {
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TfrmGoodsMdy dlg{static_cast<TfrmGoodsMdy::Mode>(mode)};
        // fill gives the dialog the stored code 0102001, which the uniqueness check then treats as
        // the dialog's own.
        if (dlg.mode() == TfrmGoodsMdy::Mode::Modify) {
            Goods::Entry e;
            e.spno = QStringLiteral("0102001");
            dlg.fill(e, {}, {});
        }
        dlg.show();
        box(&dlg, "edtNo")->setText(code);
        test::TypeInto(box(&dlg, "edtName"), name);
        click(&dlg, "btnSave");
        // A refusal shows exactly one prompt, keeps the dialog open and writes no xlog line.
        if (!refusal.isEmpty()) {
            QCOMPARE(prompt->texts(), QStringList{refusal});
            QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
            QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Error);
            QVERIFY(dlg.isVisible());
            QCOMPARE(test::Count("select count(*) from xlog"), 0LL);
            return;
        }
        // A successful modify accepts the dialog and stores the name under the code now in the
        // box, so for the last row the item is found as 0102002.
        QCOMPARE(prompt->texts(), QStringList{QStringLiteral("保存成功")});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(db().scalar(QStringLiteral("select spname from goods where spno=:c"), {{"c", code}}).toString(), name);
    }

    // Add mode stays open: a repeated model only warns, the next code is proposed, the model is
    // cleared and every other box keeps its value.
    void addOneAfterAnother()
    {
        TfrmGoodsMdy dlg(TfrmGoodsMdy::Mode::Add);
        // NextCode raises the last level: 0101002 becomes 0101003.
        dlg.setProposedCode(Goods::NextCode(QStringLiteral("0101002")));
        dlg.show();
        QCOMPARE(box(&dlg, "edtNo")->text(), QStringLiteral("0101003"));
        // The levels not in use are shown as 0, so 2-2-3 is shown as 2-2-3-0-0-0.
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lblFormat"))->text(), QStringLiteral("格式：2-2-3-0-0-0"));
        // Enter goes on to the next box and saves nothing
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        box(&dlg, "edtNo")->setFocus();
        // Return in the code box moves focus to the name box and shows no prompt, so nothing was
        // saved.
        QTest::keyClick(box(&dlg, "edtNo"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(&dlg, "edtName"));
        QVERIFY(prompt->texts().isEmpty());
        // The apostrophe must survive to the stored row and the log line.
        test::TypeInto(box(&dlg, "edtName"), QStringLiteral("海尔's 冰箱"));
        test::TypeInto(box(&dlg, "edtModal"), QStringLiteral("BCD-216"));
        test::TypeInto(box(&dlg, "edtDw"), QStringLiteral("台"));
        box(&dlg, "edtInprice")->setText(QStringLiteral("1000"));
        box(&dlg, "edtLprice2")->setText(QStringLiteral("900.5"));
        // the brand comes from its picker, Enter in the empty box opens it
        SetModalRunner([](QWidget* w) {
            auto* p = qobject_cast<TreePicker*>(w);
            QVERIFY(p);
            p->show();
            p->tree()->setCurrentItem(p->tree()->topLevelItem(1));
            p->choose();
        });
        // Return in the empty brand box opens the picker.
        QTest::keyClick(box(&dlg, "edtBrand"), Qt::Key_Return);
        QCOMPARE(box(&dlg, "edtBrand")->text(), QStringLiteral("[02]美的"));
        click(&dlg, "btnSave");
        // BCD-216 is already on 0101001, so the save shows an Error warning first and then saves
        // anyway.
        QCOMPARE(prompt->texts(), (QStringList{QStringLiteral("商品型号已存在"), QStringLiteral("保存成功")}));
        QCOMPARE(prompt->entries().first().kind, Prompt::Kind::Error);
        // The log writes each price after its label: 1000 as typed, lprice2 as 900.5, and the
        // others empty.
        QCOMPARE(test::LastLog(), QStringLiteral("新增商品[0101003]海尔's 冰箱;进货单价1000;销售单价;最低限价1;最低限价2900.5;最低限价3"));
        Query q = db().query(QStringLiteral("select * from goods where spno='0101003'"));
        QCOMPARE(q.str("brandno"), QStringLiteral("02"));
        QCOMPARE(q.num("lprice2"), 900.5);
        // The seller box was left empty, and the row stores NULL for it.
        QVERIFY(q.value("sellerno").isNull());
        QVERIFY(dlg.isVisible());
        // After the save the code moves on to 0101004 and the model is emptied, while the unit and
        // the brand carry over.
        QCOMPARE(box(&dlg, "edtNo")->text(), QStringLiteral("0101004"));
        QCOMPARE(box(&dlg, "edtModal")->text(), QString());
        QCOMPARE(box(&dlg, "edtDw")->text(), QStringLiteral("台"));
        QCOMPARE(box(&dlg, "edtBrand")->text(), QStringLiteral("[02]美的"));

        // without a model nothing is said about models, however many share the empty one
        prompt->clear();
        test::TypeInto(box(&dlg, "edtName"), QStringLiteral("小冰箱"));
        // An empty model is shared by several catalogue rows, yet no model warning appears.
        click(&dlg, "btnSave");
        QCOMPARE(prompt->texts(), QStringList{QStringLiteral("保存成功")});
    }

    // The help code follows the name until the clerk types one of his own; a typed code never
    // stays with the next item. Steps: "name:X" types the name, "code:X" the help code ("code:"
    // empties it), "save" saves in add mode, "stored:NAME|CODE" opens a stored item to modify.
    void helpCodeFollowsName_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("helpCode");
        // Each character of the name gives one letter: 格力空调挂机 has six characters and gives GLKTGJ.
        QTest::newRow("each edit of the name proposes") << QStringList{"name:格力空调", "name:格力空调挂机"} << "GLKTGJ";
        QTest::newRow("a typed code stays") << QStringList{"name:海尔冰箱", "code:HE1", "name:海尔冰箱大"} << "HE1";
        QTest::newRow("an emptied code follows again") << QStringList{"name:海尔冰箱", "code:HE1", "code:", "name:海尔冰柜"} << "HEBG";
        QTest::newRow("not carried into the next item") << QStringList{"name:美的空调", "code:MD9", "save"} << "MDKT";
        QTest::newRow("the next item follows its name") << QStringList{"name:美的空调", "code:MD9", "save", "name:美的空调扇"} << "MDKTS";
        // HEBX is what 海尔冰箱 proposes, so the stored code counts as following the name and changes
        // with it.
        QTest::newRow("a stored code of its name follows") << QStringList{"stored:海尔冰箱|HEBX", "name:海尔冰箱二代"} << "HEBXED";
        // BX01 is not the name's proposal, so it is treated as the clerk's own code and kept.
        QTest::newRow("a stored code of its own stays") << QStringList{"stored:海尔冰箱|BX01", "name:海尔冰箱二代"} << "BX01";
    }
    void helpCodeFollowsName()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, helpCode);
        // Only a first step of "stored:" opens the dialog in modify mode.
        const bool modify = steps.first().startsWith(QLatin1String("stored:"));
        TfrmGoodsMdy dlg(modify ? TfrmGoodsMdy::Mode::Modify : TfrmGoodsMdy::Mode::Add);
        dlg.setProposedCode(QStringLiteral("0101003"));
        dlg.show();
        for (const QString& step : steps) {
            // Everything after the first colon is kept, so "stored:A|B" gives "A|B".
            const QString arg = step.section(u':', 1);
            if (step.startsWith(QLatin1String("name:"))) {
                test::TypeInto(box(&dlg, "edtName"), arg);
            } else if (step == QLatin1String("code:")) {
                box(&dlg, "edtHlp")->setFocus();
                box(&dlg, "edtHlp")->selectAll();
                QTest::keyClick(box(&dlg, "edtHlp"), Qt::Key_Backspace);
            } else if (step.startsWith(QLatin1String("code:"))) {
                test::TypeInto(box(&dlg, "edtHlp"), arg);
            } else if (step == QLatin1String("save")) {
                click(&dlg, "btnSave");
                // In add mode the dialog stays open, so later steps act on the next item.
                QCOMPARE(prompt->last(), QStringLiteral("保存成功"));
            } else {
                Goods::Entry e;
                e.spno = QStringLiteral("0101001");
                e.spname = arg.section(u'|', 0, 0);
                e.hlpcode = arg.section(u'|', 1);
                dlg.fill(e, QString(), QString());
            }
        }
        QCOMPARE(box(&dlg, "edtHlp")->text(), helpCode);
    }

    // The catalogue: the list, add with the proposed code, modify filled from the row, delete.
    void catalogueWindow()
    {
        TfrmGoods w;
        w.show();
        // Five rows, one for each catalogue row.
        QCOMPARE(w.rows().rowCount(), 5);
        auto* grid = w.grid();
        QCOMPARE(grid->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("品牌"));
        QVERIFY(grid->isColumnHidden(6)); // grade
        // Row 2 is 0101001 (after 01 and 0101); column 11 shows its purchase price with two
        // decimals.
        QCOMPARE(grid->displayText(grid->model()->index(2, 11)), QStringLiteral("1000.00"));
        QCOMPARE(grid->displayText(grid->model()->index(2, 8)), QStringLiteral("海尔"));
        QStringList menu;
        for (QAction* a : grid->contextMenu()->actions())
            menu << a->text();
        QVERIFY(menu.contains(QStringLiteral("从 Excel导入")));
        QVERIFY(menu.contains(QStringLiteral("导出到 Excel")) && menu.contains(QStringLiteral("设置显示项目")));

        // add: the code after the current row's; the list then stands on its last row
        QVERIFY(w.locate(QStringLiteral("0101002")));
        QString proposed;
        SetModalRunner([&](QWidget* d) {
            proposed = box(d, "edtNo")->text();
            test::TypeInto(box(d, "edtName"), QStringLiteral("新冰柜"));
            click(d, "btnSave");
            // An add dialog stays open after saving, so the runner rejects it to end the modal
            // run.
            static_cast<QDialog*>(d)->reject();
        });
        click(&w, "btnAdd");
        QCOMPARE(proposed, QStringLiteral("0101003"));
        QCOMPARE(w.rows().rowCount(), 6);
        // After the add the current row is the last row, 0102001, not the new item.
        QCOMPARE(w.currentCode(), QStringLiteral("0102001"));

        // modify: every box filled from the row; the bar code stays unless changed
        QVERIFY(w.locate(QStringLiteral("0101001")));
        QStringList seen;
        SetModalRunner([&](QWidget* d) {
            seen << d->windowTitle() << box(d, "edtBrand")->text() << box(d, "edtSeller")->text() << box(d, "edtBarcode")->text()
                 << box(d, "edtInprice")->text();
            test::TypeInto(box(d, "edtName"), QStringLiteral("海尔冰箱二代"));
            click(d, "btnSave");
        });
        emit grid->doubleClicked(grid->currentIndex());
        // The prices come back formatted with two decimals, and the seller box is empty because
        // 0101001 has none.
        QCOMPARE(seen, (QStringList{"修改商品信息", "[01]海尔", "", "690001", "1000.00"}));
        QCOMPARE(w.currentCode(), QStringLiteral("0101001"));
        QCOMPARE(db().scalar(QStringLiteral("select barcode from goods where spno='0101001'")).toString(), QStringLiteral("690001"));
        // Here the price is logged as 1000.00, as the box showed it, unlike the 1000 typed in
        // addOneAfterAnother.
        QCOMPARE(test::LastLog(), QStringLiteral("修改商品[0101001]海尔冰箱二代;进货单价1000.00;销售单价;最低限价1;最低限价2;最低限价3"));

        // delete: asked first; a code in stock stays; a category goes alone
        exec("insert into bala(ckno,spno,qcsl) values('01','0101001',2)");
        prompt->clear();
        // The answer given here is used for the delete confirmation.
        prompt->answer(true);
        click(&w, "btnDel");
        QCOMPARE(prompt->texts(), (QStringList{"确定要删除吗？", "删除失败，正在使用！"}));
        QCOMPARE(w.rows().rowCount(), 6);
        QVERIFY(w.locate(QStringLiteral("0101")));
        // Answering no leaves the row count unchanged.
        prompt->answer(false);
        click(&w, "btnDel");
        QCOMPARE(w.rows().rowCount(), 6);
        prompt->answer(true);
        click(&w, "btnDel");
        QCOMPARE(w.rows().rowCount(), 5);
        // Only the category row 0101 goes: 0101001, 0101002 and the new 0101003 remain.
        QCOMPARE(test::Count("select count(*) from goods where spno like '0101%'"), 3LL);
        QCOMPARE(test::LastLog(), QStringLiteral("删除商品[0101]双门冰箱"));

        // a current code that is not all digits proposes nothing
        exec("insert into goods(spno,spname) values('A1','旧编码')");
        w.reload(QStringLiteral("A1"));
        SetModalRunner([&](QWidget* d) {
            proposed = box(d, "edtNo")->text();
            static_cast<QDialog*>(d)->reject();
        });
        click(&w, "btnAdd");
        QCOMPARE(proposed, QString());
    }

    void importThroughWindow_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("xls") << int(SheetFileType::Xls);
        QTest::newRow("xlsx") << int(SheetFileType::Xlsx);
    }
    void importThroughWindow()
    {
        QFETCH(int, type);
        // Only 0101001 remains, with a changed name and bar code, so the import meets an existing
        // row.
        exec("delete from goods where spno<>'0101001'");
        exec("update goods set spname='旧名',barcode='keep' where spno='0101001'");
        TfrmGoods w;
        const QString path = test::WriteGoodsWorkbook(QStringLiteral("window"), SheetFileType(type), test::MixedGoodsRows());
        prompt->answerFile(path);
        // The first question is answered no, so no file dialog is asked.
        prompt->answer(false);
        w.importFromSheet();
        QCOMPARE(prompt->fileQuestions().size(), 0); // "No" chooses no file
        prompt->answer(true);
        w.importFromSheet();
        QCOMPARE(prompt->texts().last(), QString::fromUtf8(test::kMixedSummary));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("导入提示"));
        QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Information);
        // After the import the list has three rows and stands on 0101003.
        QCOMPARE(w.rows().rowCount(), 3);
        QCOMPARE(w.currentCode(), QStringLiteral("0101003"));

        // a file that is no workbook changes nothing and says so
        QFile f(path);
        // The file is overwritten with plain text so it can no longer be read as a workbook.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a workbook");
        f.close();
        exec("delete from goods");
        prompt->clear();
        prompt->answer(true);
        prompt->answerFile(path);
        w.importFromSheet();
        // Two prompts: the yes-question and the error.
        QCOMPARE(prompt->entries().size(), 2);
        QVERIFY2(prompt->last().startsWith(QStringLiteral("无法读取文件")), qPrintable(prompt->last()));
        QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Error);
        QCOMPARE(test::Count("select count(*) from goods"), 0LL);
    }

    // The columns the import fills follow the grid as it stands, hidden columns counted.
    void importFollowsGridOrder()
    {
        TfrmGoods w;
        QCOMPARE(w.importColumns(), Goods::GridColumns());
        // Visual section 2 moves to position 1, so the visual order becomes spno, hlpcode, spname,
        // and the import takes the visual order.
        w.grid()->horizontalHeader()->moveSection(2, 1);
        QCOMPARE(w.importColumns().mid(0, 3), (QStringList{"spno", "hlpcode", "spname"}));
    }

    // Locating: a help code found once is taken, several ask which, a category is refused there.
    void locateByHelpCode()
    {
        TfrmGoods w;
        w.show();
        QLineEdit* edit = w.locator()->edit();
        // MD matches only mdbx, so it is taken without a picker and the box shows the code and
        // name.
        test::TypeInto(edit, QStringLiteral("MD"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(w.currentCode(), QStringLiteral("0102001"));
        QCOMPARE(edit->text(), QStringLiteral("[0102001]美的冰箱"));

        // With 0101 also given he, three rows match, listed in code order with the category first.
        exec("update goods set hlpcode='he' where spno='0101'");
        QStringList seen;
        SetModalRunner([&](QWidget* d) {
            auto* p = qobject_cast<GridPicker*>(d);
            seen << d->objectName();
            p->show();
            QCOMPARE(p->grid()->model()->rowCount(), 3);
            // Choosing the category is refused with a message and the picker stays open; the
            // runner then picks row 2, 0101002.
            p->grid()->setCurrentIndex(p->grid()->model()->index(0, 0)); // the category 0101
            p->choose();
            seen << prompt->last();
            p->grid()->setCurrentIndex(p->grid()->model()->index(2, 0));
            p->choose();
        });
        test::TypeInto(edit, QStringLiteral("he"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(seen, (QStringList{"TfrmSelGood2", "请选择末级商品"}));
        QCOMPARE(w.currentCode(), QStringLiteral("0101002"));

        // nothing matches: nothing moves; digits are no help code
        test::TypeInto(edit, QStringLiteral("zz"));
        QTest::keyClick(edit, Qt::Key_Return);
        test::TypeInto(edit, QStringLiteral("0101"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(w.currentCode(), QStringLiteral("0101002"));

        // over an empty list Enter does nothing, not even the picker
        exec("delete from goods");
        w.reload();
        seen.clear();
        test::TypeInto(edit, QString());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(seen.isEmpty());
    }

    // The tree picker: categories open, items are taken; the cache file serves until "刷新".
    void treePicker()
    {
        // Fresh books leave no cache file; building the first picker writes it.
        QVERIFY(!QFile::exists(TfrmSelGood::CachePath()));
        auto p = std::make_unique<TfrmSelGood>();
        QCOMPARE(TfrmSelGood::CachePath(), DataPath(QStringLiteral("goods.tree")));
        QVERIFY(QFile::exists(TfrmSelGood::CachePath()));
        QTreeWidget* t = p->tree();
        p->show();
        // 0102001 has no category 0102, so it stands at the top.
        QCOMPARE(t->topLevelItemCount(), 2); // 0102001 has no category 0102: it stands at the top
        QTreeWidgetItem* top = t->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("[01]冰箱"));
        QCOMPARE(top->childCount(), 1);
        QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("[0102001]美的冰箱(BCD-300)"));
        // With no current row, OK keeps the picker open.
        click(p.get(), "btnOk"); // nothing chosen yet
        QVERIFY(p->isVisible());
        t->setCurrentItem(top);
        // OK on a category expands it and moves to its first child: [01] moves to 0101, and OK on
        // 0101 moves to 0101001.
        click(p.get(), "btnOk");
        QVERIFY(top->isExpanded());
        QCOMPARE(t->currentItem(), top->child(0));
        click(p.get(), "btnOk");
        QCOMPARE(t->currentItem()->text(0), QStringLiteral("[0101001]海尔冰箱(BCD-216)"));
        QVERIFY(p->isVisible());
        // A double click on an item accepts the picker and fills code, name, model and unit.
        emit t->itemDoubleClicked(t->currentItem(), 0);
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE((QStringList{p->code(), p->name(), p->model(), p->unit()}),
                 (QStringList{"0101001", "海尔冰箱", "BCD-216", "台"}));

        // the next picker shows the goods added and removed since, without "刷新"
        exec("insert into goods(spno,spname) values('02','电视'),('0201','液晶'),('0201001','TCL 电视')");
        exec("delete from goods where spno='0101002'");
        p = std::make_unique<TfrmSelGood>();
        p->show();
        QVERIFY(node(p->tree(), QStringLiteral("[0201001]TCL 电视")));
        QVERIFY(!node(p->tree(), QStringLiteral("[0101002]海尔冰柜(BC-100)")));
        QCOMPARE(p->tree()->topLevelItemCount(), 3);
        // "选中" takes the row shown as current, selected or not
        QTreeWidgetItem* tv = node(p->tree(), QStringLiteral("[0201001]TCL 电视"));
        p->tree()->clearSelection();
        // NoUpdate makes the item current without selecting it.
        p->tree()->setCurrentItem(tv, 0, QItemSelectionModel::NoUpdate);
        QVERIFY(!tv->isSelected());
        click(p.get(), "btnOk");
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->code(), QStringLiteral("0201001"));
        // a renamed item too
        exec("update goods set spname='TCL 液晶电视' where spno='0201001'");
        p = std::make_unique<TfrmSelGood>();
        QVERIFY(node(p->tree(), QStringLiteral("[0201001]TCL 液晶电视")));

        // a damaged cache file is built again from the books
        QFile f(TfrmSelGood::CachePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage");
        f.close();
        p = std::make_unique<TfrmSelGood>();
        // The rebuilt tree has three top-level rows: [01], [02] and 0102001.
        QCOMPARE(p->tree()->topLevelItemCount(), 3);
    }

    // The stock window: a help code typed once fills the box, the model and the list.
    void stockWindow()
    {
        exec("insert into store(ckno,ckname) values('01','总仓'),('02','东仓')");
        // The closing quantity qmsl is qcsl+grsl-xssl-zcsl with NULL counted as 0: 5+10-3-0=12 for
        // 01 and 0+2-0-1=1 for 02.
        exec("insert into bala(ckno,spno,qcsl,grsl,xssl,zcsl) values('01','0101001',5,10,3,0),('02','0101001',null,2,null,1)");
        TfrmKc w;
        w.show();
        QStringList opened;
        // The runner only records each dialog's name and chooses nothing.
        SetModalRunner([&](QWidget* d) { opened << d->objectName(); });
        QLineEdit* edit = w.goodsBox()->edit();
        QCOMPARE(edit->objectName(), QStringLiteral("edtSp"));
        // hebx matches a single item, so no picker opens.
        test::TypeInto(edit, QStringLiteral("hebx"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(opened.isEmpty());
        QCOMPARE(edit->text(), QStringLiteral("[0101001]海尔冰箱"));
        QCOMPARE(w.modelLabel()->text(), QStringLiteral("商品规格：BCD-216"));
        QCOMPARE(w.rows().rowCount(), 2);
        QCOMPARE(w.rows().str(0, "ckname"), QStringLiteral("总仓"));
        QCOMPARE(w.rows().num(0, "qmsl"), 12.0);
        QCOMPARE(w.rows().num(1, "qmsl"), 1.0);

        // One Backspace empties the whole chosen entry and also clears the list and the model
        // label.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(w.rows().rowCount(), 0);
        QCOMPARE(w.modelLabel()->text(), QStringLiteral("商品规格："));

        // several matches ask which; an empty box opens the tree
        test::TypeInto(edit, QStringLiteral("he"));
        QTest::keyClick(edit, Qt::Key_Return);
        test::TypeInto(edit, QString());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(opened, (QStringList{"TfrmSelGood2", "TfrmSelGood"}));
    }
};

// QTEST_MAIN creates the application object and runs every test slot of TestGoodsUi.
QTEST_MAIN(TestGoodsUi)
#include "tst_goods_ui.moc"
