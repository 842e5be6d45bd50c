/*
 * Drives the document windows through their widgets, the way a clerk would, and checks both what
 * each window shows and what reaches the database. Each test function runs against fresh SQLite
 * books seeded in init. The windows are opened directly, or through the registry with OpenDocument
 * and CreateRegisteredWindow. Each message a window raises goes to the scripted prompt fixture,
 * which records it and answers questions from values queued with answer(). Modal dialogs are
 * handed to whatever SetModalRunner installed, so a test can record them, pick from them or reject
 * them without blocking. The helpers in the anonymous namespace type into grid cells, pick from
 * pickers and click buttons by their caption.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "common/typing.h"
#include "common/promptfixture.h"
#include "documents/documentwindows.h"
#include "engine/stock.h"
#include "data/params.h"
#include "documents/frmdjcg.h"
#include "documents/frmdjinout.h"
#include "documents/frminoutsel.h"
#include "documents/frmdjjs.h"
#include "documents/frminoutzf.h"
#include "documents/frmyk.h"
#include "documents/frmykgl.h"
#include "documents/frmdjxs.h"
#include "masterdata/masterdatawindows.h"
#include "print/printpreview.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include "ui/savenotice.h"
#include <QTreeWidget>
#include "ui/pickerdialog.h"

using namespace zova;

namespace {

// Returns the line edit inside the code box bound to a master column. The static_cast assumes that
// the box for that column is a CodeBox, as it is for buyerno, ckno1, sellerno and jstype below.
QLineEdit* codeEdit(TfrmDj& w, const char* column) { return static_cast<CodeBox*>(w.box(QString::fromLatin1(column)))->edit(); }

// Finds a grid column by its header caption, scanning the model's horizontal headers from left to
// right. It returns -1 when no header matches, and callers pass that on as an invalid index.
int columnOf(DataGrid* g, const QString& title)
{
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

/// Types a text into a cell of the grid and presses Enter in its editor.
void typeInCell(DataGrid* g, int row, const QString& title, const QString& text)
{
    // A caption that is not found gives column -1 and an invalid index, so no editor opens and the
    // check below fails with that caption as its message.
    const QModelIndex index = g->model()->index(row, columnOf(g, title));
    g->setFocus();
    // the editor opens as the cell becomes current; one closed before may linger until deleted
    auto openEditor = [g] {
        QLineEdit* open = nullptr;
        // When several editors are visible, the last one found is taken.
        for (QLineEdit* candidate : g->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                open = candidate;
        return open;
    };
    // Making the cell current is tried first, because the grid opens its editor on its own; the
    // explicit g->edit is only a fallback for when nothing opened.
    g->setCurrentIndex(index);
    QLineEdit* e = openEditor();
    if (!e) {
        g->edit(index);
        e = openEditor();
    }
    // A failed check here returns from this helper only. The failure is still recorded against the
    // running test.
    QVERIFY2(e, qPrintable(title));
    // Selecting everything first makes the typed text replace the cell's old content rather than
    // add to it.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    // the editor hands its value over once the event loop runs
    QCoreApplication::processEvents();
}

/// Answers a tree picker with its first entry.
void pickFirst(QWidget* d)
{
    // Installed with SetModalRunner, so d is the dialog a window would run modally. The first
    // top-level tree item is made current and choose() takes it.
    auto* p = qobject_cast<PickerDialog*>(d);
    QVERIFY(p);
    p->show();
    auto* tree = p->findChild<QTreeWidget*>();
    QVERIFY(tree);
    tree->setCurrentItem(tree->topLevelItem(0));
    p->choose();
}

// Stock of one item in warehouse "01", the only store the seed data creates.
double StockQtyOf(const char* spno) { return StockQty(QStringLiteral("01"), QString::fromLatin1(spno)); }

// Clicks a window button by its caption. The button must exist and be enabled, so a button that is
// missing or disabled fails with its caption instead of being clicked without effect.
template <class W>
void click(W& w, const QString& caption)
{
    QAbstractButton* b = w.button(caption);
    QVERIFY2(b && b->isEnabled(), qPrintable(caption));
    b->click();
}

} // namespace

// Qt Test runs initTestCase once, then runs init and cleanup around every test function and around
// every row of a _data table.
class TestDocumentWindows : public QObject {
    Q_OBJECT
    test::PromptFixture prompt;
    // Counted by the preview hook and never reset between tests. Only enterAndSave prints, so its
    // expected count of 1 holds.
    int previews = 0;

private slots:
    void initTestCase()
    {
        // Both registries must be filled before OpenDocument, CreateRegisteredWindow,
        // IsWindowRegistered and IsDocOpenerRegistered can find anything.
        RegisterMasterDataWindows();
        RegisterDocumentWindows();
        // The hook counts each preview instead of showing one, so printing opens no window during
        // the run.
        print::SetPreviewHook([this](const print::RenderedReport&) { ++previews; });
    }
    void init()
    {
        // Fresh books for each test function and each data row, so rows inserted in one test never
        // reach another.
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("张三"));
        // Parameters are loaded after login. Single tests then override fields of SystemParams,
        // and each of them starts again from freshly loaded values.
        QVERIFY(LoadSystemParams());
        prompt.start();
        // Two goods priced 100 and 50, with help codes hebx and mdbx. Only 0101001 gets opening
        // stock below (10 units in warehouse 01), so any sale of 0101002 runs short of stock.
        db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,xsprice,hlpcode) values"
                                 "('0101001','海尔冰箱','BCD-216','台',100,'hebx'),('0101002','美的冰箱','BCD-180','台',50,'mdbx')"));
        // Buyer 01001 has qcje 10000 and xyed 2000. These values come back as the 10000.00 and
        // 2000.00 labels in enterAndSave and as the opening 10000 in settlementWindow.
        db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje) values('01001','华联商场','01',0,2000,10000)"));
        db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl) values('01','0101001',10)"));
        db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype,zkd) values('010001','海尔','01',0)"));
    }
    void cleanup()
    {
        prompt.finish();
    }

    // A clerk enters a sale with the keyboard and saves it; the window follows the states.
    void enterAndSave()
    {
        // Constructed directly with its caption rather than through the opener, then given a new
        // document before it is shown.
        TfrmDjXs w(QStringLiteral("销售单"));
        w.openNew();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("销 售 单"));
        // A new document starts in editing, so "增加" is off and "保存" is on.
        QVERIFY(!w.button(QStringLiteral("增加"))->isEnabled());
        QVERIFY(w.button(QStringLiteral("保存"))->isEnabled());
        QVERIFY(w.button(QStringLiteral("库存"))->isEnabled());

        test::TypeInto(codeEdit(w, "buyerno"), QStringLiteral("01001"));
        QTest::keyClick(codeEdit(w, "buyerno"), Qt::Key_Return);
        // Choosing the buyer and pressing Enter fills the advance and credit labels from the buyer
        // row seeded in init.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblAdvance"))->text(), QStringLiteral("10000.00"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblCredit"))->text(), QStringLiteral("2000.00"));
        test::TypeInto(codeEdit(w, "ckno1"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(w, "ckno1"), Qt::Key_Return);

        DataGrid* g = w.grid();
        // "hebx" is a help code, not a goods code. The cell resolves it to 0101001 and the cursor
        // moves on to the name column.
        typeInCell(g, 0, QStringLiteral("商品编码"), QStringLiteral("hebx"));
        QCOMPARE(w.document().lines().str(0, QStringLiteral("spno")), QStringLiteral("0101001"));
        QCOMPARE(w.document().lines().str(0, QStringLiteral("_spname")), QStringLiteral("海尔冰箱"));
        QCOMPARE(g->currentIndex().column(), columnOf(g, QStringLiteral("商品名称")));
        // The stock label shows the 10 units seeded in bala for warehouse 01.
        QCOMPARE(static_cast<QLabel*>(w.box(QStringLiteral("当前库存：")))->text(), QStringLiteral("10"));
        typeInCell(g, 0, QStringLiteral("数量"), QStringLiteral("2"));
        // Enter in the quantity cell moves on to the price column.
        QCOMPARE(g->currentIndex().column(), columnOf(g, QStringLiteral("销售单价")));
        // Enter on the last cell starts a new line; a new line left untouched is dropped again
        g->setCurrentIndex(g->model()->index(0, g->model()->columnCount() - 1));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->model()->rowCount(), 2);
        // Worked total: 2 × 100 = 200.00. The new empty second line adds nothing.
        QCOMPARE(static_cast<QLineEdit*>(w.box(QStringLiteral("hjje")))->text(), QStringLiteral("200.00"));
        // The second line gets 0101002 with its default quantity of 1, which the refused letters
        // leave unchanged.
        typeInCell(g, 1, QStringLiteral("商品编码"), QStringLiteral("0101002"));
        // letters never reach a number cell: the quantity stays as it was, without a message
        typeInCell(g, 1, QStringLiteral("数量"), QStringLiteral("abc"));
        QCOMPARE(w.document().lines().num(1, QStringLiteral("sl")), 1.0);
        QVERIFY(prompt->entries().isEmpty());

        // Saving with a line of 0101002, which has no stock, shows the stock warning, yet the save
        // completes. The document goes to browse with two rows in djd and a total of 2 × 100 + 1 ×
        // 50 = 250.
        click(w, QStringLiteral("保存"));
        QCOMPARE(prompt->texts(), QStringList{"商品：[0101002]美的冰箱 库存不足！"});
        QCOMPARE(w.document().state(), GoodsDocument::State::Browse);
        QVERIFY(w.button(QStringLiteral("增加"))->isEnabled());
        QVERIFY(!w.button(QStringLiteral("保存"))->isEnabled());
        QVERIFY(!w.button(QStringLiteral("删除行(F2)"))->isEnabled());
        // In browse the master code boxes turn read-only.
        QVERIFY(codeEdit(w, "buyerno")->isReadOnly());
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 2);
        QCOMPARE(test::Count(QStringLiteral("select hjje from djm")), 250);

        // F2 in browse does nothing; after "修改" it deletes the current line
        QTest::keyClick(g, Qt::Key_F2);
        // The F2 key was pressed in browse, so both lines remain.
        QCOMPARE(w.document().lines().rowCount(), 2);
        click(w, QStringLiteral("修改"));
        g->setCurrentIndex(g->model()->index(1, 0));
        prompt->answer(true);
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(w.document().lines().rowCount(), 1);
        QCOMPARE(static_cast<QLineEdit*>(w.box(QStringLiteral("hjje")))->text(), QStringLiteral("200.00"));
        click(w, QStringLiteral("保存"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 1);

        // printing counts each print
        click(w, QStringLiteral("打印"));
        // One print gives one counted preview and raises the print count prtcs_dj of the saved
        // document to 1.
        QCOMPARE(previews, 1);
        QCOMPARE(test::Count(QStringLiteral("select prtcs_dj from djm")), 1);

        // closing with unsaved work asks; No discards it
        click(w, QStringLiteral("修改"));
        // Typing a remark marks the document as changed. The queued No answers the save question,
        // so close() returns true and the remark is dropped.
        test::TypeInto(static_cast<QLineEdit*>(w.box(QStringLiteral("mm"))), QStringLiteral("改备注"));
        prompt->answer(false);
        QVERIFY(w.close());
        QCOMPARE(prompt->last(), QStringLiteral("单据已修改，保存吗？"));
    }

    // A letter typed into a number cell is refused as it is typed: the retyped number lands in
    // the cell meant for it, and nothing moves on to the next column by surprise.
    void numberCellsTakeOnlyNumbers()
    {
        // Same setup as enterAndSave, without buyer or warehouse, which these checks do not need.
        TfrmDjXs w(QStringLiteral("销售单"));
        w.openNew();
        w.show();
        DataGrid* g = w.grid();
        typeInCell(g, 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        // In "1a0" the letter is refused as it is typed, so the cell receives 10. The price stays
        // at the item's 100, which shows that the last 0 did not spill into the next column.
        typeInCell(g, 0, QStringLiteral("数量"), QStringLiteral("1a0"));
        QCOMPARE(w.document().lines().num(0, QStringLiteral("sl")), 10.0);
        QCOMPARE(w.document().lines().num(0, QStringLiteral("xsprice")), 100.0);
        QVERIFY(prompt->entries().isEmpty());
        // In "-12.5x" the minus sign and the decimal point are accepted and the trailing x is
        // refused, which gives -12.5.
        typeInCell(g, 0, QStringLiteral("销售单价"), QStringLiteral("-12.5x"));
        QCOMPARE(w.document().lines().num(0, QStringLiteral("xsprice")), -12.5);
    }

    // The totals panel follows the line being typed; the document's own totals wait for the
    // line to be posted.
    void totalsFollowTheLineBeingTyped()
    {
        TfrmDjXs w(QStringLiteral("销售单"));
        w.openNew();
        w.show();
        DataGrid* g = w.grid();
        typeInCell(g, 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        typeInCell(g, 0, QStringLiteral("数量"), QStringLiteral("1300"));
        // Reads the text shown in a totals line edit bound to a master column.
        const auto shown = [&w](const char* column) { return static_cast<QLineEdit*>(w.box(QString::fromLatin1(column)))->text(); };
        // 1300 × 100 = 130000.00 shows in hjje, ysje and czje while the line is still being typed.
        // The document's own hjje still reads 0 because the line has not been posted.
        QCOMPARE(shown("hjje"), QStringLiteral("130000.00"));
        QCOMPARE(shown("ysje"), QStringLiteral("130000.00"));
        QCOMPARE(shown("czje"), QStringLiteral("130000.00"));
        QCOMPARE(w.document().amount(QStringLiteral("hjje")), 0.0);
        // A discount of 10 % gives zkje = 130000 × 0.10 = 13000 and ysje = 130000 − 13000 =
        // 117000.
        typeInCell(g, 0, QStringLiteral("折扣点%"), QStringLiteral("10"));
        QCOMPARE(shown("ysje"), QStringLiteral("117000.00"));
        QCOMPARE(shown("zkje"), QStringLiteral("13000.00"));
        // posting the line stores what was shown
        QVERIFY(w.document().postLine());
        w.refresh();
        QCOMPARE(w.document().amount(QStringLiteral("ysje")), 117000.0);
        QCOMPARE(shown("ysje"), QStringLiteral("117000.00"));
    }

    // A hand scanner types a bar code and Enter into the goods cell: the item whose bar code it
    // is comes in (one unit where no quantity was typed); a goods or category code still means
    // its goods; an unknown bar code is said and the cell waits for the next try. Over a small
    // catalogue, in the purchase, sales and transfer windows.
    void scannedBarcode_data()
    {
        // djtype selects the window opened through OpenDocument. quantityFirst is typed before the
        // code when it is not empty. An sl of -1 skips the quantity check, and an empty message
        // means that no prompt is expected.
        QTest::addColumn<QString>("djtype");
        QTest::addColumn<QString>("quantityFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("spno");
        QTest::addColumn<double>("sl");
        QTest::addColumn<QString>("message");
        // Rows with sl 1.0 expect one unit after a scan with no quantity typed. The rows with sl
        // -1 do not check the quantity.
        QTest::newRow("sales: bar code") << "201" << "" << "6901234567892" << "0101001" << 1.0 << "";
        QTest::newRow("purchase: bar code") << "101" << "" << "6902222222226" << "0101002" << 1.0 << "";
        QTest::newRow("transfer: bar code") << "301" << "" << "6901234567892" << "0101001" << 1.0 << "";
        QTest::newRow("typed quantity stays") << "201" << "3" << "6902222222226" << "0101002" << 3.0 << "";
        QTest::newRow("a goods code before a bar code") << "201" << "" << "0101002" << "0101002" << -1.0 << "";
        QTest::newRow("a help code before a bar code") << "201" << "" << "mdbx" << "0101002" << -1.0 << "";
        QTest::newRow("unknown bar code") << "201" << "" << "6909999999990" << "" << -1.0 << "条码 6909999999990 不存在，请重新扫描或输入";
        QTest::newRow("unknown, purchase") << "101" << "" << "12345678" << "" << -1.0 << "条码 12345678 不存在，请重新扫描或输入";
    }
    void scannedBarcode()
    {
        QFETCH(QString, djtype);
        QFETCH(QString, quantityFirst);
        QFETCH(QString, typed);
        QFETCH(QString, spno);
        QFETCH(double, sl);
        QFETCH(QString, message);
        // These rows are added inside the test rather than in init, so they exist only for the
        // rows of this table. Goods '01' is a further catalogue entry with a name only.
        db().exec(QStringLiteral("insert into goods(spno,spname) values('01','冰箱')"));
        db().exec(QStringLiteral("update goods set barcode='6901234567892' where spno='0101001'"));
        // a bar code that is also another item's goods code: the code wins
        db().exec(QStringLiteral("update goods set barcode='6902222222226' where spno='0101002'"));
        // 0101003 carries the barcode '0101002', which is the same text as another item's goods
        // code. The row "a goods code before a bar code" expects 0101002, so the code lookup wins.
        db().exec(QStringLiteral("insert into goods(spno,spname,barcode) values('0101003','海尔冰柜','0101002')"));
        // The window is opened inside a sized, shown page widget, which OpenDocument takes as its
        // first argument.
        QWidget page;
        page.resize(1200, 700);
        page.show();
        // qobject_cast yields null if the opened window is not a TfrmDj, which fails the next
        // check.
        auto* w = qobject_cast<TfrmDj*>(OpenDocument(&page, djtype));
        QVERIFY(w);
        DataGrid* g = w->grid();
        // With a quantity typed first, a scan keeps it: "typed quantity stays" expects 3 instead
        // of one unit.
        if (!quantityFirst.isEmpty())
            typeInCell(g, 0, QStringLiteral("数量"), quantityFirst);
        typeInCell(g, 0, QStringLiteral("商品编码"), typed);
        // One more pass of the event loop lets work queued after the goods editor closes finish
        // before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(w->document().lines().str(0, QStringLiteral("spno")), spno);
        if (sl >= 0)
            QCOMPARE(w->document().lines().num(0, QStringLiteral("sl")), sl);
        // Either no message is expected, or exactly the one naming the unknown barcode.
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // the goods cell waits with its editor open for the next scan
            QCOMPARE(g->currentIndex().column(), columnOf(g, QStringLiteral("商品编码")));
            // Any visible line edit in the viewport counts as the goods editor waiting for the
            // next scan.
            bool editing = false;
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                editing = editing || e->isVisible();
            QVERIFY(editing);
        }
    }

    // A message after which the save goes on wears the warning icon (caption and text as they
    // were); one that stops the save stays an error. A save that went through says so at the
    // foot of the window, without a click.
    void saveMessagesAndConfirmation_data()
    {
        // costMethod and strictPrepay go into SystemParams. kind is compared as the int value of
        // Prompt::Kind, and saved expects browse state, one djm row and a save notice.
        QTest::addColumn<int>("costMethod");
        QTest::addColumn<int>("strictPrepay");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<QString>("spno");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("saved");
        const int warning = int(Prompt::Kind::Warning);
        const int error = int(Prompt::Kind::Error);
        QTest::newRow("stock short, average") << 0 << 0 << "01001" << "0101002" << warning
                                              << QStringList{"商品：[0101002]美的冰箱 库存不足！"} << true;
        QTest::newRow("stock short, FIFO") << 1 << 0 << "01001" << "0101002" << warning
                                           << QStringList{"商品：[0101002]美的冰箱 库存不足！"} << true;
        // Buyer 01002 is inserted by the test with zero credit and zero opening amount, so the
        // sale of 0101001 is short of advance. With StrictPrepay 0 this is a warning and the sale
        // saves.
        QTest::newRow("advance short, no credit limit") << 0 << 0 << "01002" << "0101001" << warning << QStringList{"预收不足"} << true;
        // With StrictPrepay 1 the same shortage is an error: the document stays in editing and no
        // djm row is written.
        QTest::newRow("advance short, strict") << 0 << 1 << "01002" << "0101001" << error
                                               << QStringList{"预收不足"} << false;
    }
    void saveMessagesAndConfirmation()
    {
        QFETCH(int, costMethod);
        QFETCH(int, strictPrepay);
        QFETCH(QString, buyer);
        QFETCH(QString, spno);
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        QFETCH(bool, saved);
        // Set after init has loaded the parameters, so these values hold for this data row only.
        SystemParams.CostMethod = costMethod;
        SystemParams.StrictPrepay = strictPrepay;
        db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje) values('01002','散户','01',0,0,0)"));
        TfrmDjXs w(QStringLiteral("销售单"));
        w.openNew();
        w.show();
        test::TypeInto(codeEdit(w, "buyerno"), buyer);
        QTest::keyClick(codeEdit(w, "buyerno"), Qt::Key_Return);
        test::TypeInto(codeEdit(w, "ckno1"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(w, "ckno1"), Qt::Key_Return);
        typeInCell(w.grid(), 0, QStringLiteral("商品编码"), spno);
        click(w, QStringLiteral("保存"));
        QCOMPARE(prompt->texts(), texts);
        // Only the first message is checked for kind and caption: "提示" for a warning and "错误" for
        // an error.
        const ScriptedPrompt::Entry& first = prompt->entries().first();
        QCOMPARE(int(first.kind), kind);
        QCOMPARE(first.caption, kind == int(Prompt::Kind::Warning) ? QStringLiteral("提示") : QStringLiteral("错误"));
        QCOMPARE(w.document().state() == GoodsDocument::State::Browse, saved);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), saved ? 1LL : 0LL);
        const QString notice = w.saveNotice()->text();
        // The notice names the document kind and its number after a save, and is empty after a
        // refused one. The label stays visible in both cases.
        QCOMPARE(notice, saved ? QStringLiteral("已保存：销售单[") + w.document().djno() + u']' : QString());
        QVERIFY(w.saveNotice()->isVisible());
        if (!saved)
            return;
        // the notice stays while the next document is only opened, and goes once typing begins
        click(w, QStringLiteral("增加"));
        QCOMPARE(w.saveNotice()->text(), notice);
        test::TypeInto(codeEdit(w, "buyerno"), buyer);
        QTest::keyClick(codeEdit(w, "buyerno"), Qt::Key_Return);
        QVERIFY(w.saveNotice()->text().isEmpty());
    }

    // Closing asks about unsaved work only when something was typed or chosen.
    void closingAsksOnlyAfterTyping_data()
    {
        // "modify" saves a document first and then reopens it with "修改", so the close follows a
        // correction without new typing.
        QTest::addColumn<QString>("typed"); ///< "": nothing; "field", "line": what was changed
        QTest::addColumn<bool>("asked");
        QTest::newRow("new, untouched") << "" << false;
        QTest::newRow("new, a master field") << "field" << true;
        QTest::newRow("new, a line") << "line" << true;
        // The correction case expects no question, because nothing was changed after "修改".
        QTest::newRow("correction, untouched") << "modify" << false;
    }
    void closingAsksOnlyAfterTyping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        TfrmDjXs w(QStringLiteral("销售单"));
        w.openNew();
        w.show();
        // A remark typed into mm counts as a change to a master field.
        if (typed == QLatin1String("field")) {
            test::TypeInto(static_cast<QLineEdit*>(w.box(QStringLiteral("mm"))), QStringLiteral("备注"));
        } else if (typed == QLatin1String("line")) {
            typeInCell(w.grid(), 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        } else if (typed == QLatin1String("modify")) {
            test::TypeInto(codeEdit(w, "buyerno"), QStringLiteral("01001"));
            QTest::keyClick(codeEdit(w, "buyerno"), Qt::Key_Return);
            test::TypeInto(codeEdit(w, "ckno1"), QStringLiteral("01"));
            QTest::keyClick(codeEdit(w, "ckno1"), Qt::Key_Return);
            typeInCell(w.grid(), 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
            click(w, QStringLiteral("保存"));
            click(w, QStringLiteral("修改"));
            // Messages raised by the save are dropped, so only what the close raises is compared.
            prompt->clear();
        }
        // A No is queued in every row. When no question is asked, close() still returns true and
        // the recorded texts stay empty.
        prompt->answer(false);
        QVERIFY(w.close());
        QCOMPARE(prompt->texts(), asked ? QStringList{"单据已修改，保存吗？"} : QStringList{});
    }

    // The purchase window: verification buttons when receipts wait for it, following the
    // document, under every cost method.
    void purchaseVerification_data()
    {
        QTest::addColumn<int>("costMethod");
        QTest::newRow("average") << 0;
        // CostBatch is passed as its int value, in the same way as the plain 0 used for average.
        QTest::newRow("batch") << int(CostBatch);
    }
    void purchaseVerification()
    {
        QFETCH(int, costMethod);
        SystemParams.CostMethod = costMethod;
        // Receipts wait for verification, so the save alone does not change stock.
        SystemParams.VerifyReceipts = 1;
        // A rolelist2 row for the operator logged in by init, tying 1101 to 11. The window is
        // constructed with the same 1101.
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('张三',1101,11)"));
        TfrmDjCg w(QStringLiteral("入库单"), 1101);
        w.openNew();
        w.show();
        // The verification button is visible but disabled while the new receipt is still unsaved.
        QVERIFY(w.button(QStringLiteral("审核"))->isVisible());
        QVERIFY(!w.button(QStringLiteral("审核"))->isEnabled());
        test::TypeInto(codeEdit(w, "sellerno"), QStringLiteral("010001"));
        QTest::keyClick(codeEdit(w, "sellerno"), Qt::Key_Return);
        test::TypeInto(codeEdit(w, "ckno1"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(w, "ckno1"), Qt::Key_Return);
        typeInCell(w.grid(), 0, QStringLiteral("商品编码"), QStringLiteral("0101002"));
        typeInCell(w.grid(), 0, QStringLiteral("数量"), QStringLiteral("4"));
        click(w, QStringLiteral("保存"));
        // The saved but unverified receipt leaves stock of 0101002 at 0. Verification then posts
        // the 4 units.
        QCOMPARE(StockQtyOf("0101002"), 0.0);
        QVERIFY(!w.button(QStringLiteral("弃审"))->isEnabled());
        click(w, QStringLiteral("审核"));
        QCOMPARE(prompt->last(), QStringLiteral("审核成功"));
        QCOMPARE(StockQtyOf("0101002"), 4.0);
        // After verification "审核" turns off and "弃审" turns on.
        QVERIFY(!w.button(QStringLiteral("审核"))->isEnabled());
        QVERIFY(w.button(QStringLiteral("弃审"))->isEnabled());
        click(w, QStringLiteral("修改"));
        // A verified receipt refuses "修改" with a message and stays in browse.
        QCOMPARE(prompt->last(), QStringLiteral("单据已审核，不能修改"));
        QCOMPARE(w.document().state(), GoodsDocument::State::Browse);
    }

    // What a window shows: the offsets for purchases only, no prices at a site that hides them.
    void purchaseLayout_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hidden");
        // totals lists, in the fixed order hjje, zkje, ysje, czje, cflje, the master total boxes
        // expected to be visible.
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<bool>("priceShown");
        QTest::newRow("purchase") << "入库单" << false << QStringList{"hjje", "zkje", "ysje", "czje", "cflje"} << true;
        QTest::newRow("other receipt") << "非购单" << false << QStringList{"hjje", "zkje", "ysje"} << true;
        // At a site that hides purchase prices, the purchase keeps only czje and cflje. The other
        // receipt shows none of the five.
        QTest::newRow("purchase, prices hidden") << "入库单" << true << QStringList{"czje", "cflje"} << false;
        QTest::newRow("other receipt, prices hidden") << "非购单" << true << QStringList{} << false;
    }
    void purchaseLayout()
    {
        QFETCH(QString, title);
        QFETCH(bool, hidden);
        QFETCH(QStringList, totals);
        QFETCH(bool, priceShown);
        // Site 002 has inprice_hide set to 1. Only the rows with hidden log in there; the others
        // keep the login from init.
        db().exec(QStringLiteral("insert into sites(siteno,sitename,inprice_hide) values('002','二店',1)"));
        if (hidden)
            test::LogInAs(QStringLiteral("王五"), QStringLiteral("操作员"), QStringLiteral("002"));
        TfrmDjCg w(title, 1101);
        w.openNew();
        w.show();
        QStringList shown;
        // Collects the visible boxes in the same fixed order as the expected list, so the order is
        // compared as well.
        for (const char* column : {"hjje", "zkje", "ysje", "czje", "cflje"})
            if (w.box(QString::fromLatin1(column))->isVisible())
                shown << QString::fromLatin1(column);
        QCOMPARE(shown, totals);
        // The price column is hidden exactly when prices are not shown. The quantity column stays
        // shown in every row.
        QCOMPARE(w.grid()->isColumnHidden(columnOf(w.grid(), QStringLiteral("进货单价"))), !priceShown);
        QCOMPARE(w.grid()->isColumnHidden(columnOf(w.grid(), QStringLiteral("数量"))), false);
        QVERIFY(!w.button(QStringLiteral("审核"))->isVisible());
    }

    // Transfer and stocktake: their warehouses, "删除行(F2)" as a button only, no "定位" on a stocktake.
    void costedWindows()
    {
        QWidget page;
        page.resize(1200, 700);
        page.show();
        // Inside this test db is the transfer window, which hides the db() database function for
        // the rest of the test.
        auto* db = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("301")));
        QVERIFY(db);
        QCOMPARE(db->document().djtype(), QStringLiteral("301"));
        QVERIFY(qobject_cast<CodeBox*>(db->box(QStringLiteral("ckno2"))));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!db->button(QStringLiteral("红冲"))->isVisible());
        QVERIFY(db->button(QStringLiteral("定位"))->isVisible());
        // The line is chosen and posted through the document rather than the grid. The transfer
        // line then carries an inprice of 0.
        QVERIFY(db->document().chooseGoods(0, QStringLiteral("0101001"), {}, {}, {}));
        QVERIFY(db->document().postLine());
        QCOMPARE(db->document().lines().num(0, QStringLiteral("inprice")), 0.0);
        prompt->answer(true);
        // The F2 key on the grid leaves the line in place. The "删除行(F2)" button then removes it
        // after the queued yes.
        QTest::keyClick(db->grid(), Qt::Key_F2);
        QCOMPARE(db->document().lineCount(), 1);
        prompt->answer(true);
        click(*db, QStringLiteral("删除行(F2)"));
        QCOMPARE(db->document().lineCount(), 0);

        // The 502 window opens straight into Append, showing "库存" but not "定位".
        auto* cb = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("502")));
        QVERIFY(cb);
        QCoreApplication::processEvents();
        QCOMPARE(cb->document().djtype(), QStringLiteral("502"));
        QCOMPARE(cb->document().state(), GoodsDocument::State::Append);
        QVERIFY(!cb->button(QStringLiteral("定位"))->isVisible());
        QVERIFY(cb->button(QStringLiteral("库存"))->isVisible());

        // The 302 window shows "开始" and, like 502, hides "定位".
        auto* pd = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("302")));
        QVERIFY(pd);
        QCoreApplication::processEvents();
        QCOMPARE(pd->document().djtype(), QStringLiteral("302"));
        QVERIFY(!pd->button(QStringLiteral("定位"))->isVisible());
        QVERIFY(pd->button(QStringLiteral("开始"))->isVisible());
    }

    // The retail window: the operator's shop, the amount received typed in, what is left owing.
    void retailWindow()
    {
        // lsprice 99.5 is the price this retail test expects. Operator 001 is tied to buyer 01001
        // and made the current operator, so the window fills in that customer by name.
        db().exec(QStringLiteral("update goods set lsprice=99.5 where spno='0101001'"));
        db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
        db().exec(QStringLiteral("update operator set buyerno='01001' where operno='001'"));
        LoginState.OperCode = QStringLiteral("001");
        QWidget page;
        page.resize(1200, 700);
        page.show();
        auto* w = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("601")));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(static_cast<CodeBox*>(w->box(QStringLiteral("buyerno")))->name(), QStringLiteral("华联商场"));
        // button() returns null here: the retail window has no "改折扣(F3)" button at all.
        QVERIFY(!w->button(QStringLiteral("改折扣(F3)")));
        test::TypeInto(codeEdit(*w, "ckno1"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(*w, "ckno1"), Qt::Key_Return);
        test::TypeInto(codeEdit(*w, "jstype"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(*w, "jstype"), Qt::Key_Return);
        typeInCell(w->grid(), 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        typeInCell(w->grid(), 0, QStringLiteral("数量"), QStringLiteral("2"));
        QVERIFY(w->document().postLine());
        w->refresh();
        auto* received = static_cast<QLineEdit*>(w->box(QStringLiteral("skje")));
        // After posting, the received amount is proposed as 2 × 99.5 = 199.00.
        QCOMPARE(received->text(), QStringLiteral("199.00"));
        test::TypeInto(received, QStringLiteral("100"));
        // what is left owing follows as it is typed, not only once saved
        QCOMPARE(static_cast<QLineEdit*>(w->box(QStringLiteral("qkje")))->text(), QStringLiteral("99.00"));
        click(*w, QStringLiteral("保存"));
        QCOMPARE(w->document().state(), GoodsDocument::State::Browse);
        QCOMPARE(static_cast<QLineEdit*>(w->box(QStringLiteral("qkje")))->text(), QStringLiteral("99.00"));
        // After the save the received amount becomes read-only, and the owed amount stays at
        // 99.00.
        QVERIFY(received->isReadOnly());
    }

    // Money received while the books have no settlement method (or no account): one question
    // that names the refusal and offers the window that makes one; nothing is saved meanwhile.
    void retailOffersMissingLists()
    {
        db().exec(QStringLiteral("update goods set lsprice=99.5 where spno='0101001'"));
        db().exec(QStringLiteral("update operator set buyerno='01001' where operno='001'"));
        LoginState.OperCode = QStringLiteral("001");
        QStringList opened;
        // The runner only records each dialog's object name and runs nothing, so a dialog offered
        // by a message returns at once.
        SetModalRunner([&](QWidget* d) { opened << d->objectName(); });
        QWidget page;
        page.resize(1200, 700);
        page.show();
        auto* w = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("601")));
        QVERIFY(w);
        test::TypeInto(codeEdit(*w, "ckno1"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(*w, "ckno1"), Qt::Key_Return);
        typeInCell(w->grid(), 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        // With no jstype row, the save asks whether to open the method settings. The yes opens
        // TfrmJsType and the save does not go on, so the document is still in editing.
        prompt->answer(true);
        click(*w, QStringLiteral("保存"));
        QCOMPARE(prompt->texts(), QStringList{"请选择结算方式。还没有建立任何结算方式，现在打开“结算方式设置”吗？"});
        QCOMPARE(opened, QStringList{"TfrmJsType"});
        QVERIFY(w->document().editing());
        // a method but no account: asked once; No saves all the same
        db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
        test::TypeInto(codeEdit(*w, "jstype"), QStringLiteral("01"));
        QTest::keyClick(codeEdit(*w, "jstype"), Qt::Key_Return);
        // Earlier messages are cleared and a No is queued. With a method but no account there is
        // one question, and answering No lets the save finish in browse.
        prompt->clear();
        prompt->answer(false);
        click(*w, QStringLiteral("保存"));
        QCOMPARE(prompt->texts(), QStringList{"还没有建立收款账户，现在打开“收付款帐户设置”吗？"});
        QCOMPARE(w->document().state(), GoodsDocument::State::Browse);
        // An empty runner replaces the recording lambda, whose captured opened list goes out of
        // scope when the test returns.
        SetModalRunner({});
    }

    // Enter on the invoice type cell of a purchase line opens no empty picker: it moves on.
    void invoiceTypeEnterMovesOn()
    {
        QStringList opened;
        SetModalRunner([&](QWidget* d) { opened << d->objectName(); });
        QWidget page;
        page.resize(1200, 700);
        page.show();
        auto* w = qobject_cast<TfrmDj*>(OpenDocument(&page, QStringLiteral("101")));
        QVERIFY(w);
        DataGrid* g = w->grid();
        typeInCell(g, 0, QStringLiteral("商品编码"), QStringLiteral("0101001"));
        // The column is found by its header. A -1 here fails the check before the cell is used.
        const int fp = columnOf(g, QStringLiteral("票据类型"));
        QVERIFY(fp >= 0);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, fp));
        // Enter on the invoice type cell records no dialog, and the cursor has left cell (0, fp).
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(opened.isEmpty());
        QVERIFY(g->currentIndex().column() != fp || g->currentIndex().row() != 0);
        SetModalRunner({});
    }

    // The customer settlement window: nothing until a customer is chosen, a row added and saved
    // with its method from the picker, the balances of the range.
    void settlementWindow()
    {
        db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
        // The window is created with no parent, so the unique_ptr below owns it and deletes it
        // when the test returns.
        auto* w = qobject_cast<TfrmDjJs*>(CreateRegisteredWindow(QStringLiteral("TfrmDjBuyerJs"), nullptr));
        QVERIFY(w);
        std::unique_ptr<QWidget> owner(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // "增加" stays disabled until a customer is chosen. After that, "作废" stays disabled while
        // there are no rows.
        QVERIFY(!w->button(QStringLiteral("增加"))->isEnabled());
        test::TypeInto(w->partyBox()->edit(), QStringLiteral("01001"));
        QTest::keyClick(w->partyBox()->edit(), Qt::Key_Return);
        QVERIFY(w->button(QStringLiteral("增加"))->isEnabled());
        QVERIFY(!w->button(QStringLiteral("作废"))->isEnabled()); // no rows yet
        click(*w, "增加");
        QVERIFY(w->button(QStringLiteral("保存"))->isEnabled());
        // Enter in the empty method column opens its picker
        SetModalRunner(pickFirst);
        // With pickFirst installed, Enter on the empty method cell opens the picker, and its first
        // entry (the only method, '01') is taken.
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, columnOf(w->grid(), QStringLiteral("结算方式"))));
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QCOMPARE(w->settlements().rows().str(0, QStringLiteral("jstype")), QStringLiteral("01"));
        typeInCell(w->grid(), 0, QStringLiteral("结算金额"), QStringLiteral("500"));
        click(*w, "保存");
        QVERIFY(!w->settlements().editing());
        // The saved row is stored in djm with djtype 401, skje 500 and jstype '01', and the grid
        // footer sums the amount column to 500.00.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where djtype='401' and skje=500 and jstype='01'")), 1);
        QCOMPARE(w->grid()->footerText(columnOf(w->grid(), QStringLiteral("结算金额"))), QStringLiteral("500.00"));
        w->findChild<QPushButton*>(QStringLiteral("btnBalance"))->click();
        // Balance trace: opening 10000 + settled 500 − advance offset 0 = 10500.
        QCOMPARE(w->advanceText()->text(), QStringLiteral("期初：10000.00      结算：500.00      冲预收：0.00      结存：10500.00"));
    }

    // The cash document window: its kind from the navigator entry, rows from the pickers, the
    // filter dialog kept between uses.
    void cashWindow()
    {
        // The fee '01' and account '1001' are the only rows of their lists, so pickFirst lands on
        // them.
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','房租收入','0')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
        QWidget page;
        // Opened in List mode, so the window shows a list of documents of kind 701.
        auto* w = qobject_cast<TfrmDjInOut*>(OpenDocument(&page, QStringLiteral("701"), DocOpenMode::List));
        QVERIFY(w);
        QCOMPARE(w->documents().caption(), QStringLiteral("其它收入单"));
        // Kind 701 shows the project column and hides the transfer-in account column. Kind 703
        // further down does the reverse.
        QVERIFY(!w->grid()->isColumnHidden(columnOf(w->grid(), QStringLiteral("项目名称*"))));
        QVERIFY(w->grid()->isColumnHidden(columnOf(w->grid(), QStringLiteral("转入帐户"))));
        SetModalRunner(pickFirst);
        click(*w, "增加");
        // Enter on each picker column runs pickFirst, which fills the project and the account of
        // the new row.
        for (const char* title : {"项目名称*", "账户名称"}) {
            w->grid()->setCurrentIndex(w->grid()->model()->index(0, columnOf(w->grid(), QString::fromUtf8(title))));
            QTest::keyClick(w->grid(), Qt::Key_Return);
        }
        click(*w, "保存");
        // When the save fails, the recorded prompts are joined into the failure message.
        QVERIFY2(!w->documents().editing(), qPrintable(prompt->texts().join(u'|')));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djmfee where djtype='701' and feeno='01' and accno='1001'")), 1);
        QCOMPARE(w->grid()->model()->data(w->grid()->model()->index(0, columnOf(w->grid(), QStringLiteral("项目名称*")))).toString(),
                 QStringLiteral("房租收入"));

        // the filter dialog is made once and remembers its entries
        SetModalRunner([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        // The runner rejects each dialog. The first "过滤" creates the filter dialog, and the second
        // returns the same instance with the date set in between still in place.
        click(*w, "过滤");
        TfrmInOutSel* dlg = w->filterDialog();
        dlg->fromBox()->setDate(QDate(2020, 1, 1));
        click(*w, "过滤");
        QCOMPARE(w->filterDialog(), dlg);
        QCOMPARE(dlg->fromBox()->date(), QDate(2020, 1, 1));

        auto* transfer = qobject_cast<TfrmDjInOut*>(OpenDocument(&page, QStringLiteral("703"), DocOpenMode::List));
        QVERIFY(transfer);
        QCOMPARE(transfer->documents().caption(), QStringLiteral("资金转账单"));
        QVERIFY(transfer->grid()->isColumnHidden(columnOf(transfer->grid(), QStringLiteral("项目名称*"))));
        QVERIFY(!transfer->grid()->isColumnHidden(columnOf(transfer->grid(), QStringLiteral("转入帐户"))));
        // The 703 window's filter dialog keeps its item box hidden.
        QVERIFY(!transfer->filterDialog()->itemBox()->isVisibleTo(transfer->filterDialog()));
    }

    // The retail balance window: the sales still owed, a payment through its dialog, bad debts.
    void retailBalanceWindow()
    {
        db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
        // One retail sale dated today at site 001 with hjje 1000 and skje 300, which leaves 1000 −
        // 300 = 700 owing. Footer column 6 shows that 700.00.
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,buyerno,hjje,skje,sh_buyer,sh_shdate,siteno) values"
                                 "(1,'601','0001',:d,'01001',1000,300,'张先生',:d,'001')"),
                  {{QStringLiteral("d"), DateText(QDate::currentDate())}});
        auto* w = qobject_cast<TfrmYkgl*>(CreateRegisteredWindow(QStringLiteral("TfrmYkgl"), nullptr));
        QVERIFY(w);
        std::unique_ptr<QWidget> owner(w);
        w->show();
        w->query();
        QCOMPARE(w->rows().rowCount(), 1);
        QCOMPARE(w->grid()->footerText(6), QStringLiteral("700.00"));
        // Inside pay, the first confirm has no method and raises "请选择结算方式". After the method and
        // account codes are set, the second confirm records 700 in skje2.
        SetModalRunner([](QWidget* d) {
            auto* yk = qobject_cast<TfrmYk*>(d);
            QVERIFY(yk);
            QCOMPARE(yk->amount(), 700.0);
            yk->confirm(); // no method yet
            yk->methodBox()->setCode(QStringLiteral("01"));
            yk->accountBox()->setCode(QStringLiteral("1001"));
            yk->confirm();
        });
        w->pay();
        QCOMPARE(prompt->texts().value(0), QStringLiteral("请选择结算方式"));
        QCOMPARE(test::Count(QStringLiteral("select skje2 from djm where pid=1")), 700);
        // The sale is fully paid, so the next listing no longer includes it.
        QCOMPARE(w->rows().rowCount(), 0); // settled: no longer owed
        // Index 0 of the owing box followed by a new query lists the paid sale again, so row 0
        // exists for the bad debt toggle.
        w->owingBox()->setCurrentIndex(0);
        w->query();
        prompt->answer(true);
        // The queued yes answers the confirmation. isbad becomes 1 in djm and the grid shows "是".
        w->toggleBadDebt();
        QCOMPARE(prompt->last(), QStringLiteral("确认把本单据设为坏帐吗？"));
        QCOMPARE(test::Count(QStringLiteral("select isbad from djm where pid=1")), 1);
        QCOMPARE(w->rows().str(0, QStringLiteral("isbad")), QStringLiteral("是"));
        QVERIFY(IsWindowRegistered(QStringLiteral("TfrmYkQry")));
    }

    // The voided cash documents: the columns follow the kind.
    void voidedCashWindow()
    {
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜'),('1002','工商银行')"));
        // One 703 record in djmfee11, moving 50 from account 1001 to 1002, dated today at site
        // 001.
        db().exec(QStringLiteral("insert into djmfee11(pid,djtype,djno,djdate,accno,accno2,skje,siteno) values(1,'703','0001',:d,'1001','1002',50,'001')"),
                  {{QStringLiteral("d"), DateText(QDate::currentDate())}});
        auto* w = qobject_cast<TfrmInOutZf*>(CreateRegisteredWindow(QStringLiteral("TfrmInOutZf"), nullptr));
        QVERIFY(w);
        std::unique_ptr<QWidget> owner(w);
        // A freshly created window lists nothing until a kind is chosen and query runs.
        QCOMPARE(w->rows().rowCount(), 0);
        // Index 2 of the type box selects the kind that lists this 703 record. Its column layout
        // hides column 2, shows column 8 and titles column 7 "转出账户".
        w->typeBox()->setCurrentIndex(2);
        w->query();
        QCOMPARE(w->rows().rowCount(), 1);
        QCOMPARE(w->rows().str(0, QStringLiteral("accname2")), QStringLiteral("工商银行"));
        QVERIFY(w->grid()->isColumnHidden(2));
        QVERIFY(!w->grid()->isColumnHidden(8));
        QCOMPARE(w->grid()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("转出账户"));
    }

    // The opener: the type follows the title, and a document opens for browsing.
    void opener()
    {
        // The opener is registered under TfrmDjXs. Kind 202 opens that same class titled "非销单"
        // with a new document in Append.
        QVERIFY(IsDocOpenerRegistered(QStringLiteral("TfrmDjXs")));
        QWidget page;
        auto* w = qobject_cast<TfrmDjXs*>(OpenDocument(&page, QStringLiteral("202")));
        QVERIFY(w);
        QCOMPARE(w->document().djtype(), QStringLiteral("202"));
        QCOMPARE(w->windowTitle(), QStringLiteral("非销单"));
        QCOMPARE(w->document().state(), GoodsDocument::State::Append);
        // The document is filled and saved through its own methods, with the goods chosen through
        // sales(), without typing.
        w->document().setField(QStringLiteral("buyerno"), QStringLiteral("01001"));
        w->document().setField(QStringLiteral("ckno1"), QStringLiteral("01"));
        QVERIFY(w->sales().chooseGoods(0, QStringLiteral("0101001"), {}, {}, {}));
        QVERIFY(w->document().save());
        const qint64 pid = w->document().pid();
        // Reopening by pid in Browse mode loads the saved document and resolves the buyer code to
        // its name.
        auto* again = qobject_cast<TfrmDjXs*>(OpenDocument(&page, QStringLiteral("202"), DocOpenMode::Browse, pid));
        QVERIFY(again);
        QCOMPARE(again->document().state(), GoodsDocument::State::Browse);
        QCOMPARE(again->document().pid(), pid);
        QCOMPARE(static_cast<CodeBox*>(again->box(QStringLiteral("buyerno")))->name(), QStringLiteral("华联商场"));
    }
};

// QTEST_MAIN provides main. The moc include supplies the meta-object code for the Q_OBJECT class
// defined in this .cpp.
QTEST_MAIN(TestDocumentWindows)
#include "tst_document_windows.moc"
