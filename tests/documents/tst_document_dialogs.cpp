/*
 * Tests the batch picker and the two amount dialogs as the operator drives them, through the grid
 * and the buttons. Each test opens fresh SQLite books with four purchase lines of 0101001 and gets
 * its own ScriptedPrompt, which records every warning. batchPicker builds a picker for warehouse
 * 01 with a required quantity, a used-up flag and a document type. take makes a row current and
 * presses the OK button the way a click would.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "documents/amountdialog.h"
#include "documents/documentwindows.h"
#include "documents/frmselpc.h"
#include "ui/datagrid.h"
#include "ui/windowregistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace zova;

namespace {
void exec(const char* sql) { db().exec(QString::fromUtf8(sql)); }

// A positive required quantity is an issue that must take the first listed batch. A negative one
// (a return) or a 101 document may take any row; includeUsedUp also lists batches whose whole
// quantity is issued.
std::unique_ptr<TfrmSelPc> batchPicker(double required, bool includeUsedUp, const QString& djtype = {})
{
    std::unique_ptr<TfrmSelPc> p(qobject_cast<TfrmSelPc*>(CreatePicker(QStringLiteral("TfrmSelPc"), nullptr)));
    p->setWarehouse(QStringLiteral("01"));
    p->setGoods(QStringLiteral("0101001"));
    p->setRequired(required);
    p->setIncludeUsedUp(includeUsedUp);
    p->setDocType(djtype);
    // Shown so that the tests can check that a refused choice leaves the picker open.
    p->show();
    return p;
}

/// Chooses a row of the picker as the operator does: makes it current and presses "选中".
void take(TfrmSelPc* p, int row)
{
    p->grid()->setCurrentIndex(p->grid()->model()->index(row, 0));
    p->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
}
} // namespace

class TestDocumentDialogs : public QObject {
    Q_OBJECT

    ScriptedPrompt* prompt = nullptr;

private slots:
    void initTestCase() { RegisterDocumentWindows(); }
    void init()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        prompt = new ScriptedPrompt;
        // Installed for each test; cleanup uninstalls it before deleting, so no installed prompt
        // is ever left pointing at freed memory.
        Prompt::install(prompt);
        // batches of 3 (the oldest) and 10 in warehouse 01, one used up, one in another warehouse
        exec("insert into djm(pid,djtype,djdate,ckno1) values(1,'101','2026-03-01','01'),(2,'101','2026-03-05','01'),"
             "(3,'101','2026-02-01','01'),(4,'101','2026-01-01','02')");
        // The doubled quote stores the code B'1. In 01 the open batches are B'1 (3, dated 1 March)
        // and B2 (10, dated 5 March). B0 (dated February) is fully issued, and X is in warehouse
        // 02.
        exec("insert into djd(pid,xh,spno,sl,outsl,pccode) values(1,1,'0101001',3,0,'B''1'),(2,1,'0101001',10,0,'B2'),"
             "(3,1,'0101001',4,4,'B0'),(4,1,'0101001',8,0,'X')");
    }
    void cleanup()
    {
        Prompt::install(nullptr);
        delete prompt;
    }

    // A sale of 5: the oldest batch first, and only when it holds enough.
    void outflowTakesTheFirstBatch_data()
    {
        QTest::addColumn<double>("required");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("second row") << 5.0 << 1 << "只能选择第一行批次";
        QTest::newRow("first row too small") << 5.0 << 0 << "可用量不足";
        QTest::newRow("first row holds it") << 3.0 << 0 << "";
        // A requirement 0.0005 above the batch's 3 is still accepted.
        QTest::newRow("a hair over") << 3.0005 << 0 << "";
    }
    void outflowTakesTheFirstBatch()
    {
        QFETCH(double, required);
        QFETCH(int, row);
        QFETCH(QString, refusal);
        auto p = batchPicker(required, false);
        // B0 is used up and X is in another warehouse, so the list holds only B'1 and B2.
        QCOMPARE(p->grid()->model()->rowCount(), 2);
        QCOMPARE(p->grid()->displayText(p->grid()->model()->index(0, 1)), QStringLiteral("B'1"));
        QCOMPARE(p->grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("可用数量"));
        take(p.get(), row);
        if (!refusal.isEmpty()) {
            QCOMPARE(prompt->texts(), QStringList{refusal});
            QCOMPARE(prompt->entries().last().kind, Prompt::Kind::Warning);
            QCOMPARE(prompt->entries().last().caption, QStringLiteral("提示"));
            // After a refusal the picker stays open for another choice.
            QVERIFY(p->isVisible());
            return;
        }
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->code(), QStringLiteral("B'1"));
        QCOMPARE(p->pid2(), 1LL);
        QCOMPARE(p->xh2(), 1LL);
    }

    // A return lists the used-up batches too and may take any; so may a purchase return.
    void returnsTakeAnyBatch()
    {
        auto p = batchPicker(-2, true);
        // With used-up batches included, B0 (the oldest) comes first, then B'1 and B2, so row 2 is
        // B2.
        QCOMPARE(p->grid()->model()->rowCount(), 3);
        QCOMPARE(p->batches().first().pccode, QStringLiteral("B0"));
        take(p.get(), 2);
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(p->code(), QStringLiteral("B2"));
        QCOMPARE(p->pid2(), 2LL);

        // A 101 document may take the second row (B2) even though it is an issue of 5.
        auto purchase = batchPicker(5, false, QStringLiteral("101"));
        take(purchase.get(), 1);
        QCOMPARE(purchase->result(), int(QDialog::Accepted));
        QCOMPARE(purchase->code(), QStringLiteral("B2"));

        // nothing in the list: "选中" does nothing
        exec("delete from djd");
        auto none = batchPicker(1, false);
        none->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        QVERIFY(none->isVisible());
        QVERIFY(prompt->texts().isEmpty());
    }

    void amountDialogs_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("caption");
        QTest::newRow("discount") << "TfrmNewZk" << "请输入新折扣";
        QTest::newRow("difference") << "TfrmNewDiff" << "请输入差价";
    }
    void amountDialogs()
    {
        QFETCH(QString, cls);
        QFETCH(QString, caption);
        std::unique_ptr<QWidget> w(CreateRegisteredWindow(cls, nullptr));
        auto* d = qobject_cast<AmountDialog*>(w.get());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(d->value(), 0.0);
        d->setValue(12.5);
        // The box shows the value with two decimals.
        QCOMPARE(d->edit()->text(), QStringLiteral("12.50"));
        d->edit()->clear(); // an empty box is 0
        QCOMPARE(d->value(), 0.0);
        d->show();
        d->edit()->setFocus();
        // The trailing x leaves the value at −3.25.
        QTest::keyClicks(d->edit(), "-3.25x");
        QCOMPARE(d->value(), -3.25);
        QTest::keyClick(d->edit(), Qt::Key_Return); // "确定" is the default button
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestDocumentDialogs)
#include "tst_document_dialogs.moc"
