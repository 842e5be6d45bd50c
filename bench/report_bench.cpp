// The heaviest stock reports over a year of books: the cost movement summary (TfrmJxcJe), the
// quantity movement summary (TfrmJxcSl) and the stock ledger (TfrmBook) of the busiest goods item
// in its busiest warehouse; then the sales, purchase, account, margin, retail and cash members (on books with customers
// and suppliers: those of bench_makebooks). Each time is printed beside the time of the bare grouped query over
// the same document lines, measured in the same run: the member's model alone, and the window
// from its query button to the filled grid with its footers (offscreen).
//
//   bench_reports --books FILE   runs on a copy of FILE (the books are never changed)
//   bench_reports                makes small books of its own first (a year, 1,000 goods)
//   bench_reports --make FILE    only writes those small books to FILE
//   --only year | sales | retail | book | list | charts   runs only the year's stock summaries, the
//                                sales, account, margin, retail and cash members (or the retail and
//                                cash members alone), the ledger, the document list and the log, or
//                                the charts of the summaries and the business overview
#include "base/session.h"
#include "data/db.h"
#include "data/schema.h"
#include "report_receipts.h"
#include "reports/allreports.h"
#include "reports/chartview.h"
#include "reports/doclist.h"
#include "reports/frmdjqry.h"
#include "reports/frmoverview.h"
#include "reports/frmreport.h"
#include "reports/overview.h"
#include "reports/reportchart.h"
#include "reports/reportmodel.h"
#include "reports/reportwindows.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zova;
using namespace zova::reports;

namespace {

/// Small books of one year: 3 warehouses, 1,000 goods, 8,000 documents of 3 lines.
void makeBooks(const QString& path)
{
    Db& db = Db::main();
    db.create(path);
    CreateSchema(db);
    Transaction tx(db);
    db.exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库'),('03','三号库')"));
    for (int g = 0; g < 1000; ++g) {
        const QString sp = QStringLiteral("0101%1").arg(g, 3, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,brandno) values(:s,:n,:m,'台',:b)"),
                {{"s", sp}, {"n", QStringLiteral("商品%1").arg(g)}, {"m", QStringLiteral("XH-%1").arg(g)}, {"b", QStringLiteral("B%1").arg(g % 5)}});
        for (const char* ck : {"01", "02", "03"})
            db.exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values(:c,:s,20,2000)"), {{"c", QString::fromLatin1(ck)}, {"s", sp}});
    }
    QRandomGenerator rnd(15);
    const char* types[] = {"101", "201", "201", "601", "301", "102", "202", "302"};
    for (int pid = 1; pid <= 8000; ++pid) {
        const QString type = QString::fromLatin1(types[rnd.bounded(8)]);
        const QDate date = QDate(2025, 1, 1).addDays(rnd.bounded(365));
        const QString ck1 = QStringLiteral("0%1").arg(rnd.bounded(3) + 1);
        db.exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,siteno,ckno1,ckno2) values(:p,:t,:n,:d,'001',:c1,:c2)"),
                {{"p", pid}, {"t", type}, {"n", QString::number(pid)}, {"d", date}, {"c1", ck1},
                 {"c2", type == QLatin1String("301") ? (ck1 == QLatin1String("01") ? QStringLiteral("02") : QStringLiteral("01")) : QString()}});
        for (int xh = 1; xh <= 3; ++xh) {
            // a few goods are busy, most are not
            const int g = rnd.bounded(10) < 3 ? rnd.bounded(10) : rnd.bounded(1000);
            const double sl = rnd.bounded(5) + 1;
            db.exec(QStringLiteral("insert into djd(pid,xh,spno,sl,je,zhje,cbje) values(:p,:x,:s,:sl,:je,:je,:cb)"),
                    {{"p", pid}, {"x", xh}, {"s", QStringLiteral("0101%1").arg(g, 3, 10, QLatin1Char('0'))}, {"sl", sl},
                     {"je", sl * 120}, {"cb", sl * 100}});
        }
    }
    tx.commit();
    db.close();
}

