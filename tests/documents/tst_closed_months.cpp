#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "docfixture.h"
#include "data/params.h"
#include "documents/cashdocuments.h"
#include "documents/salesdocument.h"
#include "documents/settlements.h"
#include "engine/docrules.h"
#include "engine/monthend.h"
#include "engine/stock.h"
#include "masterdata/openingbalances.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

using namespace zova;

namespace {

const QDate kToday = QDate::currentDate();
const QDate kMonthEnd(kToday.year(), kToday.month(), kToday.daysInMonth());

/// A customer with an advance of 100 and a credit limit of 10,000, a warehouse holding 10 of a
/// goods item, an account and an expense item; the month of today calculated, not closed.
void books()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,spdw,xsprice) values('01','冰箱类','',0),('0101001','冰箱','台',100)"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,xyed,qcje) values('01001','华联商场','01',10000,100)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库')"));
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','0101001',10,800)"));
    db().exec(QStringLiteral("insert into account(accno,accname) values('1001','现金柜')"));
    db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('02','运费','1')"));
    db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(:y,:m,:s,:e,'已计算','')"),
              {{QStringLiteral("y"), kToday.year()},
               {QStringLiteral("m"), kToday.month()},
               {QStringLiteral("s"), QDate(kToday.year(), kToday.month(), 1)},
               {QStringLiteral("e"), kMonthEnd}});
}

/// Closes the month of today as month close does, on a connection of its own, waiting at most
/// waitMs for whoever holds the months; true when it closed it.
bool closeMonth(const DbConfig& config, int waitMs = 10000)
{
    Db conn;
    conn.open(config);
    conn.setLockTimeout(waitMs);
    try {
        Transaction tx(conn);
        HoldCostMonths(conn, CostMonthsHold::Change);
        conn.exec(QStringLiteral("update cbcalc set endflag='已结账' where xyear=:y and xmonth=:m"),
                  {{QStringLiteral("y"), kToday.year()}, {QStringLiteral("m"), kToday.month()}});
        conn.exec(QStringLiteral("insert into xlog(dt,opername,mm) values(:dt,'chief',:mm)"),
                  {{QStringLiteral("dt"), QDateTime::currentDateTime()}, {QStringLiteral("mm"), QStringLiteral("月末结账")}});
        tx.commit();
        return true;
    } catch (const DbError& e) {
        if (!e.isLockConflict())
            throw;
        return false;
    }
}

/// A sale of 2 dated today, saved; its id.
qint64 savedSale(double sl = 2)
{
    SalesDocument doc;
    doc.add();
    doc.setField(QStringLiteral("buyerno"), QStringLiteral("01001"));
    doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
    doc.chooseGoods(doc.currentLine(), QStringLiteral("0101001"), QStringLiteral("冰箱"), {}, QStringLiteral("台"));
    doc.setLineValue(doc.currentLine(), QStringLiteral("sl"), sl);
    return doc.save() ? doc.pid() : 0;
}

/// An expense of 30 dated today, saved; its id.
qint64 savedExpense()
{
    CashDocumentList list(QStringLiteral("702"));
    list.loadFiltered(kToday, kToday, {}, {});
    const int row = list.append();
    list.setValue(row, QStringLiteral("feeno"), QStringLiteral("02"));
    list.setValue(row, QStringLiteral("accno"), QStringLiteral("1001"));
    list.setValue(row, QStringLiteral("skje"), 30.0);
    return list.post() ? list.rows().integer(row, QStringLiteral("pid")) : 0;
}

/// What a change of the books leaves behind.
QStringList booksNow()
{
    QStringList out;
    for (const char* sql : {"select count(*) from djm", "select count(*) from djd", "select count(*) from djm11", "select count(*) from djmfee",
                            "select count(*) from djmfee11", "select count(*) from xlog where mm<>'月末结账'",
                            "select coalesce(sum(qcsl),0)+coalesce(sum(xssl),0) from bala", "select coalesce(sum(qcje),0) from bala"})
        out << db().scalar(QString::fromUtf8(sql)).toString();
    return out;
}

