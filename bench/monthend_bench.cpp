// Month-end on the books of one shop's year (or the first year of larger books): the cost
// calculation of the whole year by each method (in one run, as `zova-cli cost calc --until` does,
// and month by month, as the window does), of one month (starting from the opening its
// predecessor stored, and once more with nothing stored, summing every earlier line), and both
// balance maintenance operations. Each figure is printed beside the
// time, in the same run, of one plain grouped scan over the same lines (the month's or the year's),
// the bare work underneath that the operation cannot beat.
//
//   bench_monthend --books FILE          works on a copy of FILE (SQLite books)
//   bench_monthend --make-books FILE [--lines N]
//                                        writes small trial books (N lines over one year)
#include "base/session.h"
#include "data/db.h"
#include "data/params.h"
#include "data/schema.h"
#include "engine/costing.h"
#include "engine/rebuild.h"
#include "engine/stock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace zova;

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

/// Milliseconds of f, the best of runs.
double timeMs(const std::function<void()>& f, int runs = 1)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

/// The plain grouped scan of the lines of documents dated from S to E.
void scan(const QDate& S, const QDate& E)
{
    double sum = 0;
    for (Query q = Db::main().query(QStringLiteral("select d.spno,sum(d.sl),sum(d.je) from djd d join djm m on d.pid=m.pid "
                                             "where m.djdate between :s and :e group by d.spno"),
                              {{QStringLiteral("s"), S}, {QStringLiteral("e"), E}});
         !q.eof(); q.next())
        sum += q.num(1);
    (void)sum;
}

void report(const QString& what, double ms, double scanMs)
{
    say(QStringLiteral("%1  %2 ms   scan %3 ms   ratio %4")
            .arg(what, -34)
            .arg(ms, 9, 'f', 1)
            .arg(scanMs, 8, 'f', 1)
            .arg(scanMs > 0 ? ms / scanMs : 0, 5, 'f', 2));
}