/// The best of a few runs of each, in milliseconds, taken in turns so that a busy moment of the
/// machine falls on all alike: five rounds, or as many as fit in a second and a half for quick work.
QList<double> bestOfEach(const QList<std::function<void()>>& fs)
{
    QList<double> ms(fs.size(), 1e18);
    QElapsedTimer all;
    all.start();
    for (int round = 0; round < 5 || (all.elapsed() < 1500 && round < 2000); ++round) {
        for (qsizetype i = 0; i < fs.size(); ++i) {
            QElapsedTimer t;
            t.start();
            fs[i]();
            ms[i] = std::min(ms[i], t.nsecsElapsed() / 1e6);
        }
    }
    return ms;
}

void drain(Query q)
{
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    (void)n;
}

/// Reads every value of every row, as a statement member does.
void drainValues(Query q)
{
    const int columns = q.columnCount();
    qsizetype n = 0;
    for (; !q.eof(); q.next())
        for (int c = 0; c < columns; ++c)
            n += q.value(c).isValid();
    (void)n;
}

void report(const char* what, double op, double bare)
{
    std::printf("%-60s %9.2f ms   bare query %8.2f ms   ratio %5.2f\n", what, op, bare, bare > 0 ? op / bare : 0.0);
}


/// A report window as the navigator opens it (not shown: nothing is painted).
std::unique_ptr<TfrmReport> openWindow(const QString& className, const QDate& from, const QDate& to)
{
    std::unique_ptr<TfrmReport> w(qobject_cast<TfrmReport*>(CreateRegisteredWindow(className, nullptr)));
    w->startDate()->setDate(from);
    w->endDate()->setDate(to);
    return w;
}