/// A prompt that runs a step of its own when a question is asked, then answers Yes.
class AskingPrompt : public ScriptedPrompt {
public:
    std::function<void()> onQuestion;
    bool question(const QString& text, const QString& caption) override
    {
        answer(true);
        if (onQuestion)
            onQuestion();
        return ScriptedPrompt::question(text, caption);
    }
};

/// The actions that change the books on a day of the month of today.
enum class Action { Reverse, Void, VoidCash, SaveSale, SaveSettlement, SaveCash, OpeningChange, OpeningImport, OpeningDelete };

} // namespace

class TestClosedMonths : public QObject {
    Q_OBJECT
    AskingPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 4);
        prompt.onQuestion = nullptr;
        LoginState.OperCode = QStringLiteral("001");
    }
    void cleanup() { Prompt::install(nullptr); }

    // Nothing changes a closed month: a change dated in the month of today is refused once the
    // month is closed, with the closed-period message. When the month is closed while the
    // change asks its question, the change checks again after the answer (or holds the months
    // while it asks, and the close waits): either the close failed, or the change was refused
    // and left the books as they were.
    void closedMonth_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("atQuestion");
        QTest::addColumn<QString>("refusal");
        const QString closed = DateText(kMonthEnd);
        const QString voidText = closed + QStringLiteral("以前的单据已结帐，不允许作废");
        const QString saveText = closed + QStringLiteral("以前的单据已结帐，不允许修改");
        const QString openingText = closed + QStringLiteral("以前的月份已结帐，期初余额不允许修改");
        const struct {
            const char* name;
            Action action;
            QString refusal;
            bool asks;
        } cases[] = {
            {"reverse", Action::Reverse, voidText, true},
            {"void", Action::Void, voidText, true},
            {"void cash", Action::VoidCash, voidText, true},
            {"save sale", Action::SaveSale, saveText, true},
            {"save settlement", Action::SaveSettlement, saveText, false},
            {"save cash", Action::SaveCash, saveText, false},
            {"opening change", Action::OpeningChange, openingText, false},
            {"opening import", Action::OpeningImport, openingText, false},
            {"opening delete", Action::OpeningDelete, openingText, true},
        };
        for (DbEngine e : test::Engines())
            for (const auto& c : cases)
                for (bool atQuestion : {false, true})
                    if (!atQuestion || c.asks)
                        QTest::addRow("%s %s%s", e == DbEngine::Sqlite ? "sqlite" : "postgres", c.name, atQuestion ? " at the question" : "")
                            << int(e) << int(c.action) << atQuestion << c.refusal;
    }
    void closedMonth()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, action);
        QFETCH(bool, atQuestion);
        QFETCH(QString, refusal);
        books();
        const DbConfig config = db().config();
        qint64 pid = 0;
        if (action == int(Action::Reverse) || action == int(Action::Void))
            QVERIFY((pid = savedSale()) > 0);
        if (action == int(Action::VoidCash))
            QVERIFY((pid = savedExpense()) > 0);
        OpeningBalances openings;
        openings.load(QStringLiteral("01"));
        const QStringList before = booksNow();
        bool closed = false;
        if (atQuestion) {
            // the sale asks whether to go on beyond the advance; the close tries for a moment only
            prompt.onQuestion = [&] { closed = closeMonth(config, 300); };
        } else {
            QVERIFY(closeMonth(config));
            closed = true;
            openings.load(QStringLiteral("01"));
        }
        prompt.clear();

        bool done = false;
        switch (Action(action)) {
        case Action::Reverse:
            done = RedReverseAsked(pid) == ActionOutcome::Done;
            break;
        case Action::Void:
            done = VoidDocumentAsked(pid) == ActionOutcome::Done;
            break;
        case Action::VoidCash:
            done = VoidCashDocumentAsked(pid) == ActionOutcome::Done;
            break;
        case Action::SaveSale:
            done = savedSale(3) > 0;
            break;
        case Action::SaveSettlement: {
            SettlementList list(CustomerSettlement());
            list.load(QStringLiteral("01001"), kToday, kToday);
            const int row = list.append();
            list.setValue(row, QStringLiteral("skje"), 50.0);
            done = list.post();
            break;
        }
        case Action::SaveCash:
            done = savedExpense() > 0;
            break;
        case Action::OpeningChange:
            done = openings.setValue(0, QStringLiteral("qcsl"), 12.0) && openings.post();
            break;
        case Action::OpeningImport: {
            int failedAt = 0;
            QString why;
            done = OpeningBalances::Import({{"01", "0101001", 12, 960}}, &failedAt, &why);
            if (!done)
                prompt.error(why, {});
            break;
        }
        case Action::OpeningDelete:
            done = openings.remove(0);
            break;
        }
        if (atQuestion)
            QVERIFY2(prompt.texts().contains(QStringLiteral("确认要红冲吗？")) || prompt.texts().contains(QStringLiteral("确认要作废吗？"))
                         || prompt.texts().contains(QStringLiteral("确定要删除吗？"))
                         || prompt.texts().contains(QStringLiteral("预收不足，需考虑信用额度，继续吗？")),
                     qPrintable(prompt.texts().join(u'|')));
        if (closed) {
            QVERIFY(!done);
            QCOMPARE(booksNow(), before);
            QVERIFY2(prompt.texts().join(u'|').contains(refusal), qPrintable(prompt.texts().join(u'|')));
        } else {
            // the change held the months while it asked: the close had to wait, the change went through
            QVERIFY(done);
            QVERIFY(booksNow() != before);
        }
    }

    // PostgreSQL: a change that waits for a row another connection holds while the month is
    // being closed either commits before the close or is refused after it, never into the month
    // just closed (the close writes its log line when it commits).
    void closeWhileWaiting_data()
    {
        QTest::addColumn<bool>("voiding");
        QTest::newRow("void") << true;
        QTest::newRow("save") << false;
    }
    void closeWhileWaiting()
    {
        QFETCH(bool, voiding);
        if (!test::PostgresAvailable())
            QSKIP("PostgreSQL 测试已跳过：没有测试用的 PostgreSQL 服务器");
        test::OpenFreshBooks(DbEngine::Postgres);
        books();
        const qint64 pid = voiding ? savedSale() : 0;
        QVERIFY(!voiding || pid > 0);
        const DbConfig config = db().config();
        const auto waiting = [](Db& conn) {
            return conn.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() and wait_event_type='Lock'"))
                .toInt();
        };
        std::atomic<bool> holding{false};
        std::atomic<bool> closeDone{false};
        QString error;
        // the row the change needs: the document voided, or the balance row the sale posts to
        std::thread holder([&] {
            try {
                Db conn;
                conn.open(config);
                Transaction tx(conn);
                if (voiding)
                    conn.lockRow(QStringLiteral("djm"), QStringLiteral("pid"), pid);
                else
                    conn.lockRow(QStringLiteral("bala"), QStringLiteral("spno"), QStringLiteral("0101001"));
                holding = true;
                QElapsedTimer t;
                t.start();
                // until the close is under way too (it waits, or it is done)
                while (t.elapsed() < 20000 && !closeDone && !(t.elapsed() > 300 && waiting(conn) >= 2))
                    QThread::msleep(20);
                tx.commit();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            holding = true;
        });
        std::thread closer([&] {
            try {
                Db conn;
                conn.open(config);
                QElapsedTimer t;
                t.start();
                while (waiting(conn) < 1 && t.elapsed() < 20000)
                    QThread::msleep(20);
                if (!closeMonth(config))
                    error = QStringLiteral("the close gave up");
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            closeDone = true;
        });
        while (!holding)
            QThread::msleep(5);
        const bool done = voiding ? VoidDocument(pid) : savedSale(3) > 0;
        holder.join();
        closer.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 closedAt = test::Count(QStringLiteral("select xid from xlog where mm='月末结账'"));
        QVERIFY(closedAt > 0);
        if (done)
            QVERIFY2(test::Count(QStringLiteral("select max(xid) from xlog where mm<>'月末结账'")) < closedAt, "committed into a closed month");
        else
            QCOMPARE(test::Count(QStringLiteral("select count(*) from djm11")), 0);
    }
};

QTEST_GUILESS_MAIN(TestClosedMonths)
#include "tst_closed_months.moc"