/// Trial books: 2,000 goods in 3 warehouses with opening batches, a year of receipts, sales,
/// retail sales, transfers, stocktakes and cost adjustments, issue lines drawing on batches.
void makeBooks(const QString& path, int lineCount)
{
    Db::main().create(path);
    CreateSchema(Db::main());
    LoadSystemParams();
    QRandomGenerator rnd(20240101);
    Transaction tx(Db::main());
    constexpr int kGoods = 2000;
    const QStringList stores{"01", "02", "03"};
    for (int g = 0; g < kGoods; ++g) {
        const QString spno = QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0'));
        Db::main().exec(QStringLiteral("insert into goods(spno,spname,inprice) values(:s,:n,:p)"),
                  {{"s", spno}, {"n", QStringLiteral("商品%1").arg(g)}, {"p", 100.0 + g % 900}});
        for (int c = 0; c < stores.size(); ++c)
            Db::main().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje,pccode) values(:c,:s,:q,:j,:pc)"),
                      {{"c", stores[c]}, {"s", spno}, {"q", 20.0}, {"j", 20.0 * (100 + g % 900)},
                       {"pc", QStringLiteral("000%1%2").arg(stores[c], spno)}});
    }
    struct Batch { QString code; qint64 pid; int xh; };
    QList<Batch> receipts;
    qint64 pid = 0;
    int lines = 0;
    const QDate start(2024, 1, 1);
    while (lines < lineCount) {
        ++pid;
        const QDate date = start.addDays(int(qint64(pid) * 366 / (lineCount / 10 + 1)) % 366);
        const int pick = int(rnd.bounded(100));
        const QString t = pick < 25 ? "101" : pick < 70 ? "201" : pick < 85 ? "601" : pick < 90 ? "202" : pick < 95 ? "301"
                        : pick < 98 ? "302" : "501";
        Db::main().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1,ckno2,verified) values(:p,:t,:n,:d,:c1,:c2,2)"),
                  {{"p", pid}, {"t", t}, {"n", QString::number(pid)}, {"d", date}, {"c1", stores[int(rnd.bounded(3))]},
                   {"c2", stores[int(rnd.bounded(3))]}});
        const int n = 5 + int(rnd.bounded(11));
        for (int xh = 1; xh <= n; ++xh, ++lines) {
            const int g = int(rnd.bounded(kGoods));
            const QString spno = QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0'));
            double sl = 1 + rnd.bounded(5);
            if (rnd.bounded(50) == 0)
                sl = -sl;
            const double price = 100.0 + g % 900 + rnd.bounded(40);
            const double zkd = rnd.bounded(4) == 0 ? 5.0 : 0.0;
            QString pccode;
            qint64 pid2 = 0;
            int xh2 = 0;
            if ((t == "101" || t == "302") && sl > 0) {
                pccode = t + QString::number(pid * 100 + xh);
                receipts << Batch{pccode, pid, xh};
            } else if (!receipts.isEmpty() && rnd.bounded(2) == 0) {
                const Batch& b = receipts[int(rnd.bounded(receipts.size()))];
                pccode = b.code;
                pid2 = b.pid;
                xh2 = b.xh;
            } else {
                pccode = QStringLiteral("000%1%2").arg(stores[int(rnd.bounded(3))], spno);
            }
            const double je = t == "501" ? rnd.bounded(100) : sl * price;
            Db::main().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,zkd,je,zhje,pccode,pid2,xh2) "
                                     "values(:p,:x,:s,:sl,:ip,:z,:je,:zh,:pc,:p2,:x2)"),
                      {{"p", pid}, {"x", xh}, {"s", spno}, {"sl", t == "501" ? 0.0 : sl}, {"ip", price}, {"z", zkd}, {"je", je},
                       {"zh", je * (1 - zkd / 100)}, {"pc", pccode}, {"p2", pid2}, {"x2", xh2}});
        }
    }
    EnsureBalanceRows(QStringLiteral("ckno1"));
    EnsureBalanceRows(QStringLiteral("ckno2"));
    RebuildBalances();
    RebuildBatchOut();
    tx.commit();
    say(QStringLiteral("%1: %2 documents, %3 lines").arg(path).arg(pid).arg(lines));
}

struct Range {
    QDate first;
    QDate last;
};

Range documentRange()
{
    Query q = Db::main().query(QStringLiteral("select min(djdate),max(djdate) from djm where djdate is not null and djdate<>''"));
    return {TextToDate(q.str(0)), TextToDate(q.str(1))};
}

