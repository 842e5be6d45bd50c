#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "documents/cashdocuments.h"
#include "documents/costeddocument.h"
#include "documents/purchasedocument.h"
#include "documents/salesdocument.h"
#include "documents/settlements.h"
#include "engine/docrules.h"
#include "masterdata/openingbalances.h"
#include "engine/docops.h"
#include "engine/numbering.h"
#include "engine/rebuild.h"
#include "engine/stock.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace zova;

namespace {

/// A customer, two goods, a warehouse holding 10 of the first, a supplier.
void shopBooks()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,spdw,inprice,xsprice) values"
                             "('0101001','冰箱','台',80,100),('0101002','洗衣机','台',40,50)"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype) values('01001','华联商场','01')"));
    db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype) values('010001','海尔','01')"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,pccode) values('01','0101001',10,'QC01')"));
}

/// A new document with the given lines of (goods, quantity[, batch pid2, xh2, code]).
struct Line {
    const char* spno;
    double sl;
    const char* pccode = nullptr;
    qint64 pid2 = 0;
    qint64 xh2 = 0;
};
void enter(GoodsDocument& doc, const QString& partyColumn, const QString& party, const QList<Line>& lines)
{
    doc.add();
    QVERIFY(doc.setField(partyColumn, party));
    QVERIFY(doc.setField(QStringLiteral("ckno1"), QStringLiteral("01")));
    bool first = true;
    for (const Line& l : lines) {
        const int row = first ? doc.currentLine() : doc.appendLine();
        first = false;
        QVERIFY(doc.chooseGoods(row, QString::fromLatin1(l.spno), QStringLiteral("名称"), {}, QStringLiteral("台")));
        QVERIFY(doc.setLineValue(row, QStringLiteral("sl"), l.sl));
        if (l.pccode)
            QVERIFY(doc.chooseBatch(row, QString::fromLatin1(l.pccode), l.pid2, l.xh2));
    }
    QVERIFY(doc.postLine());
}

void enterSale(SalesDocument& doc, const QList<Line>& lines) { enter(doc, QStringLiteral("buyerno"), QStringLiteral("01001"), lines); }
void enterReceipt(PurchaseDocument& doc, const QList<Line>& lines) { enter(doc, QStringLiteral("sellerno"), QStringLiteral("010001"), lines); }

QString text(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toString(); }

double stock(const char* spno = "0101001") { return StockQty(QStringLiteral("01"), QString::fromLatin1(spno)); }

/// The shop's books under the batch method with receipts verified, the clerk allowed to verify.
void batchBooksVerifyingReceipts()
{
    shopBooks();
    SystemParams.CostMethod = CostBatch;
    SystemParams.VerifyReceipts = 1;
    db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('张三',1101,11)"));
}

/// The stock and batch columns balance maintenance rewrites and the later payments of retail
/// sales, one text per row, NULL read as 0. (The running totals of customers and suppliers are left
/// out: saving a document does not keep them, maintenance alone sets them.)
QStringList maintainedColumns()
{
    const char* const sqls[] = {
        "select ckno,spno,coalesce(pccode,''),coalesce(qcsl,0),coalesce(grsl,0),coalesce(fgsl,0),coalesce(zrsl,0),coalesce(pdsl,0),"
        "coalesce(xssl,0),coalesce(fxsl,0),coalesce(lssl,0),coalesce(zcsl,0),coalesce(outsl,0) from bala order by ckno,spno",
        "select pid,xh,coalesce(outsl,0) from djd order by pid,xh",
        "select pid,coalesce(skje2,0) from djm order by pid",
    };
    QStringList rows;
    for (const char* sql : sqls)
        for (Query q = db().query(QString::fromLatin1(sql)); !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
    return rows;
}

} // namespace

