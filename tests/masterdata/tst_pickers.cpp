/*
 * Qt Test suite that drives the master-data picker dialogs and code boxes against a freshly
 * created SQLite books database. Before each test, init() opens new books, logs in, starts the
 * prompt fixture that records messages, and seeds a small fixed set of stores, departments,
 * persons, customer types, customers and fees whose counts and codes the tests assert on;
 * cleanup() finishes the fixture. Tree pickers are created by class name through CreatePicker and
 * driven through their tree widget and OK button, while grid pickers receive a RowSet from
 * FindByHelpCode. Code-box tests type into the box and press Enter, and SetModalRunner swaps the
 * modal loop for a callback that picks a row in whichever picker opens.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "common/typing.h"
#include "common/promptfixture.h"
#include "masterdata/masterdatawindows.h"
#include "masterdata/pickerdefs.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"
#include "ui/gridpicker.h"
#include "ui/treepicker.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

using namespace zova;

namespace {
// Converts from UTF-8 because the seed statements carry non-ASCII names; it runs on whatever
// connection db() returns, so it works only after init() has opened the books.
void exec(const char* sql) { db().exec(QString::fromUtf8(sql)); }

/// The node whose text is text, or nullptr.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
{
    // Visits every item, top-level and nested, in display order, and returns the first whose
    // column 0 matches; with duplicate texts the earlier one wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

std::unique_ptr<TreePicker> picker(const char* cls)
{
    // The dialog is created without a parent, so the unique_ptr owns it; the cast yields null for
    // a name whose picker is not a TreePicker.
    std::unique_ptr<TreePicker> p(qobject_cast<TreePicker*>(CreatePicker(QString::fromLatin1(cls), nullptr)));
    return p;
}

// Finds the button by its object name and clicks it synchronously, so the dialog's accept logic
// has run before the caller's next line.
void clickOk(QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); }
} // namespace

class TestPickers : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;

private slots:
    // Runs once for the whole run, before any test asks CreatePicker for a class name.
    void initTestCase() { RegisterMasterDataWindows(); }
    void init()
    {
        // Every test starts from new books, so rows one test adds or changes never reach the next.
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        prompt.start();
        // Three stores, 01 to 03; tests rely on exactly three top-level items and on help code xc
        // belonging to 03.
        exec("insert into store(ckno,ckname,hlpcode) values('01','总仓','zc'),('02','东仓','dc'),('03','西仓','xc')");
        // Department 03 has no person, so it stays an empty node in the person picker and a plain
        // choice in the department picker.
        exec("insert into depart(bmno,bmname,hlpcode) values('01','销售部','xsb'),('02','财务部','cwb'),('03','空部门','kbm')");
        // p1 and p2 belong to department 01 and p3 to 02; the person picker groups them under
        // their departments.
        exec("insert into person(psno,psname,bmno) values('p1','张三','01'),('p2','李四','01'),('p3','王五','02')");
        // Type 02 gets no customer below, giving the childless category the buyer tests need.
        exec("insert into buyertype(buyertype,typename) values('01','批发'),('02','零售'),('03','团购')");
        // The doubled quote is SQL escaping; the stored name has one quote. Help codes onsh and
        // ONDQ differ in letter case but both start with on, and 030001 is the only customer whose
        // help code starts with z.
        exec("insert into buyer(buyerno,buyername,buyertype,hlpcode) values('010001','O''Neil 商行','01','onsh'),"
             "('010002','欧尼电器','01','ONDQ'),('030001','张家','03','zj')");
        // Fee code 01 appears twice with different kinds, so only a kind filter keeps the picker
        // from listing both.
        exec("insert into fees(feeno,feename,feetp) values('01','利息','0'),('01','房租','1'),('02','水电','1')");
    }
    void cleanup()
    {
        prompt.finish();
    }

    void everyPickerIsRegistered()
    {
        for (const char* cls : {"TfrmSelBm", "TfrmSelCk", "TfrmSelAcc", "TfrmSelFee", "TfrmSelFpType", "TfrmSelJsType",
                                "TfrmSelBrand", "TfrmSelBuyer", "TfrmSelSeller", "TfrmSelPsn", "TfrmSelBuyer2", "TfrmSelSeller2"}) {
            std::unique_ptr<PickerDialog> p(CreatePicker(QString::fromLatin1(cls), nullptr));
            QVERIFY2(p, cls);
            QCOMPARE(p->objectName(), QString::fromLatin1(cls));
            // As the trailing comment says, show() is what builds the tree, so it is the step that
            // runs each picker's query against the seeded books.
            p->show(); // builds its tree from the books
        }
        // An unregistered class name gives a null pointer rather than a dialog.
        QVERIFY(!CreatePicker(QStringLiteral("TfrmNoSuch"), nullptr));
    }

    void flatSingle()
    {
        auto p = picker("TfrmSelCk");
        p->show();
        QCOMPARE(p->windowTitle(), QStringLiteral("请选择仓库"));
        QCOMPARE(p->tree()->topLevelItemCount(), 3);
        // With no current item the dialog neither accepts nor closes, and result() stays 0.
        clickOk(p.get()); // nothing selected: nothing happens
        QVERIFY(p->isVisible());
        QCOMPARE(p->result(), 0);
        // Node texts take the form [code]name, and code() and name() return the two parts
        // separately.
        p->tree()->setCurrentItem(node(p->tree(), QStringLiteral("[02]东仓")));
        clickOk(p.get());
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->code(), QStringLiteral("02"));
        QCOMPARE(p->name(), QStringLiteral("东仓"));
    }

    void doubleClickChooses()
    {
        auto p = picker("TfrmSelBm");
        p->show();
        QTreeWidgetItem* item = node(p->tree(), QStringLiteral("[03]空部门"));
        p->tree()->setCurrentItem(item);
        // Emitting the signal directly stands in for a mouse double-click; the picker chooses the
        // item just as OK would.
        emit p->tree()->itemDoubleClicked(item, 0);
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->code(), QStringLiteral("03"));
    }

    void multiSelectJoinsInTreeOrder()
    {
        auto p = picker("TfrmSelCk");
        p->setMultiSelect(true);
        p->show();
        // Selected in the order 03 then 01, yet both code and name come back joined by commas in
        // tree order, giving 01,03.
        node(p->tree(), QStringLiteral("[03]西仓"))->setSelected(true);
        node(p->tree(), QStringLiteral("[01]总仓"))->setSelected(true);
        clickOk(p.get());
        QCOMPARE(p->code(), QStringLiteral("01,03"));
        QCOMPARE(p->name(), QStringLiteral("总仓,西仓"));
    }

    void groupedCategoriesAndMembers()
    {
        auto p = picker("TfrmSelBuyer");
        p->show();
        QTreeWidget* t = p->tree();
        QCOMPARE(t->topLevelItemCount(), 3);
        QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("[01]批发"));
        QCOMPARE(t->topLevelItem(0)->childCount(), 2);
        // Customers sit under their type ordered by code, and the escaped quote from the seed
        // shows up as a single one.
        QCOMPARE(t->topLevelItem(0)->child(0)->text(0), QStringLiteral("[010001]O'Neil 商行"));
        QCOMPARE(t->topLevelItem(1)->childCount(), 0); // a category without customers
        QCOMPARE(t->topLevelItem(2)->childCount(), 1);

        // a category with members steps into it
        t->setCurrentItem(t->topLevelItem(0));
        // OK on a category that has members accepts nothing; it expands the category and moves the
        // current item to its first child, and a second OK then accepts that child.
        clickOk(p.get());
        QVERIFY(p->isVisible());
        QVERIFY(t->topLevelItem(0)->isExpanded());
        QCOMPARE(t->currentItem(), t->topLevelItem(0)->child(0));
        clickOk(p.get());
        QCOMPARE(p->code(), QStringLiteral("010001"));
        QCOMPARE(p->name(), QStringLiteral("O'Neil 商行"));
    }

    void childlessCategoryReturnsNoCode()
    {
        auto p = picker("TfrmSelBuyer");
        p->show();
        // Type 02 has no customers, so OK accepts it but returns empty code and name; callers have
        // to treat an empty code as no choice.
        p->tree()->setCurrentItem(p->tree()->topLevelItem(1));
        clickOk(p.get());
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->code(), QString());
        QCOMPARE(p->name(), QString());
    }

    void personMultiSelectTakesMembersOnly()
    {
        auto p = picker("TfrmSelPsn");
        p->setMultiSelect(true);
        p->show();
        QTreeWidget* t = p->tree();
        // Department nodes in the person picker are not selectable, so setSelected on them has no
        // effect and only persons reach code().
        QVERIFY(!(t->topLevelItem(0)->flags() & Qt::ItemIsSelectable));
        t->topLevelItem(0)->setSelected(true); // refused by the node
        t->expandAll();
        node(t, QStringLiteral("[p3]王五"))->setSelected(true);
        node(t, QStringLiteral("[p1]张三"))->setSelected(true);
        clickOk(p.get());
        // Tree order puts p1 (department 01) before p3 (department 02), regardless of the order of
        // selection.
        QCOMPARE(p->code(), QStringLiteral("p1,p3"));
        QCOMPARE(p->name(), QStringLiteral("张三,王五"));
    }

    void singleModeIgnoresMultiOfOtherPickers()
    {
        auto p = picker("TfrmSelBm"); // departments allow no multiple choice
        p->setMultiSelect(true);
        // The department picker ignores setMultiSelect(true), and multiSelect() still reports
        // false.
        QVERIFY(!p->multiSelect());
    }

    void itemPickerListsItsKind()
    {
        auto p = picker("TfrmSelFee");
        // Only fees of kind 1 are listed, two rows with code 01 first; the kind-0 fee sharing code
        // 01 is left out.
        p->setKind(QStringLiteral("1"));
        p->show();
        QCOMPARE(p->tree()->topLevelItemCount(), 2);
        QCOMPARE(p->tree()->topLevelItem(0)->text(0), QStringLiteral("[01]房租"));
    }

    void duplicateHelpCodePicker()
    {
        // The buyer code box's source is reused here, so the rows are exactly those the box would
        // find for on.
        RowSet rows = FindByHelpCode(db(), BuyerCodeBox().source, QStringLiteral("on"));
        QCOMPARE(rows.rowCount(), 2); // help codes match in any letter case
        std::unique_ptr<PickerDialog> p(CreatePicker(QStringLiteral("TfrmSelBuyer2"), nullptr));
        // The dialog keeps a pointer to rows; p is declared after rows and so is destroyed first,
        // keeping that pointer valid for the dialog's whole life.
        p->setRows(&rows);
        p->show();
        auto* grid = p->findChild<DataGrid*>();
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("客户编码"));
        // Row 1 is the second match; currentRow() reports that index and code() reads 010002 from
        // it.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        clickOk(p.get());
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->currentRow(), 1);
        QCOMPARE(p->code(), QStringLiteral("010002"));

        // A help code that matches nothing yields an empty RowSet, and OK on an empty grid leaves
        // the dialog open.
        RowSet none = FindByHelpCode(db(), BuyerCodeBox().source, QStringLiteral("zz"));
        std::unique_ptr<PickerDialog> empty(CreatePicker(QStringLiteral("TfrmSelBuyer2"), nullptr));
        empty->setRows(&none);
        empty->show();
        clickOk(empty.get());
        QCOMPARE(empty->result(), 0); // no rows: it stays
    }

    // Code boxes: Enter finds a code, a help code or opens the picker; unknown codes are refused.
    void codeBoxEnter_data()
    {
        // Columns: which code box to build, the text typed, the code held after Enter, the last
        // prompt message (empty when none), and the text left in the edit.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code typed in full") << "store" << "02" << "02" << "" << "02";
        // An unknown code keeps 01 as the held code, raises a message, and leaves the typed text
        // in the edit.
        QTest::newRow("unknown code") << "store" << "09" << "01" << "编号不存在" << "09";
        QTest::newRow("exact help code") << "store" << "XC" << "03" << "" << "03";
        // x matches no store help code; the box keeps 01 without any message and puts 01 back into
        // the edit.
        QTest::newRow("help code of nobody") << "store" << "x" << "01" << "" << "01";
        QTest::newRow("department help code") << "depart" << "cwb" << "02" << "" << "02";
        // z matches the help code of a single customer, so that customer is chosen straight away
        // without a picker.
        QTest::newRow("customer help prefix, one row") << "buyer" << "z" << "030001" << "" << "030001";
        QTest::newRow("customer help code of nobody") << "buyer" << "qq" << "01" << "" << "01";
        // A quote in the typed text is looked up as an ordinary code and refused like any other
        // unknown code.
        QTest::newRow("quote in a code") << "buyer" << "0'1" << "01" << "编号不存在" << "0'1";
    }
    void codeBoxEnter()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Any box name other than store or depart falls back to the buyer box.
        const CodeBoxDef d = box == QLatin1String("store") ? StoreCodeBox() : box == QLatin1String("depart") ? DepartCodeBox() : BuyerCodeBox();
        CodeBox b(d);
        b.show();
        // The spy is created after this call, so setting the starting code is never counted as a
        // choice.
        b.setCode(QStringLiteral("01")); // what the document holds; a customer "01" does not exist
        QSignalSpy chosen(&b, &CodeBox::codeChosen);
        test::TypeInto(b.edit(), typed);
        QTest::keyClick(b.edit(), Qt::Key_Return);
        QCOMPARE(b.code(), code);
        // codeChosen fires once exactly when Enter moved the code away from 01, and never when the
        // box kept it.
        QCOMPARE(chosen.count(), code == QLatin1String("01") ? 0 : 1);
        QCOMPARE(prompt->last(), message);
        if (!message.isEmpty())
            QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(b.edit()->text(), shown);
        // Choosing a store also fills the name label from that store's row.
        if (code == QLatin1String("02") && box == QLatin1String("store"))
            QCOMPARE(b.nameLabel()->text(), QStringLiteral("东仓"));
    }

    void codeBoxSharedHelpCodeAsksWhich()
    {
        CodeBox b(BuyerCodeBox());
        b.show();
        QString seen;
        // The runner replaces the modal loop: it receives the opened widget, records its object
        // name, selects grid row 1 and chooses.
        SetModalRunner([&seen](QWidget* w) {
            auto* p = qobject_cast<GridPicker*>(w);
            seen = w->objectName();
            p->grid()->setCurrentIndex(p->grid()->model()->index(1, 0));
            p->choose();
        });
        // Mixed-case On matches two customers, so Enter opens the TfrmSelBuyer2 grid picker
        // instead of choosing one outright.
        test::TypeInto(b.edit(), QStringLiteral("On"));
        QTest::keyClick(b.edit(), Qt::Key_Return);
        QCOMPARE(seen, QStringLiteral("TfrmSelBuyer2"));
        QCOMPARE(b.code(), QStringLiteral("010002"));
        QCOMPARE(b.nameLabel()->text(), QStringLiteral("欧尼电器"));
    }

    void codeBoxEmptyEnterOpensThePicker()
    {
        CodeBox b(StoreCodeBox());
        b.show();
        QStringList seen;
        // The runner has to show() the picker itself, since its tree is built only on show.
        SetModalRunner([&seen](QWidget* w) {
            auto* p = qobject_cast<TreePicker*>(w);
            seen << w->objectName();
            p->show();
            // Top-level item 2 is store 03.
            p->tree()->setCurrentItem(p->tree()->topLevelItem(2));
            p->choose();
        });
        QSignalSpy chosen(&b, &CodeBox::codeChosen);
        // Enter on an empty edit opens the store picker, and the choice made there emits
        // codeChosen once.
        QTest::keyClick(b.edit(), Qt::Key_Return);
        QCOMPARE(seen, QStringList{QStringLiteral("TfrmSelCk")});
        QCOMPARE(b.code(), QStringLiteral("03"));
        QCOMPARE(chosen.count(), 1);

        // not editing: read-only, the button and Enter do nothing
        b.setEditing(false);
        // Leaving edit mode makes the edit read-only and disables the picker button.
        QVERIFY(b.edit()->isReadOnly());
        QVERIFY(!b.button()->isEnabled());
        b.edit()->clear();
        QTest::keyClick(b.edit(), Qt::Key_Return);
        // Enter on the cleared, read-only box opens no picker, so the runner has still seen only
        // the first one.
        QCOMPARE(seen.size(), 1);
    }
};

// The moc include supplies the meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
