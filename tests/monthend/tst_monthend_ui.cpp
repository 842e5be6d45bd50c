#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "monthend/frmcbcalc.h"
#include "monthend/frmendacc.h"
#include "monthend/monthendwindows.h"
#include "ui/stepprogress.h"
#include "ui/datagrid.h"
#include "ui/messageprompt.h"
#include "ui/windowregistry.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace zova;

namespace {

QPushButton* button(QWidget* w, const QString& name)
{
    auto* b = w->findChild<QPushButton*>(name);
    if (!b)
        qFatal("no button %s", qPrintable(name));
    return b;
}

/// The texts of the grid, row by row, cells joined by "|".
QStringList gridRows(DataGrid* grid)
{
    QStringList rows;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList headers(DataGrid* grid)
{
    QStringList h;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        h << grid->model()->headerData(c, Qt::Horizontal).toString();
    return h;
}

/// Answers the message boxes of the real prompt through the event loop, as an operator would: a
/// question with Yes once it has stood for longer than a progress box waits before it shows, any
/// other box with OK. Keeps the text of each box answered, marked when another modal window stood
/// over it at that moment (the operator's click and keys would have gone nowhere).
class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(50);
    }
    QStringList answered;

private:
    void look()
    {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        if (box != m_box) {
            m_box = box;
            m_since.start();
        }
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (yes && m_since.elapsed() < 900)
            return;
        answered << box->text() + (QApplication::activeModalWidget() != box ? QStringLiteral(" (covered)") : QString());
        m_box = nullptr;
        (yes ? yes : box->button(QMessageBox::Ok))->click();
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_since;
};

} // namespace

class TestMonthEndUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMonthEndWindows(); }

    void init()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("张三"));
        QVERIFY(LoadSystemParams());
        db().exec(QStringLiteral("insert into goods(spno,spname) values('G1','冰箱')"));
        db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','G1',10,100)"));
        db().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1) values(1,'201','000001','2013-03-15','01')"));
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,1,'G1',4)"));
    }

    /// "成本计算": the grid of calculated months, "计算" with its question and messages, "删除".
    void costCalcWindow()
    {
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        QPointer<QWidget> w = CreateRegisteredWindow(QStringLiteral("TfrmCbCalc"), nullptr);
        auto* win = qobject_cast<TfrmCbCalc*>(w.data());
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), QStringLiteral("成本计算"));
        QCOMPARE(headers(win->grid()), (QStringList{"年", "月", "起始日期", "终止日期", "状态"}));
        QCOMPARE(button(win, "btnCalc")->text(), QStringLiteral("计算"));
        QCOMPARE(button(win, "btnDel")->text(), QStringLiteral("删除"));
        QCOMPARE(button(win, "btnClose")->text(), QStringLiteral("退出"));

        button(win, "btnCalc")->click();  // answered No
        QCOMPARE(gridRows(win->grid()), QStringList());
        prompt.answer(true);
        button(win, "btnCalc")->click();
        QCOMPARE(prompt.texts().mid(1), (QStringList{"要计算2013-03-01至2013-03-31的成本吗？", "成本计算成功！"}));
        QCOMPARE(gridRows(win->grid()), QStringList{"2013|3|2013-03-01|2013-03-31|已计算"});
        QCOMPARE(db().scalar(QStringLiteral("select cbje from djd where pid=1")).toDouble(), 40.0);

        prompt.clear();
        prompt.answer(true);
        button(win, "btnDel")->click();
        QCOMPARE(prompt.texts(), QStringList{"确认要删除最近一次计算吗？"});
        QCOMPARE(gridRows(win->grid()), QStringList());
        delete w.data();
    }

    void endAccWindow_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("none");
        QTest::newRow("close") << "月末结账" << "结账" << "未发现可结账月份，请先进行成本计算！";
        QTest::newRow("reopen") << "月末反结账" << "反结账" << "未发现可操作月份！";
    }
    /// The month-end window in both modes: caption and button from the navigator text, the row it
    /// works on, its question and its refusal.
    void endAccWindow()
    {
        QFETCH(QString, info);
        QFETCH(QString, button);
        QFETCH(QString, none);
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        QPointer<QWidget> w = CreateRegisteredWindow(QStringLiteral("TfrmEndAcc"), nullptr, info);
        auto* win = qobject_cast<TfrmEndAcc*>(w.data());
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), info);
        QCOMPARE(::button(win, "btnOk")->text(), button);
        ::button(win, "btnOk")->click();
        QCOMPARE(prompt.texts(), QStringList{none});

        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2013,3,'2013-03-01','2013-03-31','已计算','已结账')"));
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(2013,4,'2013-04-01','2013-04-30','已计算','')"));
        win->reload();
        QCOMPARE(gridRows(win->grid()), (QStringList{"2013|3|2013-03-01|2013-03-31|已结账", "2013|4|2013-04-01|2013-04-30|"}));
        prompt.clear();
        prompt.answer(true);
        ::button(win, "btnOk")->click();
        QCOMPARE(prompt.texts(), QStringList{"确认操作吗？"});
        if (win->mode() == MonthEndMode::Close)
            QCOMPARE(gridRows(win->grid()).last(), QStringLiteral("2013|4|2013-04-01|2013-04-30|已结账"));
        else
            QCOMPARE(gridRows(win->grid()).first(), QStringLiteral("2013|3|2013-03-01|2013-03-31|"));
        delete w.data();
    }

    /// "结账" on a month that has not ended (the month after this one, whatever day it is today)
    /// says until when, asks nothing and closes nothing.
    void endAccBeforeMonthEnds()
    {
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        const QDate today = QDate::currentDate();
        const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
        const QDate end = next.addMonths(1).addDays(-1);
        db().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(:y,:m,:s,:e,'已计算','')"),
                  {{"y", next.year()}, {"m", next.month()}, {"s", next}, {"e", end}});
        std::unique_ptr<QWidget> w(CreateRegisteredWindow(QStringLiteral("TfrmEndAcc"), nullptr, QStringLiteral("月末结账")));
        prompt.answer(true);
        button(w.get(), "btnOk")->click();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("%1年%2月尚未结束（%2月%3日），不能结账").arg(next.year()).arg(next.month()).arg(end.day())});
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from cbcalc where endflag<>''")).toInt(), 0);
    }

    void questionBeforeProgress_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("check");
        QTest::addColumn<double>("value");
        QTest::newRow("成本计算") << "TfrmCbCalc" << QStringList{"要计算2013-03-01至2013-03-31的成本吗？", "成本计算成功！"}
                              << "select cbje from djd where pid=1" << 40.0;
        QTest::newRow("库存余额维护") << "Yewh" << QStringList{"确认要进行余额维护吗？", "维护成功"} << "select xssl from bala" << 4.0;
        QTest::newRow("批次余额维护") << "YewhPc" << QStringList{"确认要进行批次余额维护吗？", "维护成功"} << "select count(*) from xlog where mm='进行批次余额维护'" << 1.0;
    }
    /// With message boxes and a running event loop: the month-end operations ask first, nothing
    /// covers the question however long it stands, and after Yes the operation runs.
    void questionBeforeProgress()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, texts);
        QFETCH(QString, check);
        QFETCH(double, value);
        MessagePrompt boxes;
        PromptScope scope(&boxes);
        db().exec(QStringLiteral("update bala set xssl=7"));
        BoxAnswerer answerer;
        if (entry == QLatin1String("TfrmCbCalc")) {
            std::unique_ptr<QWidget> w(CreateRegisteredWindow(entry, nullptr));
            w->show();
            button(w.get(), "btnCalc")->click();
        } else {
            QVERIFY(RunNavAction(entry, QString()));
        }
        QCOMPARE(answerer.answered, texts);
        QCOMPARE(db().scalar(check).toDouble(), value);
    }

    /// Work through the progress's runner runs on a thread of its own: meanwhile the windows go on
    /// handling their events (a timer keeps firing), a click on the window below goes nowhere, and
    /// "取消" in the progress box stops the work at its next step.
    void progressRunsOffThread()
    {
        QWidget window;
        auto* below = new QPushButton(&window);
        int clicked = 0;
        connect(below, &QPushButton::clicked, [&] { ++clicked; });
        window.show();
        StepProgress progress(&window, QStringLiteral("成本计算"), StepProgress::Cancel::Stops);
        const StepReporter report = progress.reporter(QStringLiteral("2013-03-01至2013-03-31"));
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            QTest::mouseClick(below, Qt::LeftButton);
            auto* box = window.findChild<QProgressDialog*>(QStringLiteral("progress"));
            if (box && ticks >= 5)
                box->findChild<QPushButton*>()->click();
        });
        timer.start(20);
        bool elsewhere = false;
        bool cancelled = false;
        int steps = 0;
        try {
            progress.runner()([&] {
                elsewhere = QThread::currentThread() != window.thread();
                for (; steps < 1000; ++steps) {
                    report(QStringLiteral("计算成本"));
                    QThread::msleep(10);
                }
            });
        } catch (const OperationCancelled&) {
            cancelled = true;
        }
        timer.stop();
        QVERIFY(elsewhere);
        QVERIFY(cancelled);
        QVERIFY(steps < 1000);
        QVERIFY(ticks >= 5);
        QCOMPARE(clicked, 0);
        QTest::mouseClick(below, Qt::LeftButton);  // the window takes clicks again
        QCOMPARE(clicked, 1);
    }

    /// The navigator entries "Yewh" and "YewhPc" run the maintenance operations.
    void maintenanceEntries()
    {
        ScriptedPrompt prompt;
        PromptScope scope(&prompt);
        db().exec(QStringLiteral("update bala set xssl=7"));
        prompt.answer(true);
        QVERIFY(RunNavAction(QStringLiteral("Yewh"), QStringLiteral("库存余额维护")));
        QCOMPARE(prompt.texts(), (QStringList{"确认要进行余额维护吗？", "维护成功"}));
        QCOMPARE(db().scalar(QStringLiteral("select xssl from bala")).toDouble(), 4.0);
        prompt.clear();
        prompt.answer(true);
        QVERIFY(RunNavAction(QStringLiteral("YewhPc"), QStringLiteral("批次余额维护")));
        QCOMPARE(prompt.texts(), (QStringList{"确认要进行批次余额维护吗？", "维护成功"}));
    }
};

QTEST_MAIN(TestMonthEndUi)
#include "tst_monthend_ui.moc"