void runBench(const QString& source)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("books.mdb"));
    if (!QFile::copy(source, copy)) {
        say(QStringLiteral("无法复制 %1").arg(source));
        return;
    }
    DbConfig c;
    c.path = copy;
    Db::main().open(c);
    UpgradeSchema(Db::main());  // books written by an older build lack the newer columns
    LoadSystemParams();
    const Range r = documentRange();
    if (!r.first.isValid()) {
        say(QStringLiteral("账套中没有单据"));
        return;
    }
    const QDate yearStart(r.first.year(), r.first.month(), 1);
    const QDate yearEnd = yearStart.addYears(1).addDays(-1);
    const int lines = int(Db::main().scalar(QStringLiteral("select count(*) from djd d join djm m on d.pid=m.pid where m.djdate between :s and :e"),
                                      {{"s", yearStart}, {"e", yearEnd}})
                              .toLongLong());
    say(QStringLiteral("books %1: %2 lines from %3 to %4").arg(source).arg(lines).arg(DateText(yearStart), DateText(yearEnd)));
    const int Z = GetParam(ParamId::CostAtDiscount).toInt();

    scan(yearStart, yearEnd);  // warm the cache once
    const double yearScan = timeMs([&] { scan(yearStart, yearEnd); }, 3);
    const QDate lastS = yearEnd.addDays(1).addMonths(-1);
    const double firstScan = timeMs([&] { scan(yearStart, yearStart.addMonths(1).addDays(-1)); }, 3);
    const double lastScan = timeMs([&] { scan(lastS, yearEnd); }, 3);

    // with ZOVA_BENCH_STEPS set, the time of each step of a run is printed under it
    const auto stepped = [](const std::function<void(const StepReporter&)>& work) {
        if (!qEnvironmentVariableIsSet("ZOVA_BENCH_STEPS")) {
            work(StepReporter());
            return;
        }
        QElapsedTimer t;
        t.start();
        QString last;
        const StepReporter reporter = [&](const QString& step) {
            if (!last.isEmpty())
                say(QStringLiteral("    %1 %2 ms").arg(last).arg(t.nsecsElapsed() / 1e6, 0, 'f', 1));
            last = step;
            t.restart();
        };
        work(reporter);
        reporter(QStringLiteral("end"));
    };
    const char* names[] = {"average", "fifo", "batch"};
    for (int method = 0; method < 3; ++method) {
        const auto month = [&](const QDate& S, bool summed = false) {
            Transaction tx(Db::main());
            if (summed)  // nothing stored: the month sums every earlier line again
                Db::main().exec(QStringLiteral("delete from cbqc"));
            stepped([&](const StepReporter& steps) { CalcCost(method, Z, S, S.addMonths(1).addDays(-1), steps); });
            tx.commit();
        };
        // every year's figure is a first calculation: the year's costs and stored openings emptied before
        const auto fresh = [&] {
            Transaction tx(Db::main());
            Db::main().exec(QStringLiteral("update djd set cbje=null,outsl=null where pid in (select pid from djm where djdate between :s and :e)"),
                            {{"s", yearStart}, {"e", yearEnd}});
            Db::main().exec(QStringLiteral("delete from cbqc"));
            tx.commit();
        };
        fresh();
        const double oneRun = timeMs([&] {
            Transaction tx(Db::main());
            stepped([&](const StepReporter& steps) { CalcCost(method, Z, yearStart, yearEnd, steps); });
            tx.commit();
        });
        report(QStringLiteral("%1: whole year, one run").arg(QLatin1String(names[method])), oneRun, yearScan);
        fresh();
        const double year = timeMs([&] {
            for (QDate S = yearStart; S <= yearEnd; S = S.addMonths(1))
                month(S);
        });
        report(QStringLiteral("%1: whole year, month by month").arg(QLatin1String(names[method])), year, yearScan);
        report(QStringLiteral("%1: first month").arg(QLatin1String(names[method])), timeMs([&] { month(yearStart); }, 3), firstScan);
        report(QStringLiteral("%1: last month").arg(QLatin1String(names[method])), timeMs([&] { month(lastS); }, 3), lastScan);
        if (method != CostBatch)
            report(QStringLiteral("%1: last month, opening summed").arg(QLatin1String(names[method])),
                   timeMs([&] { month(lastS, true); }, 3), lastScan);
    }
    report(QStringLiteral("balance maintenance (Yewh)"), timeMs([&] {
               Transaction tx(Db::main());
               stepped([](const StepReporter& steps) { RebuildBalancesAndRows(steps); });
               tx.commit();
           }, 3),
           yearScan);
    report(QStringLiteral("batch maintenance (YewhPc)"), timeMs([&] {
               Transaction tx(Db::main());
               RebuildBatchOut();
               tx.commit();
           }, 3),
           yearScan);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() >= 2 && args[0] == QLatin1String("--books")) {
            runBench(args[1]);
            return 0;
        }
        if (args.size() >= 2 && args[0] == QLatin1String("--make-books")) {
            const int at = int(args.indexOf(QStringLiteral("--lines")));
            makeBooks(args[1], at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : 200000);
            return 0;
        }
    } catch (const DbError& e) {
        say(e.message());
        return 1;
    }
    say(QStringLiteral("用法: bench_monthend --books 账套文件 | --make-books 文件 [--lines 行数]"));
    return 2;
}
