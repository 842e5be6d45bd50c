/*
 * Drives the master-data windows through their buttons, grids and modal dialogs: the customer and
 * supplier archive with its edit dialog, persons, sites and subordinate sites. Every test starts
 * from fresh SQLite books logged in as chief with system parameters loaded. SetModalRunner
 * replaces modal execution with a callback that receives the dialog and acts on it, so each test
 * sets the runner before the click that opens the dialog. The prompt fixture records every message
 * with its caption and kind and hands out queued answers. It starts in init and finishes in
 * cleanup.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "common/typing.h"
#include "common/promptfixture.h"
#include "engine/balances.h"
#include "masterdata/frmpartner.h"
#include "masterdata/frmpartnermdy.h"
#include "masterdata/frmperson.h"
#include "masterdata/frmsite.h"
#include "masterdata/frmsitefs.h"
#include "masterdata/masterdatawindows.h"
#include "ui/datagrid.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace zova;

namespace {
// The SQL text is taken as UTF-8, so the Chinese literals in the statements arrive intact.
void exec(const char* sql) { db().exec(QString::fromUtf8(sql)); }

// Looks a button up by object name and gives nullptr when none matches. The template keyword is
// needed because W is a dependent type.
template <class W>
QAbstractButton* button(W* w, const char* name)
{
    return w->template findChild<QAbstractButton*>(QString::fromLatin1(name));
}

/// A double click on a cell as a user makes it: a click, then the double click.
void doubleClick(QAbstractItemView* view, const QModelIndex& index)
{
    // The first click makes the cell current, so the double click acts on that row.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Collects the horizontal header text of every column, in column order.
QStringList headers(QAbstractItemModel* m)
{
    QStringList h;
    for (int c = 0; c < m->columnCount(); ++c)
        h << m->headerData(c, Qt::Horizontal).toString();
    return h;
}
} // namespace

class TestPartnerWindows : public QObject {
    Q_OBJECT

    test::PromptFixture prompt;

private slots:
    // Registered once for the whole class; everyWindowIsRegistered depends on it.
    void initTestCase() { RegisterMasterDataWindows(); }
    void init()
    {
        // Each test starts from empty books, so every count it checks begins from a known state.
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams()); // customer and supplier codes: 2-digit category + 4-digit serial
        prompt.start();
    }
    void cleanup()
    {
        prompt.finish();
    }

    // "添加" with no category yet says why and offers the category window; a name typed into an
    // empty help code box proposes its initials, which the operator may replace.
    void addWithoutCategoriesOffersThem_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("word");
        QTest::newRow("customers") << true << "客户";
        QTest::newRow("suppliers") << false << "厂商";
    }
    void addWithoutCategoriesOffersThem()
    {
        QFETCH(bool, customers);
        QFETCH(QString, word);
        // The side, its table and the window class name are chosen together for each data row.
        const PartnerSide& side = customers ? BuyerSide() : SellerSide();
        const QString table = customers ? QStringLiteral("buyer") : QStringLiteral("seller");
        const QString cls = customers ? QStringLiteral("TfrmBuyer") : QStringLiteral("TfrmSeller");
        // Built while neither category table has any rows.
        TfrmPartner w(side);
        QStringList shown;
        // The first modal window is the category window, which stands in for the user by inserting
        // category '01' directly. Any other window must be the edit dialog.
        SetModalRunner([&](QWidget* win) {
            shown << win->objectName();
            if (win->objectName() == cls + QStringLiteral("Type")) {
                db().exec(QStringLiteral("insert into ") + table + QStringLiteral("type(") + table + QStringLiteral("type,typename) values('01','批发')"));
                return;
            }
            auto* d = qobject_cast<TfrmPartnerMdy*>(win);
            QVERIFY(d);
            QLineEdit* name = d->box(table + QStringLiteral("name"));
            QLineEdit* help = d->box(QStringLiteral("hlpcode"));
            // While the help code is still the generated one, it follows the name: "北京分店" gives
            // "BJFD".
            test::TypeInto(name, QStringLiteral("北京分店"));
            QCOMPARE(help->text(), QStringLiteral("BJFD"));
            test::TypeInto(name, QStringLiteral("北京总店"));
            QCOMPARE(help->text(), QStringLiteral("BJZD"));
            // Once the operator has typed a help code, later name changes leave it alone.
            test::TypeInto(help, QStringLiteral("bjzd1"));
            test::TypeInto(name, QStringLiteral("北京总店二"));
            QCOMPARE(help->text(), QStringLiteral("bjzd1"));
            button(d, "btnSave")->click();
        });
        const QString ask = QStringLiteral("请先建立") + word + QStringLiteral("类别。现在打开“类别维护”吗？");
        // On No, only the question appears and no window opens.
        prompt->answer(false);
        button(&w, "btnAdd")->click();
        QCOMPARE(prompt->texts(), QStringList{ask});
        QVERIFY(shown.isEmpty());
        prompt->answer(true);
        button(&w, "btnAdd")->click();
        // The category window opens first and the add dialog right after it, so the archive
        // re-reads categories once the category window closes.
        QCOMPARE(shown, (QStringList{cls + QStringLiteral("Type"), cls + QStringLiteral("Mdy")}));
        QCOMPARE(db().scalar(QStringLiteral("select hlpcode from ") + table).toString(), QStringLiteral("bjzd1"));
    }

    // Adding through the dialog: the proposed code, the checks as messages, the tree's category.
    void customerAddedThroughTheDialog()
    {
        // Two categories: 05 with two members, 06 with none.
        exec("insert into buyertype(buyertype,typename) values('05','批发'),('06','零售')");
        exec("insert into buyer(buyerno,buyername,buyertype) values('050001','甲','05'),('050007','乙','05')");
        TfrmPartner w(BuyerSide());
        QCOMPARE(w.objectName(), QStringLiteral("TfrmBuyer"));
        QCOMPARE(w.windowTitle(), QStringLiteral("客户档案"));
        QCOMPARE(w.findChild<QGroupBox*>("gbType")->title(), QStringLiteral("客户类别"));
        // The tree shows "[code]name" and selects the first category, whose two members fill the
        // grid.
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QStringLiteral("[05]批发"));
        QCOMPARE(w.tree()->currentItem(), w.tree()->topLevelItem(0));
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // Grid columns 3 to 7 carry these headers.
        QCOMPARE(headers(w.grid()->model()).mid(3, 5),
                 (QStringList{"折扣点%", "信用额度", "期初预付", "期初返利", "统一编码"}));

        // the first of a category without members: its code and serial 1
        w.tree()->setCurrentItem(w.tree()->topLevelItem(1));
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        bool ran = false;
        SetModalRunner([&](QWidget* win) {
            ran = true;
            auto* d = qobject_cast<TfrmPartnerMdy*>(win);
            QVERIFY(d);
            QCOMPARE(d->objectName(), QStringLiteral("TfrmBuyerMdy"));
            QCOMPARE(d->windowTitle(), QStringLiteral("添加客户信息【客户类别：零售】"));
            // The first member of empty category 06 gets "06" + "0001".
            QCOMPARE(d->box("buyerno")->text(), QStringLiteral("060001"));
            // Numeric boxes start at zero, shown with two decimals.
            QCOMPARE(d->box("xyed")->text(), QStringLiteral("0.00"));
            // In add mode Save is enabled and Add stays disabled until a save succeeds.
            QVERIFY(button(d, "btnSave")->isEnabled() && !button(d, "btnAdd")->isEnabled());

            button(d, "btnSave")->click();
            // The missing name is reported first, as an error under the caption "提示".
            QCOMPARE(prompt->last(), QStringLiteral("名称不能为空"));
            QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
            QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Error);
            test::TypeInto(d->box("buyername"), QStringLiteral("王's 家电"));
            // 050007 already exists in category 05, so the code is taken.
            test::TypeInto(d->box("buyerno"), QStringLiteral("050007"));
            button(d, "btnSave")->click();
            QCOMPARE(prompt->last(), QStringLiteral("编码已存在"));
            test::TypeInto(d->box("buyerno"), QStringLiteral("06001"));
            button(d, "btnSave")->click();
            QCOMPARE(prompt->last(), QStringLiteral("编码必须是6位"));
            test::TypeInto(d->box("buyerno"), QStringLiteral("060001"));
            // A credit that is no number: save returns false, exactly one message is added, and
            // nothing is inserted.
            test::TypeInto(d->box("xyed"), QStringLiteral("两万"));
            const qint64 before = prompt->entries().size();
            QVERIFY(!d->save()); // no number: refused with the conversion's message
            QCOMPARE(prompt->entries().size(), before + 1);
            QCOMPARE(test::Count(QStringLiteral("select count(*) from buyer")), 2LL);
            test::TypeInto(d->box("xyed"), QStringLiteral("20000"));
            button(d, "btnSave")->click();
            QCOMPARE(test::Count(QStringLiteral("select count(*) from buyer where buyerno='060001' and buyertype='06' and xyed=20000")), 1LL);
            QCOMPARE(test::LastLog(), QStringLiteral("新增客户[060001]王's 家电;类别:06;折扣点%0;期初预付0;期初返利0;信用额度20000"));
            // adding, the dialog stays for the next one
            QVERIFY(button(d, "btnAdd")->isEnabled() && !button(d, "btnSave")->isEnabled());
            button(d, "btnAdd")->click();
            // With 060001 now stored, the next proposal is 060002, and the other fields are
            // cleared.
            QCOMPARE(d->box("buyerno")->text(), QStringLiteral("060002"));
            QCOMPARE(d->box("buyername")->text(), QString());
            // a code of another category's beginning is fine; the row belongs to the tree's category
            test::TypeInto(d->box("buyerno"), QStringLiteral("990001"));
            test::TypeInto(d->box("buyername"), QStringLiteral("外地客户"));
            button(d, "btnSave")->click();
            QCOMPARE(db().scalar(QStringLiteral("select buyertype from buyer where buyerno='990001'")).toString(), QStringLiteral("06"));
            // a pending row is dropped on No when leaving
            button(d, "btnAdd")->click();
            test::TypeInto(d->box("buyername"), QStringLiteral("不要了"));
            prompt->answer(false);
            button(d, "btnClose")->click();
            QCOMPARE(prompt->last(), QStringLiteral("数据已修改，是否保存？"));
            QCOMPARE(d->result(), int(QDialog::Rejected));
        });
        button(&w, "btnAdd")->click();
        QVERIFY(ran);
        // The archive is back in Browse. Category 06 shows 060001 and 990001, and the table holds
        // 4 rows; the dropped one was never written.
        QCOMPARE(w.list().state(), PartnerList::State::Browse);
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from buyer")), 4LL);
    }

    // Modifying: no "添加(&A)", typing starts the edit, a good save closes; deleting and categories.
    void customerModifiedAndDeleted()
    {
        exec("insert into buyertype(buyertype,typename) values('05','批发')");
        exec("insert into buyer(buyerno,buyername,buyertype,xyed,hjje) values('050001','甲','05',500,80),('050002','乙','05',0,0)");
        TfrmPartner w(BuyerSide());
        // Shown and exposed, so the mouse events in doubleClick reach a visible viewport.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 1 is 050002.
        w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
        SetModalRunner([&](QWidget* win) {
            auto* d = qobject_cast<TfrmPartnerMdy*>(win);
            QCOMPARE(d->windowTitle(), QStringLiteral("修改客户信息【客户类别：批发】"));
            // In modify mode Add is hidden and Save stays disabled until something is typed.
            QVERIFY(!button(d, "btnAdd")->isVisibleTo(d));
            QCOMPARE(d->box("buyername")->text(), QStringLiteral("乙"));
            QVERIFY(!button(d, "btnSave")->isEnabled());
            test::TypeInto(d->box("buyerno"), QStringLiteral("050001"));
            QVERIFY(button(d, "btnSave")->isEnabled() && button(d, "btnCancel")->isEnabled());
            button(d, "btnSave")->click();
            QCOMPARE(prompt->last(), QStringLiteral("编码已存在"));
            // Cancel puts back the code the row had, 050002.
            button(d, "btnCancel")->click();
            QCOMPARE(d->box("buyerno")->text(), QStringLiteral("050002"));
            test::TypeInto(d->box("phone"), QStringLiteral("0571-1234"));
            button(d, "btnSave")->click();
            // A good save in modify mode accepts the dialog.
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
        doubleClick(w.grid(), w.grid()->model()->index(1, 1));
        QCOMPARE(db().scalar(QStringLiteral("select phone from buyer where buyerno='050002'")).toString(), QStringLiteral("0571-1234"));
        QCOMPARE(test::LastLog(), QStringLiteral("修改客户[050002]乙;类别:05;折扣点%0;期初预付0;期初返利0;信用额度0"));
        // After the reload the grid stays on the edited row.
        QCOMPARE(w.grid()->currentIndex().row(), 1);

        // a customer on a document stays; an unused one goes
        exec("insert into djm(pid,djtype,buyerno) values(1,'201','050002')");
        prompt->answer(true);
        w.remove();
        QCOMPARE(prompt->last(), QStringLiteral("删除失败，正在使用！"));
        QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // Row 0, 050001, is unused and goes through the Delete button.
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        prompt->answer(true);
        button(&w, "btnDelete")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(test::LastLog(), QStringLiteral("删除客户[050001]甲"));

        // "类别维护" opens the category window; the tree is built again
        QString opened;
        // Inside the category window, add proposes "06" after "05". close posts the new row
        // without asking.
        SetModalRunner([&](QWidget* win) {
            opened = win->objectName();
            auto* list = qobject_cast<TfrmCodeList*>(win);
            list->add();
            auto* m = list->grid()->model();
            QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("06"));
            m->setData(m->index(1, 1), QStringLiteral("零售"));
            list->close(); // posts without asking
        });
        button(&w, "btnType")->click();
        QCOMPARE(opened, QStringLiteral("TfrmBuyerType"));
        // The tree is rebuilt with the new category, and the selection returns to the first item.
        QCOMPARE(w.tree()->topLevelItemCount(), 2);
        QCOMPARE(w.tree()->topLevelItem(1)->text(0), QStringLiteral("[06]零售"));
        QCOMPARE(w.tree()->currentItem(), w.tree()->topLevelItem(0));
    }

    void supplierSide()
    {
        TfrmPartner w(SellerSide());
        bool ran = false;
        SetModalRunner([&](QWidget*) { ran = true; });
        // No supplier categories exist, so add opens nothing.
        w.add(); // no categories: nothing to add to
        QVERIFY(!ran);
        exec("insert into sellertype(sellertype,typename) values('01','家电')");
        // The category was inserted after construction, so the tree must be rebuilt by hand.
        w.buildTree();
        QCOMPARE(w.windowTitle(), QStringLiteral("厂商档案"));
        const QStringList h = headers(w.grid()->model());
        // The supplier grid has 期初保证金 and no credit column.
        QVERIFY(h.contains(QStringLiteral("期初保证金")) && !h.contains(QStringLiteral("信用额度")));
        SetModalRunner([&](QWidget* win) {
            ran = true;
            auto* d = qobject_cast<TfrmPartnerMdy*>(win);
            QCOMPARE(d->objectName(), QStringLiteral("TfrmSellerMdy"));
            QCOMPARE(d->windowTitle(), QStringLiteral("添加厂商信息【厂商类别：家电】"));
            // The supplier dialog has no xyed or tyno boxes: box returns nullptr for them.
            QVERIFY(!d->box("xyed") && !d->box("tyno"));
            QCOMPARE(d->box("sellerno")->text(), QStringLiteral("010001"));
            test::TypeInto(d->box("sellername"), QStringLiteral("格力"));
            test::TypeInto(d->box("qcje"), QStringLiteral("1200.456"));
            QVERIFY(d->save());
        });
        w.add();
        QVERIFY(ran);
        // "1200.456" is saved and logged rounded to two decimals: 1200.46.
        QCOMPARE(test::LastLog(), QStringLiteral("新增厂商[010001]格力;类别:01;折扣点%0;期初预付1200.46;期初返利0"));
        QCOMPARE(w.grid()->model()->rowCount(), 1);
    }

    // Persons: one department at a time; codes unique over all; deletion refused while named on documents.
    void personWindow()
    {
        {
            // Scoped, so this window is destroyed before departments are inserted.
            TfrmPerson empty; // no departments: nothing listed, nothing to add
            QCOMPARE(empty.tree()->topLevelItemCount(), 0);
            // With no department, Add is disabled and add() adds no row.
            QVERIFY(!button(&empty, "btnAdd")->isEnabled());
            empty.add();
            QCOMPARE(empty.grid()->model()->rowCount(), 0);
        }
        exec("insert into depart(bmno,bmname) values('01','销售部'),('02','仓储部')");
        // p9 has an empty department and shows under none.
        exec("insert into person(psno,psname,bmno) values('p1','张三','01'),('p9','无部门','')");
        TfrmPerson w;
        QCOMPARE(w.objectName(), QStringLiteral("TfrmPerson"));
        QCOMPARE(w.tree()->topLevelItem(1)->text(0), QStringLiteral("[02]仓储部"));
        auto* model = w.grid()->model();
        // Department 01 is selected first and lists only p1.
        QCOMPARE(model->rowCount(), 1);
        w.tree()->setCurrentItem(w.tree()->topLevelItem(1));
        QCOMPARE(model->rowCount(), 0);
        button(&w, "btnAdd")->click();
        model->setData(model->index(0, 0), QStringLiteral("p1"));
        model->setData(model->index(0, 1), QStringLiteral("李四"));
        button(&w, "btnSave")->click();
        // p1 exists under department 01, yet it is refused here: person codes are unique across
        // all departments.
        QCOMPARE(prompt->last(), QStringLiteral("编码已存在")); // p1 is in another department
        // The refused row stays pending in Insert state.
        QCOMPARE(w.model().state(), CodeListModel::State::Insert);
        model->setData(model->index(0, 0), QStringLiteral("p2"));
        // choosing another department posts the pending row first
        w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from person where psno='p2' and bmno='02'")), 1LL);
        QCOMPARE(test::LastLog(), QStringLiteral("新增人员[p2]李四;部门:02"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("张三"));

        // psn2 holds the person's name, not the code, and that is enough to block deleting p1, the
        // current row of department 01.
        exec("insert into djm(pid,djtype,psn2) values(1,'201','张三')");
        prompt->answer(true);
        button(&w, "btnDelete")->click();
        QCOMPARE(prompt->last(), QStringLiteral("删除失败，正在使用！"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from person where psno='p1'")), 1LL);
    }

    // Sites: flags and the floor-price index in the grid, "附属", deletion with the links.
    void siteWindow()
    {
        // Together with site 001 from the fresh books, the grid has 3 rows.
        exec("insert into sites(siteno,sitename) values('005','五号店'),('006','六号店')");
        TfrmSite w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* model = w.grid()->model();
        QCOMPARE(model->rowCount(), 3);
        // Site 001 shows index 1 as "最低限价1". The new sites have no index and show empty text.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("最低限价1"));
        QCOMPARE(model->index(1, 3).data().toString(), QString());
        button(&w, "btnAdd")->click();
        // "附属" stays disabled until the new row is saved.
        QVERIFY(!button(&w, "btnFs")->isEnabled());
        QCOMPARE(model->index(3, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        model->setData(model->index(3, 0), QStringLiteral("002"));
        model->setData(model->index(3, 1), QStringLiteral("东门店"));
        model->setData(model->index(3, 2), int(Qt::Checked), Qt::CheckStateRole);
        // the index is chosen from a drop-down of the three floor prices
        w.grid()->setCurrentIndex(model->index(3, 3));
        w.grid()->edit(model->index(3, 3));
        auto* combo = w.grid()->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        combo->setCurrentIndex(1);
        w.grid()->commitEdit();
        QVERIFY(w.save());
        QCOMPARE(test::LastLog(), QStringLiteral("新增站点[002]东门店;是否限价:True;限价索引:最低限价2"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from sites where siteno='002' and limited=1 and lindex=2")), 1LL);
        QCOMPARE(model->index(3, 3).data().toString(), QStringLiteral("最低限价2"));
        // Once saved, the site can take subordinates.
        QVERIFY(button(&w, "btnFs")->isEnabled());

        // the head site needs no subordinates
        bool ran = false;
        SetModalRunner([&](QWidget*) { ran = true; });
        w.grid()->setCurrentIndex(model->index(0, 0));
        button(&w, "btnFs")->click();
        QVERIFY(!ran);
        // The head site 001 is refused with an information message, and no dialog opens.
        QCOMPARE(prompt->last(), QStringLiteral("本站点无需设置"));
        QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Information);

        // site 002: every other site listed; checking 005 adds one link
        auto checkFor = [&](int row, const QString& site, const QStringList& listed) {
            SetModalRunner([&, site, listed](QWidget* win) {
                auto* d = qobject_cast<TfrmSiteFs*>(win);
                QStringList texts;
                for (int i = 0; i < d->list()->count(); ++i) {
                    texts << d->list()->item(i)->text();
                    if (d->list()->item(i)->text().startsWith(u'[' + site + u']'))
                        d->list()->item(i)->setCheckState(Qt::Checked);
                }
                QCOMPARE(texts, listed);
                d->findChild<QPushButton*>("btnOk")->click();
                QCOMPARE(d->result(), int(QDialog::Accepted));
            });
            w.grid()->setCurrentIndex(model->index(row, 0));
            doubleClick(w.grid(), model->index(row, 1));
        };
        // Row 3 is the new site 002. Its list holds every site but itself.
        checkFor(3, QStringLiteral("005"), {"[001]总店", "[005]五号店", "[006]六号店"});
        QCOMPARE(prompt->last(), QStringLiteral("保存成功"));
        QCOMPARE(test::LastLog(), QStringLiteral("站点[002]添加附属站点[005]"));
        // Row 1 is 005, which gets 006 linked.
        checkFor(1, QStringLiteral("006"), {"[001]总店", "[002]东门店", "[006]六号店"});
        // only direct subordinates are in a site's scope
        const SqlList scope = SiteScopeList(QStringLiteral("002"));
        QStringList sites;
        for (const QVariant& v : scope.params)
            sites << v.toString();
        sites.sort();
        QCOMPARE(sites, (QStringList{"002", "005"}));
        // confirming without changes writes nothing but still says so
        const qint64 logs = test::Count(QStringLiteral("select count(*) from xlog"));
        prompt->clear();
        checkFor(3, QStringLiteral("005"), {"[001]总店", "[005]五号店", "[006]六号店"});
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), logs);
        QCOMPARE(prompt->last(), QStringLiteral("保存成功"));

        // a site used by an operator stays; a deleted site takes its links along
        exec("insert into operator(operno,opername,operlevel,siteno) values('101','店长','管理员','002')");
        w.grid()->setCurrentIndex(model->index(3, 0));
        prompt->answer(true);
        w.remove();
        QCOMPARE(prompt->last(), QStringLiteral("删除失败，正在使用！"));
        // Deleting 005 also removes its links in both directions: 002→005 and 005→006.
        w.grid()->setCurrentIndex(model->index(1, 0));
        prompt->answer(true);
        w.remove();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from sites where siteno='005'")), 0LL);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from sitefs where siteno='005' or fsno='005'")), 0LL);
        QCOMPARE(test::LastLog(), QStringLiteral("删除站点[005]五号店"));
    }

    // Each registered class name must create a window whose objectName matches it. unique_ptr
    // deletes each window.
    void everyWindowIsRegistered()
    {
        for (const char* cls : {"TfrmBuyer", "TfrmSeller", "TfrmPerson", "TfrmSite"}) {
            std::unique_ptr<QWidget> w(CreateRegisteredWindow(QString::fromLatin1(cls), nullptr));
            QVERIFY2(w, cls);
            QCOMPARE(w->objectName(), QString::fromLatin1(cls));
        }
    }
};

// Widgets are built here, so the full application object is needed.
QTEST_MAIN(TestPartnerWindows)
#include "tst_partnerwindows.moc"