class TestDocumentIntegrity : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init() { test::StartDocumentTest(prompt, 6); }
    void cleanup() { Prompt::install(nullptr); }

    // Another operation changes a saved sale (a print, a later payment, a delivery mark, a batch
    // drawn from its line). Before "修改" the correction starts from the stored document and
    // keeps that change; while the correction is being typed, the save is refused and writes
    // nothing over it.
    void changesMeanwhile_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("whileEditing");
        const struct {
            const char* name;
            const char* change;
            const char* check;
            const char* expected;
        } changes[] = {
            {"print", "update djm set prtcs_dj=coalesce(prtcs_dj,0)+1", "select prtcs_dj from djm", "1"},
            {"payment", "update djm set skje2=100", "select skje2 from djm", "100"},
            {"delivery", "update djd set sh_ysflag=1,sh_shpsn='王五'", "select sh_ysflag||sh_shpsn from djd", "1王五"},
            {"batch drawn", "update djd set outsl=2", "select outsl from djd", "2"},
            {"verified", "update djm set verified=2,v_psn='李四'", "select verified||v_psn from djm", "2李四"},
        };
        for (DbEngine e : test::Engines())
            for (const auto& c : changes)
                for (bool editing : {false, true})
                    QTest::addRow("%s %s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", c.name, editing ? "while editing" : "before 修改")
                        << int(e) << QString::fromUtf8(c.change) << QString::fromUtf8(c.check) << QString::fromUtf8(c.expected)
                        << editing;
    }
    void changesMeanwhile()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, change);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QFETCH(bool, whileEditing);
        shopBooks();
        SalesDocument doc;
        enterSale(doc, {{"0101001", 2}});
        QVERIFY(doc.save());
        if (!whileEditing)
            db().exec(change);
        QVERIFY(doc.modify());
        if (whileEditing)
            db().exec(change);
        QVERIFY(doc.setLineValue(0, QStringLiteral("sl"), 3));
        QVERIFY(doc.setField(QStringLiteral("mm"), QStringLiteral("改过")));
        QCOMPARE(doc.save(), !whileEditing);
        QCOMPARE(text(check), expected);
        if (whileEditing) {
            QCOMPARE(prompt.last(), ChangedMeanwhileText());
            QCOMPARE(stock(), 8.0);
            QCOMPARE(text(QStringLiteral("select coalesce(mm,'') from djm")), QString());
            QVERIFY(doc.editing());
        } else {
            QCOMPARE(stock(), 7.0);
            QCOMPARE(text(QStringLiteral("select mm from djm")), QStringLiteral("改过"));
        }
    }

    // Two windows of one program on the same sale: the second correction, typed on what the
    // first replaced, is refused; so is one of a document voided meanwhile. A window that saved
    // may correct again at once, and a print it made itself is no change of someone else's.
    void twoWindows_data() { test::AddEngineRows(); }
    void twoWindows()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SalesDocument first;
        enterSale(first, {{"0101001", 2}});
        QVERIFY(first.save());
        SalesDocument second;
        second.open(first.pid());
        QVERIFY(first.modify());
        QVERIFY(second.modify());
        QVERIFY(first.setLineValue(0, QStringLiteral("sl"), 3));
        QVERIFY(first.save());
        QVERIFY(second.setLineValue(0, QStringLiteral("sl"), 4));
        QVERIFY(!second.save());
        QCOMPARE(prompt.last(), ChangedMeanwhileText());
        QCOMPARE(stock(), 7.0);

        // the window that saved corrects again, after printing the document itself
        first.countPrint();
        QVERIFY(first.modify());
        QVERIFY(first.setLineValue(0, QStringLiteral("sl"), 1));
        QVERIFY(first.save());
        QCOMPARE(stock(), 9.0);
        QCOMPARE(text(QStringLiteral("select prtcs_dj from djm")), QStringLiteral("1"));

        // voided while the other window corrects it
        second.cancel();
        QVERIFY(second.modify());
        QVERIFY(second.setLineValue(0, QStringLiteral("sl"), 5));
        prompt.answer(true);
        QCOMPARE(first.voidDocument(), ActionOutcome::Done);
        QVERIFY(!second.save());
        QCOMPARE(prompt.last(), GoneMeanwhileText());
        QCOMPARE(stock(), 10.0);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djd")), 0);
    }

    // Under the batch method a return gives back to the batch it names: receive 10, sell 10, take
    // back 2, and the 2 can be sold again from that batch. Corrections release exactly what the
    // save drew, so the batch never drifts; a receipt corrected after a sale drew from it keeps
    // the draw; and the sum of the rule over all lines is what the batch holds as drawn.
    void returnsRefillTheirBatch_data() { test::AddEngineRows(); }
    void returnsRefillTheirBatch()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        SystemParams.CostMethod = CostBatch;
        PurchaseDocument receipt;
        enterReceipt(receipt, {{"0101002", 10}});
        QVERIFY(receipt.save());
        const qint64 r = receipt.pid();
        const QString code = receipt.lines().str(0, QStringLiteral("pccode"));
        auto remaining = [&] { return BatchRemaining(code, r, 1); };
        auto drawnByRule = [&] {
            return db().scalar(QStringLiteral("select sum(%1) from djd d join djm m on m.pid=d.pid where d.pid2=:r and d.xh2=1")
                                   .arg(BatchDrawSql(QStringLiteral("m.djtype"), QStringLiteral("d.sl"))),
                               {{QStringLiteral("r"), r}})
                .toDouble();
        };

        SalesDocument sale;
        enterSale(sale, {{"0101002", 10, qPrintable(code), r, 1}});
        QVERIFY(sale.save());
        QCOMPARE(remaining(), 0.0);
        // the receipt, shown before the sale and corrected after it, keeps what was drawn
        QVERIFY(receipt.modify());
        QVERIFY(receipt.setField(QStringLiteral("mm"), QStringLiteral("补备注")));
        QVERIFY(receipt.save());
        QCOMPARE(remaining(), 0.0);

        SalesDocument giveBack;
        enterSale(giveBack, {{"0101002", -2, qPrintable(code), r, 1}});
        QVERIFY(giveBack.save());
        QCOMPARE(stock("0101002"), 2.0);
        QCOMPARE(remaining(), 2.0);
        // corrected back and forth, the batch follows the quantity and nothing more
        for (double sl : {-1.0, -2.0, -2.0}) {
            QVERIFY(giveBack.modify());
            QVERIFY(giveBack.setLineValue(0, QStringLiteral("sl"), sl));
            QVERIFY(giveBack.save());
            QCOMPARE(remaining(), -sl);
        }

        SalesDocument resale;
        enterSale(resale, {{"0101002", 2, qPrintable(code), r, 1}});
        QVERIFY(resale.save());
        QCOMPARE(remaining(), 0.0);
        QCOMPARE(stock("0101002"), 0.0);
        QCOMPARE(drawnByRule(), 10.0);
        QCOMPARE(text(QStringLiteral("select outsl from djd where pid=:r"), {{QStringLiteral("r"), r}}), QStringLiteral("10"));

        // voiding the resale gives back exactly its 2
        prompt.answer(true);
        QCOMPARE(resale.voidDocument(), ActionOutcome::Done);
        QCOMPARE(remaining(), 2.0);
        QCOMPARE(drawnByRule(), 8.0);
    }

    // Receipts waiting for verification under the batch method: the batch exists from the save,
    // "审核" brings the stock so that the batch can be sold from, a receipt whose batch was drawn
    // on is not withdrawn, and a verified one can be reversed, its batch then used up.
    void verificationUnderBatches_data() { test::AddEngineRows(); }
    void verificationUnderBatches()
    {
        ZOVA_OPEN_BOOKS();
        batchBooksVerifyingReceipts();
        PurchaseDocument receipt;
        enterReceipt(receipt, {{"0101002", 5}});
        QVERIFY(receipt.save());
        const qint64 r = receipt.pid();
        const QString code = receipt.lines().str(0, QStringLiteral("pccode"));
        QCOMPARE(code, QStringLiteral("101101"));
        QCOMPARE(stock("0101002"), 0.0);
        QCOMPARE(receipt.setVerified(Verification::Verified), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 5.0);

        SalesDocument sale;
        enterSale(sale, {{"0101002", 2, "101101", r, 1}});
        QVERIFY(sale.save());
        QCOMPARE(stock("0101002"), 3.0);
        receipt.open(r);
        QCOMPARE(receipt.setVerified(Verification::Unverified), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("商品已出库，不能弃审"));
        QCOMPARE(stock("0101002"), 3.0);

        prompt.answer(true);
        QCOMPARE(sale.voidDocument(), ActionOutcome::Done);
        receipt.open(r);
        prompt.answer(true);
        QCOMPARE(receipt.redReverse(), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 0.0);
        QCOMPARE(BatchRemaining(code, r, 1), 0.0);
    }

    // Whether a receipt is in the stock is what happened to that receipt: switching
    // VerifyReceipts on or off afterwards never moves stock by itself.
    void verificationSwitch_data() { test::AddEngineRows(); }
    void verificationSwitch()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('张三',1101,11)"));
        SystemParams.VerifyReceipts = 0;
        PurchaseDocument before;
        enterReceipt(before, {{"0101002", 5}});
        QVERIFY(before.save());
        QCOMPARE(stock("0101002"), 5.0);

        // switched on: verifying the receipt posted on its save adds nothing
        SystemParams.VerifyReceipts = 1;
        QCOMPARE(before.setVerified(Verification::Verified), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 5.0);
        QCOMPARE(before.setVerified(Verification::Unverified), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 0.0);
        QCOMPARE(before.setVerified(Verification::Verified), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 5.0);
        PurchaseDocument waiting;
        enterReceipt(waiting, {{"0101002", 3}});
        QVERIFY(waiting.save());
        PurchaseDocument corrected;
        enterReceipt(corrected, {{"0101002", 4}});
        QVERIFY(corrected.save());
        QCOMPARE(stock("0101002"), 5.0);

        // switched off: voiding a receipt that never came takes nothing away, and correcting one
        // posts it once
        SystemParams.VerifyReceipts = 0;
        prompt.answer(true);
        QCOMPARE(waiting.voidDocument(), ActionOutcome::Done);
        QCOMPARE(stock("0101002"), 5.0);
        QVERIFY(corrected.modify());
        QVERIFY(corrected.setLineValue(0, QStringLiteral("sl"), 6));
        QVERIFY(corrected.save());
        QCOMPARE(stock("0101002"), 11.0);
        QCOMPARE(text(QStringLiteral("select count(*) from djm where kc_posted=1")), QStringLiteral("2"));
    }

    // Books written only through the documents are right, so both maintenance operations change
    // nothing on them: a receipt and its sale, a customer return and a supplier return naming the
    // batch, a stocktake loss on the opening batch, a red reversal, and under VerifyReceipts a
    // verified and a waiting receipt (the waiting one drew nothing from the stock, yet a return on
    // it has drawn its batch). Switching VerifyReceipts off afterwards changes nothing either:
    // what each document recorded decides, not the switch of today.
    void maintenanceKeepsSavedBooks_data() { test::AddEngineRows(); }
    void maintenanceKeepsSavedBooks()
    {
        ZOVA_OPEN_BOOKS();
        batchBooksVerifyingReceipts();
        PurchaseDocument receipt;
        enterReceipt(receipt, {{"0101002", 10}});
        QVERIFY(receipt.save());
        QCOMPARE(receipt.setVerified(Verification::Verified), ActionOutcome::Done);
        const qint64 r = receipt.pid();
        const QByteArray code = receipt.lines().str(0, QStringLiteral("pccode")).toLatin1();
        PurchaseDocument waiting;
        enterReceipt(waiting, {{"0101002", 4}});
        QVERIFY(waiting.save());
        const QByteArray waitingCode = waiting.lines().str(0, QStringLiteral("pccode")).toLatin1();

        SalesDocument sale;
        enterSale(sale, {{"0101002", 6, code.constData(), r, 1}, {"0101001", 3, "QC01"}});
        QVERIFY(sale.save());
        SalesDocument giveBack;
        enterSale(giveBack, {{"0101002", -2, code.constData(), r, 1}});
        QVERIFY(giveBack.save());
        PurchaseDocument toSupplier;
        enterReceipt(toSupplier, {{"0101002", -1, code.constData(), r, 1}, {"0101002", -1, waitingCode.constData(), waiting.pid(), 1}});
        QVERIFY(toSupplier.save());
        StocktakeDocument loss;
        loss.add();
        QVERIFY(loss.setField(QStringLiteral("ckno1"), QStringLiteral("01")));
        QVERIFY(loss.chooseGoods(loss.currentLine(), QStringLiteral("0101001"), {}, {}, {}));
        QVERIFY(loss.setLineValue(loss.currentLine(), QStringLiteral("sl"), -2));
        QVERIFY(loss.chooseBatch(loss.currentLine(), QStringLiteral("QC01"), 0, 0));
        QVERIFY(loss.postLine());
        QVERIFY(loss.save());
        SalesDocument reversed;
        enterSale(reversed, {{"0101002", 1, code.constData(), r, 1}});
        QVERIFY(reversed.save());
        prompt.answer(true);
        QCOMPARE(reversed.redReverse(), ActionOutcome::Done);

        // the books are what the documents say
        QCOMPARE(BatchRemaining(QString::fromLatin1(code), r, 1), 10.0 - 6 + 2 - 1);
        QCOMPARE(BatchRemaining(QString::fromLatin1(waitingCode), waiting.pid(), 1), 3.0);
        QCOMPARE(BatchRemaining(QStringLiteral("QC01"), 0, 0), 10.0 - 3 - 2);
        const QStringList before = maintainedColumns();
        for (int verify : {1, 0}) {
            SystemParams.VerifyReceipts = verify;
            prompt.answer(true);
            QCOMPARE(RebuildBatchOutAsked(), ActionOutcome::Done);
            QCOMPARE(maintainedColumns(), before);
            prompt.answer(true);
            QCOMPARE(RebuildBalancesAsked(), ActionOutcome::Done);
            QCOMPARE(maintainedColumns(), before);
        }
    }

    // A cash document corrected in one list while another list changed it is refused; a row
    // unchanged elsewhere is corrected with only its own column written.
    void rowDocumentChangedMeanwhile_data() { test::AddEngineRows(); }
    void rowDocumentChangedMeanwhile()
    {
        ZOVA_OPEN_BOOKS();
        LoginState.OperCode = QStringLiteral("001");
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','房租收入','0')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
        CashDocumentList one(QStringLiteral("701"));
        one.load();
        const int row = one.append();
        QVERIFY(one.setValue(row, QStringLiteral("feeno"), QStringLiteral("01")));
        QVERIFY(one.setValue(row, QStringLiteral("accno"), QStringLiteral("1001")));
        QVERIFY(one.setValue(row, QStringLiteral("skje"), 300.0));
        QVERIFY(one.post());
        CashDocumentList other(QStringLiteral("701"));
        other.load();
        QVERIFY(other.setValue(0, QStringLiteral("mm"), QStringLiteral("别处改的")));
        QVERIFY(other.post());
        QVERIFY(one.setValue(0, QStringLiteral("skje"), 500.0));
        QVERIFY(!one.post());
        QCOMPARE(prompt.last(), ChangedMeanwhileText());
        QCOMPARE(text(QStringLiteral("select skje from djmfee")), QStringLiteral("300"));
        QCOMPARE(text(QStringLiteral("select mm from djmfee")), QStringLiteral("别处改的"));
        one.cancel();
        one.reload();
        QVERIFY(one.setValue(0, QStringLiteral("skje"), 500.0));
        QVERIFY(one.post());
        QCOMPARE(text(QStringLiteral("select skje from djmfee")), QStringLiteral("500"));
        QCOMPARE(text(QStringLiteral("select mm from djmfee")), QStringLiteral("别处改的"));
    }

    // Another clerk's save holds the books' lock (the numbering lock, or SQLite's write lock).
    // A save waits for it, bounded: it gets through once the other commits, runs again when one
    // wait ran out, and after the last try gives up with a plain message, having written nothing.
    void lockedBooks_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("holdMs"); // -1: until the save has given up
        QTest::addColumn<bool>("saved");
        const QList<DbEngine> engines = test::Engines();
        for (DbEngine e : engines) {
            const char* name = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s waits", name) << int(e) << 10000 << 300 << true;
            QTest::addRow("%s tries again", name) << int(e) << 400 << 500 << true;
            QTest::addRow("%s gives up", name) << int(e) << 100 << -1 << false;
        }
    }
    void lockedBooks()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, timeoutMs);
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
        shopBooks();
        const auto restore = qScopeGuard([] { db().setLockTimeout(10000); });
        db().setLockTimeout(timeoutMs);
        const DbConfig config = db().config();
        std::atomic<bool> holding{false};
        std::atomic<bool> saveDone{false};
        QString holderError;
        std::thread holder([&] {
            try {
                Db conn;
                conn.open(config);
                Transaction tx(conn);
                conn.lockNumbering();
                holding = true;
                QElapsedTimer t;
                t.start();
                while ((holdMs < 0 ? !saveDone.load() : t.elapsed() < holdMs) && t.elapsed() < 60000)
                    QThread::msleep(10);
                tx.commit();
            } catch (const std::exception& e) {
                holderError = QString::fromUtf8(e.what());
            }
            holding = true;
        });
        while (!holding)
            QThread::msleep(5);
        SalesDocument doc;
        enterSale(doc, {{"0101001", 2}});
        const bool ok = doc.save();
        saveDone = true;
        holder.join();
        QVERIFY2(holderError.isEmpty(), qPrintable(holderError));
        QCOMPARE(ok, saved);
        if (saved) {
            QCOMPARE(stock(), 8.0);
            QCOMPARE(text(QStringLiteral("select djno from djm")), QStringLiteral("000001"));
            QCOMPARE(text(QStringLiteral("select maxno from djparams where djtype=:t"), {{"t", doc.djtype()}}), QStringLiteral("1"));
        } else {
            QCOMPARE(prompt.last(), QStringLiteral("单据保存失败(") + LockConflictText() + u')');
            QCOMPARE(stock(), 10.0);
            QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")), 0);
            // the document is still being entered: the clerk saves again once the books are free
            db().setLockTimeout(10000);
            QVERIFY(doc.save());
            QCOMPARE(stock(), 8.0);
        }
    }

    // A number the books cannot hold is refused where it is typed, with the field's name, and
    // nothing is stored: not finite, beyond ±1e12 (also as a product of quantity and price), a
    // rate outside 0 to 100.
    void numbers_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("door");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal");
        const QString beyond = QStringLiteral("超出范围（绝对值不能大于1000000000000）");
        for (DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s sale quantity", n) << int(e) << "sale" << "sl" << 1e308 << QStringLiteral("数量") + beyond;
            QTest::addRow("%s sale price", n) << int(e) << "sale" << "xsprice" << qInf() << "销售单价不是有效的数字";
            QTest::addRow("%s sale product", n) << int(e) << "sale" << "xsprice" << 2e11 << QStringLiteral("金额") + beyond;
            QTest::addRow("%s sale tax", n) << int(e) << "sale" << "tax" << -100.0 << "税率%应在0到100之间";
            QTest::addRow("%s sale discount", n) << int(e) << "sale" << "zkd" << 100.5 << "折扣点%应在0到100之间";
            QTest::addRow("%s receipt price", n) << int(e) << "receipt" << "inprice" << -qInf() << "进货单价不是有效的数字";
            QTest::addRow("%s settlement", n) << int(e) << "settlement" << "skje" << 2e12 << QStringLiteral("结算金额") + beyond;
            QTest::addRow("%s settlement rebate", n) << int(e) << "settlement" << "flje" << qQNaN() << "结算返利不是有效的数字";
            QTest::addRow("%s cash", n) << int(e) << "cash" << "skje" << -1e13 << QStringLiteral("金额") + beyond;
        }
    }
    void numbers()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, door);
        QFETCH(QString, column);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        shopBooks();
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('02','运费','1')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
        bool stored = false;
        if (door == QLatin1String("sale") || door == QLatin1String("receipt")) {
            SalesDocument sale;
            PurchaseDocument receipt;
            GoodsDocument& doc = door == QLatin1String("sale") ? static_cast<GoodsDocument&>(sale) : receipt;
            if (door == QLatin1String("sale"))
                enterSale(sale, {{"0101001", 10}});
            else
                enterReceipt(receipt, {{"0101001", 10}});
            // typed into the cell; a product beyond what an amount may be when the line is left
            stored = doc.setLineValue(0, column, value) && doc.postLine() && doc.save();
        } else if (door == QLatin1String("settlement")) {
            SettlementList list(CustomerSettlement());
            list.load(QStringLiteral("01001"), QDate::currentDate(), QDate::currentDate());
            stored = list.setValue(list.append(), column, value) && list.post();
        } else {
            CashDocumentList list(QStringLiteral("702"));
            list.loadFiltered(QDate::currentDate(), QDate::currentDate(), {}, {});
            const int row = list.append();
            QVERIFY(list.setValue(row, QStringLiteral("feeno"), QStringLiteral("02")));
            QVERIFY(list.setValue(row, QStringLiteral("accno"), QStringLiteral("1001")));
            stored = list.setValue(row, column, value) && list.post();
        }
        QVERIFY(!stored);
        QCOMPARE(prompt.last(), refusal);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm")) + test::Count(QStringLiteral("select count(*) from djmfee")), 0);
    }

    // Another clerk holds what a change writes a little longer than one wait allows: every save
    // and every action runs again, as the goods documents do, and gets through.
    void retries_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("action");
        for (DbEngine e : test::Engines())
            for (const char* action : {"settlement", "cash", "opening", "verify", "void", "reverse"})
                QTest::addRow("%s %s", e == DbEngine::Sqlite ? "sqlite" : "postgres", action) << int(e) << QString::fromLatin1(action);
    }
    void retries()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, action);
        shopBooks();
        db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('02','运费','1')"));
        db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
        db().exec(QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values('张三',1101,11)"));
        SystemParams.VerifyReceipts = action == QLatin1String("verify") ? 1 : 0;
        qint64 pid = 0;
        if (action == QLatin1String("verify")) {
            PurchaseDocument receipt;
            enterReceipt(receipt, {{"0101001", 5}});
            QVERIFY(receipt.save());
            pid = receipt.pid();
        } else if (action == QLatin1String("void") || action == QLatin1String("reverse")) {
            SalesDocument sale;
            enterSale(sale, {{"0101001", 2}});
            QVERIFY(sale.save());
            pid = sale.pid();
        }
        // the table the change writes
        QString table = QStringLiteral("djm");
        if (action == QLatin1String("cash"))
            table = QStringLiteral("djmfee");
        else if (action == QLatin1String("opening"))
            table = QStringLiteral("bala");
        const auto restore = qScopeGuard([] { db().setLockTimeout(10000); });
        db().setLockTimeout(400);
        const DbConfig config = db().config();
        std::atomic<bool> holding{false};
        QString holderError;
        std::thread holder([&] {
            try {
                Db conn;
                conn.open(config);
                Transaction tx(conn);
                // SQLite: the transaction holds the file; PostgreSQL: the table, readers let in
                if (conn.engine() == DbEngine::Postgres)
                    conn.exec(QStringLiteral("lock table %1 in exclusive mode").arg(table));
                holding = true;
                QThread::msleep(500);
                tx.commit();
            } catch (const std::exception& e) {
                holderError = QString::fromUtf8(e.what());
            }
            holding = true;
        });
        while (!holding)
            QThread::msleep(5);
        prompt.answer(true);
        bool done = false;
        if (action == QLatin1String("settlement")) {
            SettlementList list(CustomerSettlement());
            list.load(QStringLiteral("01001"), QDate::currentDate(), QDate::currentDate());
            const int row = list.append();
            QVERIFY(list.setValue(row, QStringLiteral("skje"), 50.0));
            done = list.post();
        } else if (action == QLatin1String("cash")) {
            CashDocumentList list(QStringLiteral("702"));
            list.loadFiltered(QDate::currentDate(), QDate::currentDate(), {}, {});
            const int row = list.append();
            QVERIFY(list.setValue(row, QStringLiteral("feeno"), QStringLiteral("02")));
            QVERIFY(list.setValue(row, QStringLiteral("accno"), QStringLiteral("1001")));
            QVERIFY(list.setValue(row, QStringLiteral("skje"), 30.0));
            done = list.post();
        } else if (action == QLatin1String("opening")) {
            OpeningBalances openings;
            openings.load(QStringLiteral("01"));
            QVERIFY(openings.setValue(0, QStringLiteral("qcsl"), 12.0));
            done = openings.post();
        } else if (action == QLatin1String("verify")) {
            done = SetVerifiedAsked(pid, Verification::Verified, 1101) == ActionOutcome::Done;
        } else if (action == QLatin1String("void")) {
            done = VoidDocumentAsked(pid) == ActionOutcome::Done;
        } else {
            done = RedReverseAsked(pid) == ActionOutcome::Done;
        }
        holder.join();
        QVERIFY2(holderError.isEmpty(), qPrintable(holderError));
        QVERIFY2(done, qPrintable(prompt.texts().join(u'|')));
    }
};

QTEST_GUILESS_MAIN(TestDocumentIntegrity)
#include "tst_document_integrity.moc"