/// The sales and account members over the year, each beside a bare grouped query of what it reads:
/// the customer summary by goods beside its own grouping, the statements of the busiest customer and
/// supplier beside the read of their rows, every other member beside the year's lines grouped by
/// customer and type (the heaviest read any of them needs). Model and window.
void salesAndAccounts(const QDate& first, const QDate& last, bool retailOnly)
{
    Db& db = Db::main();
    const Params range{{QStringLiteral("sdt"), first}, {QStringLiteral("edt"), last}};
    const QString buyer = db.scalar(QStringLiteral("select buyerno from djm where djtype in ('201','401') and buyerno is not null "
                                                   "group by buyerno order by count(*) desc,buyerno limit 1")).toString();
    const QString seller = db.scalar(QStringLiteral("select sellerno from djm where djtype in ('101','402') and sellerno is not null "
                                                    "group by sellerno order by count(*) desc,sellerno limit 1")).toString();
    if (buyer.isEmpty() || seller.isEmpty()) {
        std::printf("no customers or suppliers in these books: the sales and account members are not measured\n");
        return;
    }
    auto rowsOf = [&](const char* party, const char* settle, const char* doc, const QString& code) {
        const QString p = QString::fromLatin1(party);
        return [&db, p, code, first, last, settle, doc] {
            const Params v{{QStringLiteral("c"), code}, {QStringLiteral("sdt"), first}, {QStringLiteral("edt"), last}};
            drain(db.query(QStringLiteral("select m.pid,1,m.djdate,m.djno,m.skje,m.flje from djm m where m.%1=:c and m.djtype='%2' "
                                          "and m.djdate>=:sdt and m.djdate<=:edt union all "
                                          "select m.pid,d.xh,m.djdate,m.djno,d.zhje,d.je from djm m join djd d on d.pid=m.pid "
                                          "where m.%1=:c and m.djtype='%3' and m.djdate>=:sdt and m.djdate<=:edt")
                               .arg(p, QLatin1String(settle), QLatin1String(doc)),
                           v));
        };
    };
    // the retail customer with the most retail documents, the account with the most movements
    const QString shop = db.scalar(QStringLiteral("select buyerno from djm where djtype='601' and buyerno is not null "
                                                  "group by buyerno order by count(*) desc,buyerno limit 1")).toString();
    const QString account = db.scalar(QStringLiteral("select accno from (select accno from skmx union all select accno from djmfee "
                                                     "union all select accno2 from djmfee where djtype='703' union all "
                                                     "select accno from djm where djtype in ('401','402')) a where accno is not null "
                                                     "group by accno order by count(*) desc,accno limit 1")).toString();
    struct Member {
        const char* cls;
        std::function<void()> bare;
        const char* bareName;
        QString condition, code;
        std::function<void()> rows = {}; ///< a member of a row per line or receipt: the bare read of those rows
    };
    const std::function<void()> lines = [&] {
        drain(db.query(QStringLiteral("select m.buyerno,m.djtype,sum(d.sl),sum(d.je),sum(d.zhje) from djm m join djd d on d.pid=m.pid "
                                      "where m.djdate>=:sdt and m.djdate<=:edt group by m.buyerno,m.djtype"),
                       range));
    };
    // the bare read of the margin reports: the sales and cost adjustment lines by goods
    const std::function<void()> marginLines = [&] {
        drain(db.query(QStringLiteral("select d.spno,m.buyerno,sum(d.sl),sum(d.cbje),sum(d.zhje),sum(d.je) from djm m join djd d on d.pid=m.pid "
                                      "where m.djdate>=:sdt and m.djdate<=:edt and m.djtype in ('201','502') group by d.spno,m.buyerno"),
                       range));
    };
    // the rows the margin by customer lists with its detail, read value by value: the sales and
    // cost adjustment lines by customer and goods with their names
    const std::function<void()> marginRows = [&] {
        drainValues(db.query(QStringLiteral("select m.buyerno,b.buyername,d.spno,g.spname,g.spmodal,g.spdw,g.xsprice,sum(d.sl),sum(d.cbje),"
                                            "sum(d.zhje),sum(d.je) from djm m join djd d on d.pid=m.pid join goods g on g.spno=d.spno "
                                            "join buyer b on b.buyerno=m.buyerno where m.djdate>=:sdt and m.djdate<=:edt "
                                            "and m.djtype in ('201','502') group by m.buyerno,b.buyername,d.spno,g.spname,g.spmodal,g.spdw,g.xsprice"),
                             range));
    };
    // the bare grouped queries of the retail and cash members over the rows they read: the retail
    // documents and their receipts by customer; the customer's lines and receipts by document; the
    // receipts of the range by method and account; the account's movements by type
    const std::function<void()> retailSums = [&] {
        drain(db.query(QStringLiteral("select m.buyerno,sum(m.hjje) from djm m where m.djdate>=:sdt and m.djdate<=:edt "
                                      "and m.djtype='601' group by m.buyerno"),
                       range));
        drain(db.query(QStringLiteral("select m.buyerno,sum(s.skje) from djm m join skmx s on s.pid=m.pid where m.djdate>=:sdt "
                                      "and m.djdate<=:edt and m.djtype='601' group by m.buyerno"),
                       range));
    };
    const std::function<void()> shopSums = [&] {
        const Params v{{QStringLiteral("c"), shop}, {QStringLiteral("sdt"), first}, {QStringLiteral("edt"), last}};
        drain(db.query(QStringLiteral("select m.pid,m.djdate,sum(d.sl),sum(d.sl*d.xsprice) from djm m join djd d on d.pid=m.pid "
                                      "join goods g on g.spno=d.spno where m.buyerno=:c and m.djtype='601' and m.djdate>=:sdt "
                                      "and m.djdate<=:edt group by m.pid,m.djdate"),
                       v));
        drain(db.query(QStringLiteral("select m.pid,sum(s.skje) from djm m join skmx s on s.pid=m.pid "
                                      "where m.buyerno=:c and m.djtype='601' and m.djdate>=:sdt and m.djdate<=:edt group by m.pid"),
                       v));
    };
    const Params wholeDays{{QStringLiteral("sdt"), first}, {QStringLiteral("edt"), DateText(last) + QStringLiteral(" 23:59:59")}};
    const std::function<void()> receiptSums = [&] {
        drain(db.query(QStringLiteral("select s.jstype,s.accno,m.buyerno,sum(m.hjje),sum(s.skje) from djm m join skmx s on s.pid=m.pid "
                                      "where s.skdate>=:sdt and s.skdate<=:edt and m.djtype='601' group by s.jstype,s.accno,m.buyerno"),
                       wholeDays));
    };
    const std::function<void()> accountSums = [&] {
        Params v = wholeDays;
        v.insert(QStringLiteral("a"), account);
        drain(db.query(QStringLiteral("select djtype,sum(skje) from djmfee where djdate>=:sdt and djdate<=:edt and (accno=:a or accno2=:a) "
                                      "group by djtype union all "
                                      "select djtype,sum(skje) from djm where djdate>=:sdt and djdate<=:edt and accno=:a "
                                      "and djtype in ('401','402') group by djtype union all "
                                      "select m.djtype,sum(s.skje) from skmx s join djm m on m.pid=s.pid where s.skdate>=:sdt "
                                      "and s.skdate<=:edt and s.accno=:a group by m.djtype"),
                       v));
    };
    // the rows the statement members list, read value by value without the kit: the customer's
    // lines and receipts, the receipts of the range, the account's movements
    const std::function<void()> shopRows = [&] {
        const Params v{{QStringLiteral("c"), shop}, {QStringLiteral("sdt"), first}, {QStringLiteral("edt"), last}};
        drainValues(db.query(QStringLiteral("select m.pid,d.xh,m.djdate,m.djno,m.mm,m.sh_buyer,m.fpno,d.spno,g.spname,g.spmodal,d.sl,d.xsprice "
                                            "from djm m join djd d on d.pid=m.pid join goods g on g.spno=d.spno where m.buyerno=:c "
                                            "and m.djtype='601' and m.djdate>=:sdt and m.djdate<=:edt"),
                             v));
        drainValues(db.query(QStringLiteral("select m.djdate,m.pid,s.xid,s.skdate,s.skje,j.typename from (djm m join skmx s on s.pid=m.pid) "
                                            "left join jstype j on s.jstype=j.jstype where m.buyerno=:c and m.djtype='601' "
                                            "and m.djdate>=:sdt and m.djdate<=:edt"),
                             v));
    };
    const std::function<void()> receiptRows = [&] {
        drainValues(db.query(QStringLiteral("select m.pid,s.skdate,m.djno,m.sh_buyer,m.buyerno,b.buyername,m.psn3,j.typename,a.accname,"
                                            "m.hjje,s.skje from (((djm m join skmx s on m.pid=s.pid) join buyer b on m.buyerno=b.buyerno) "
                                            "left join jstype j on s.jstype=j.jstype) left join account a on s.accno=a.accno "
                                            "where s.skdate>=:sdt and s.skdate<=:edt and m.djtype='601'"),
                             wholeDays));
    };
    const std::function<void()> accountRows = [&] {
        Params v = wholeDays;
        v.insert(QStringLiteral("a"), account);
        drainValues(db.query(QStringLiteral("select pid,djdate,djtype,djno,feeno,mm,skje,psn1,psn2 from djmfee where djdate>=:sdt "
                                            "and djdate<=:edt and (accno=:a or accno2=:a) union all "
                                            "select pid,djdate,djtype,djno,'',mm,skje,psn1,psn3 from djm where djdate>=:sdt "
                                            "and djdate<=:edt and accno=:a and djtype in ('401','402') union all "
                                            "select m.pid,m.djdate,m.djtype,m.djno,'',m.mm,s.skje,m.psn1,m.psn3 from skmx s join djm m "
                                            "on m.pid=s.pid where s.skdate>=:sdt and s.skdate<=:edt and s.accno=:a"),
                             v));
    };
    const QList<Member> members{
        {"TfrmXsBSum",
         [&] {
             drain(db.query(QStringLiteral("select b.buyername,g.spname,g.spmodal,sum(d.sl),sum(d.je),sum(d.zhje) from djm m "
                                           "join djd d on d.pid=m.pid join goods g on g.spno=d.spno join buyer b on b.buyerno=m.buyerno "
                                           "where m.djdate>=:sdt and m.djdate<=:edt and m.djtype in ('201','601') "
                                           "group by b.buyername,g.spname,g.spmodal"),
                            range));
         },
         "its own grouping", {}, {}},
        {"TfrmBuyerDz", rowsOf("buyerno", "401", "201", buyer), "read of its rows", QStringLiteral("buyer"), buyer},
        {"TfrmSellerDz", rowsOf("sellerno", "402", "101", seller), "read of its rows", QStringLiteral("seller"), seller},
        {"TfrmXsDay", lines, "lines by customer and type", {}, {}},
        {"TfrmXsPsn", lines, "lines by customer and type", {}, {}},
        {"TfrmXsBuyer", lines, "lines by customer and type", {}, {}},
        {"TfrmXsWLDay", lines, "lines by customer and type", QStringLiteral("detail"), QStringLiteral("1")},
        {"TfrmBuyerYe", lines, "lines by customer and type", {}, {}},
        {"TfrmSellerYe", lines, "lines by customer and type", {}, {}},
        {"TfrmXsTj", lines, "lines by customer and type", {}, {}},
        {"TfrmXsJsQry", lines, "lines by customer and type", {}, {}},
        {"TfrmXsHkDay", lines, "lines by customer and type", QStringLiteral("detail"), QStringLiteral("1")},
        {"TfrmCgSum", lines, "lines by customer and type", {}, {}},
        {"TfrmCgSeller", lines, "lines by customer and type", {}, {}},
        {"TfrmCbMlb", marginLines, "margin lines by goods and customer", {}, {}},
        {"TfrmBmMlb", marginLines, "margin lines by goods and customer", QStringLiteral("detail"), QStringLiteral("1")},
        {"TfrmBuyerMlb", marginLines, "margin lines by goods and customer", QStringLiteral("detail"), QStringLiteral("1"), marginRows},
        {"TfrmPsnMlb", marginLines, "margin lines by goods and customer", QStringLiteral("detail"), QStringLiteral("1")},
        {"TfrmProfit", lines, "lines by customer and type", {}, {}},
        {"TfrmLsSum", retailSums, "documents and receipts by customer", {}, {}},
        {"TfrmLsDz", shopSums, "its lines and receipts by document", QStringLiteral("buyer"), shop, shopRows},
        {"TfrmSkDay", receiptSums, "receipts by method, account, customer", {}, {}, receiptRows},
        {"TfrmAccQuery", accountSums, "its movements by type", QStringLiteral("acc"), account, accountRows},
    };
    for (const Member& k : members) {
        if (retailOnly && !QByteArrayView(k.cls).startsWith("TfrmLs") && qstrcmp(k.cls, "TfrmSkDay") && qstrcmp(k.cls, "TfrmAccQuery"))
            continue;
        ReportModel m(*FindReport(QString::fromLatin1(k.cls)));
        m.request().from = first;
        m.request().to = last;
        m.request().values.clear();
        std::unique_ptr<TfrmReport> w = openWindow(QString::fromLatin1(k.cls), first, last);
        if (!k.condition.isEmpty()) {
            m.request().values.insert(k.condition, {k.code, k.code});
            if (ReportBox* b = w->box(k.condition); b && b->check())
                b->check()->setChecked(true);
            else if (b)
                b->choose(k.code, k.code);
        }
        QList<std::function<void()>> runs{k.bare, [&] { m.run(); }, [&] { w->query(); }};
        if (k.rows)
            runs << k.rows;
        const QList<double> ms = bestOfEach(runs);
        QString what = QStringLiteral("%1 over the year (%2 rows)").arg(QLatin1String(k.cls)).arg(m.rows().rowCount());
        if (k.condition == QLatin1String("buyer") || k.condition == QLatin1String("seller") || k.condition == QLatin1String("acc"))
            what = QStringLiteral("%1 of the busiest %2 (%3 rows)").arg(QLatin1String(k.cls), k.condition).arg(m.rows().rowCount());
        std::printf("%-60s %9.2f ms   window %8.2f ms   bare %8.2f ms (%s)   ratio %5.2f\n", qPrintable(what), ms[1], ms[2], ms[0],
                    k.bareName, ms[0] > 0 ? ms[1] / ms[0] : 0.0);
        if (k.rows)
            std::printf("%-60s %9.2f ms   bare read of its rows %8.2f ms   ratio %5.2f\n", "", ms[1], ms[3], ms[3] > 0 ? ms[1] / ms[3] : 0.0);
    }
}

/// The chart of every summary that has one over the year: the member's model alone beside the model
/// that wants the month line and its chart's series (the bars, and the month line from the same pass
/// or, for a member that cannot, the member again for each month), and the picture drawn
/// from the series; then the business overview on the last day of the year, read and as its window.
void chartsAndOverview(const QDate& first, const QDate& last)
{
    for (const ReportDef& d : ReportDefs()) {
        if (!d.chart.isSet())
            continue;
        // the member alone, and as the window and --chart run it: its month line summed in the same
        // pass where the member can
        ReportModel m(d), charted(d);
        for (ReportModel* x : {&m, &charted}) {
            x->request().from = first;
            x->request().to = last;
            x->request().values.clear();
        }
        charted.setWantsMonthLine(true);
        ChartSeries series;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("chart.png"));
        const QList<double> ms = bestOfEach({[&] { m.run(); }, [&] { charted.run(); series = ChartSeriesOf(charted); },
                                             [&] { WriteChartPng(series, png, nullptr); }});
        const QString what = QStringLiteral("%1 chart of the year (%2 bars, %3 months)").arg(d.className).arg(series.bars.size()).arg(series.months.size());
        std::printf("%-60s report %8.2f ms   with chart %8.2f ms   chart adds %7.2f ms   picture %7.2f ms\n", qPrintable(what), ms[0], ms[1],
                    ms[1] - ms[0], ms[2]);
    }
    // the window shows its figures at once and its stock value when read, off its thread
    double shown = 1e18;
    const QList<double> ms = bestOfEach({[&] { ReadOverview(last, MayOpenReport); },
                                         [&] {
                                             QElapsedTimer t;
                                             t.start();
                                             TfrmOverview w(nullptr, last);
                                             shown = std::min(shown, t.nsecsElapsed() / 1e6);
                                             while (w.stockPending())
                                                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                                         }});
    std::printf("%-60s read %8.2f ms   window shown %8.2f ms   with its stock value %8.2f ms\n",
                qPrintable(QStringLiteral("business overview on %1").arg(DateText(last))), ms[0], shown, ms[1]);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString source;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--books")));
    if (at >= 0 && at + 1 < args.size())
        source = args[at + 1];
    const int make = int(args.indexOf(QStringLiteral("--make")));
    if (make >= 0 && make + 1 < args.size()) {
        makeBooks(args[make + 1]);
        return 0;
    }
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("books.mdb"));
    if (source.isEmpty()) {
        std::printf("making small books of a year ...\n");
        makeBooks(books);
    } else if (!QFile::copy(source, books)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    DbConfig c;
    c.path = books;
    Db& db = Db::main();
    db.open(c);
    LoadSystemParams();
    LoginState.OperName = QStringLiteral("chief");
    LoginState.SiteNo = QStringLiteral("001");
    RegisterReportWindows();
    bench::DateReceiptsByDocuments();

    const QDate last = TextToDate(db.scalar(QStringLiteral("select max(djdate) from djm")).toString().left(10));
    const QDate first = last.addYears(-1).addDays(1);
    Query busy = db.query(QStringLiteral("select m.ckno1,d.spno,count(*) as n from djd d join djm m on d.pid=m.pid "
                                         "group by m.ckno1,d.spno order by n desc limit 1"));
    const QString ck = busy.str(0), sp = busy.str(1);
    std::printf("books %s: %lld document lines, year %s to %s, busiest goods %s in warehouse %s (%lld lines)\n",
                qPrintable(source.isEmpty() ? QStringLiteral("(made here)") : source),
                db.scalar(QStringLiteral("select count(*) from djd")).toLongLong(), qPrintable(DateText(first)),
                qPrintable(DateText(last)), qPrintable(sp), qPrintable(ck), busy.integer(2));

    const Params range{{QStringLiteral("sdt"), first}, {QStringLiteral("edt"), last}};
    const QString grouped = QStringLiteral("select d.spno,m.djtype,sum(d.sl),sum(d.cbje),sum(d.je),sum(d.zhje) "
                                           "from djd d left join djm m on d.pid=m.pid where m.djdate>=:sdt and m.djdate<=:edt "
                                           "group by d.spno,m.djtype");
    const int only = int(args.indexOf(QStringLiteral("--only")));
    const QString part = only >= 0 && only + 1 < args.size() ? args[only + 1] : QString();
    if (part.isEmpty() || part == QLatin1String("list")) {
        // the document list of the year: the window shows the first rows at once and reads the
        // rest as they are shown (or when idle); the bare query reads every row of the statement
        DocListFilter f;
        f.from = first;
        f.to = last;
        Params p;
        const QString sql = DocListStatement(f, &p);
        DocListModel list;
        std::unique_ptr<QWidget> w(CreateRegisteredWindow(QStringLiteral("TfrmDjQry"), nullptr));
        DocListModel* shown = qobject_cast<TfrmDjQry*>(w.get())->model();
        // the log's year ends on its newest row (books made by a program are logged on the day they were made)
        const QDate logLast = TextToDate(db.scalar(QStringLiteral("select max(dt) from xlog")).toString().left(10));
        const QDate logFirst = logLast.addYears(-1).addDays(1);
        ReportModel log(*FindReport(QStringLiteral("TfrmLog")));
        log.request().from = logFirst;
        log.request().to = logLast;
        std::unique_ptr<TfrmReport> logWindow = openWindow(QStringLiteral("TfrmLog"), logFirst, logLast);
        const Params logRange{{QStringLiteral("sdt"), logFirst}, {QStringLiteral("edt"), DateText(logLast) + QStringLiteral(" 23:59:59")}};
        const QList<double> ms = bestOfEach({
            [&] { drain(db.query(sql, p)); },
            [&] { list.open(f); },
            [&] { list.open(f); list.fetchAll(); },
            [&] { shown->open(f); },
            [&] { drain(db.query(QStringLiteral("select xid,dt,opername,mm from xlog where dt between :sdt and :edt order by xid"), logRange)); },
            [&] { log.run(); },
            [&] { logWindow->query(); }});
        const QString what = QStringLiteral("TfrmDjQry over the year (%1 rows)").arg(list.rowCount());
        report(qPrintable(what + QStringLiteral(", first rows shown")), ms[1], ms[0]);
        report(qPrintable(what + QStringLiteral(", every row read")), ms[2], ms[0]);
        report(qPrintable(what + QStringLiteral(", window")), ms[3], ms[0]);
        const QString logWhat = QStringLiteral("TfrmLog over the year (%1 rows)").arg(log.rows().rowCount());
        report(qPrintable(logWhat + QStringLiteral(", model")), ms[5], ms[4]);
        report(qPrintable(logWhat + QStringLiteral(", window")), ms[6], ms[4]);
        if (part == QLatin1String("list"))
            return 0;
    }
    if (part.isEmpty() || part == QLatin1String("charts")) {
        chartsAndOverview(first, last);
        if (part == QLatin1String("charts"))
            return 0;
    }
    if (part.isEmpty() || part == QLatin1String("year")) {
        QList<std::function<void()>> runs{[&] { drain(db.query(grouped, range)); }};
        std::vector<std::unique_ptr<ReportModel>> models;
        std::vector<std::unique_ptr<TfrmReport>> windows;
        for (const char* cls : {"TfrmJxcJe", "TfrmJxcSl"}) {
            models.push_back(std::make_unique<ReportModel>(*FindReport(QString::fromLatin1(cls))));
            ReportModel* m = models.back().get();
            m->request().from = first;
            m->request().to = last;
            runs << [m] { m->run(); };
            windows.push_back(openWindow(QString::fromLatin1(cls), first, last));
            TfrmReport* w = windows.back().get();
            runs << [w] { w->query(); };
        }
        const QList<double> ms = bestOfEach(runs);
        for (size_t i = 0; i < models.size(); ++i) {
            const QString what = QStringLiteral("%1 over the year (%2 rows)").arg(models[i]->def().className).arg(models[i]->rows().rowCount());
            report(qPrintable(what + QStringLiteral(", model")), ms[qsizetype(2 * i) + 1], ms[0]);
            report(qPrintable(what + QStringLiteral(", window")), ms[qsizetype(2 * i) + 2], ms[0]);
        }
    }
    if (part == QLatin1String("year"))
        return 0;
    if (part != QLatin1String("book"))
        salesAndAccounts(first, last, part == QLatin1String("retail"));
    if (part == QLatin1String("sales") || part == QLatin1String("retail"))
        return 0;
    ReportModel book(*FindReport(QStringLiteral("TfrmBook")));
    book.request().from = first;
    book.request().to = last;
    book.request().values.insert(QStringLiteral("ck"), {ck, ck});
    book.request().values.insert(QStringLiteral("spno"), {sp, sp});
    // the ledger's own lines (the goods item leaving or entering the warehouse up to the end date),
    // grouped by type; then the bare read of those lines, since the ledger needs each of them
    const Params one{{QStringLiteral("ck"), ck}, {QStringLiteral("sp"), sp}, {QStringLiteral("last"), last}};
    const QString lines = QStringLiteral(" from djd d join djm m on d.pid=m.pid where d.spno=:sp and m.djdate<=:last and m.djtype<>'502' "
                                         "and (m.ckno1=:ck or (m.ckno2=:ck and m.djtype='301'))");
    std::unique_ptr<TfrmReport> bookWindow = openWindow(QStringLiteral("TfrmBook"), first, last);
    bookWindow->box(QStringLiteral("ck"))->choose(ck, ck);
    bookWindow->box(QStringLiteral("spno"))->choose(sp, sp);
    const QList<double> ms = bestOfEach({
        [&] { drain(db.query(QStringLiteral("select m.djtype,sum(d.sl),sum(d.je),sum(d.cbje)") + lines + QStringLiteral(" group by m.djtype"), one)); },
        [&] { drain(db.query(QStringLiteral("select m.pid,d.xh,m.ckno1,m.ckno2,m.djdate,m.djtype,m.djno,m.mm,d.sl,d.je,d.cbje") + lines, one)); },
        [&] { book.run(); },
        [&] { bookWindow->query(); }});
    const QString what = QStringLiteral("TfrmBook of the busiest goods (%1 rows)").arg(book.rows().rowCount());
    report(qPrintable(what + QStringLiteral(", model")), ms[2], ms[0]);
    report(qPrintable(what + QStringLiteral(", window")), ms[3], ms[0]);
    std::printf("%-60s read of its lines %6.2f ms   ratio %5.2f\n", "", ms[1], ms[1] > 0 ? ms[2] / ms[1] : 0.0);
    return 0;
}
