// Checks the reports on real-sized books (not a timing): every report member answers from its
// window and from `zova-cli report` with the same figures, the stock distribution of every goods
// item equals what `zova-cli stock` says for each warehouse, the sales summary by goods equals the
// sales lines summed per goods item, the balance tables close on what `zova-cli balance buyer`
// and `balance seller` say for every customer and supplier, and the statement of every account
// ends at its balance from all its movements.
//
//   bench_report_check --books FILE [--stock-cli N] [--shots DIR]
//
// With --shots each member's window is also saved as a picture (DIR/CLASS.png) the first time it
// is queried, to look at its columns and figures.
//
// A copy of FILE is used. The windows run offscreen; what a window shows is its grid (visible
// columns, every row, the footer) written as CSV, compared with the CSV of `zova-cli report`.
// The distribution is compared for every warehouse and goods item with the stock the command
// reads (StockQty), and for N pairs (default 300; "all" for every one) by running
// `zova-cli stock` itself. Exits with 1 when anything differs.
#include "base/prompt.h"
#include "base/session.h"
#include "base/tableexport.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/stock.h"
#include "report_receipts.h"
#include "reports/frmkcfb.h"
#include "reports/reportmodel.h"
#include "reports/reportwindows.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace zova;

namespace {

void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString cliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../zova-cli"); }

struct CliRun {
    int code = -1;
    QByteArray out, err;
};

CliRun runCli(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOVA_PASSWORD"), QString());
    p.setProcessEnvironment(env);
    p.start(cliPath(), args);
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

/// One run of a report: the member, the dates and the condition boxes (name, code, shown text).
struct Case {
    QString className;
    QDate from, to;
    QList<std::tuple<QString, QString, QString>> boxes;

    QString describe() const
    {
        QString t = className;
        if (from.isValid())
            t += QStringLiteral(" %1..%2").arg(DateText(from), DateText(to));
        for (const auto& [name, code, text] : boxes)
            t += QStringLiteral(" --%1 %2").arg(name, code);
        return t;
    }
};

/// The first line where two CSV texts differ, or empty when equal.
QString firstDifference(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> x = a.split('\n');
    const QList<QByteArray> y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return QStringLiteral("第 %1 行\n  窗口: %2\n  命令: %3").arg(i + 1).arg(QString::fromUtf8(x.value(i)), QString::fromUtf8(y.value(i)));
    return {};
}

int rowsOf(const QByteArray& csv) { return int(csv.count('\n')) - 1; }

/// Where the pictures of the windows go (empty: none), and the members already taken.
QString shotsDir;
QSet<QString> shot;

/// Runs a case in its window and through zova-cli; says what differs. True when equal.
bool compareCase(const Case& c, const QString& books)
{
    std::unique_ptr<QWidget> page(CreateRegisteredWindow(c.className, nullptr));
    auto* w = qobject_cast<TfrmReport*>(page.get());
    if (!w) {
        say(QStringLiteral("%1: 窗口无法创建").arg(c.className));
        return false;
    }
    QStringList args{QStringLiteral("report"), c.className, QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("001")};
    if (c.from.isValid()) {
        w->startDate()->setDate(c.from);
        w->endDate()->setDate(c.to);
        args << QStringLiteral("--from") << DateText(c.from) << QStringLiteral("--to") << DateText(c.to);
    }
    for (const auto& [name, code, text] : c.boxes) {
        ReportBox* box = w->box(name);
        if (box->check()) {
            // a check box: "1" checks it, anything else clears it
            const bool on = code == QLatin1String("1");
            box->check()->setChecked(on);
            if (on || box->def().checked)
                args << (on ? QStringLiteral("--") : QStringLiteral("--no-")) + name;
            continue;
        }
        if (box->def().kind == reports::CondKind::Text)
            box->choose({}, text);
        else
            box->choose(code, text);
        args << QStringLiteral("--") + name << (box->def().kind == reports::CondKind::Text ? text : code);
    }
    if (!w->query()) {
        say(QStringLiteral("%1: 窗口查询失败").arg(c.describe()));
        return false;
    }
    const QByteArray shown = TableToCsv(TableOfGrid(w->grid()));
    if (!shotsDir.isEmpty() && !shot.contains(c.className)) {
        shot.insert(c.className);
        w->resize(1360, 760);
        w->grab().save(QDir(shotsDir).filePath(c.className + QStringLiteral(".png")));
    }
    const CliRun r = runCli(args);
    if (r.code != 0) {
        say(QStringLiteral("%1: zova-cli 退出码 %2: %3").arg(c.describe()).arg(r.code).arg(QString::fromUtf8(r.err)));
        return false;
    }
    const QString diff = firstDifference(shown, r.out);
    say(QStringLiteral("%1 %2: %3 行").arg(diff.isEmpty() ? QStringLiteral("相同") : QStringLiteral("不同"), c.describe()).arg(rowsOf(shown)));
    if (!diff.isEmpty())
        say(diff);
    return diff.isEmpty();
}

/// The distribution of every goods item (the right-hand grid as the window shows it for each
/// row of the left one) against the stock of each warehouse and goods item.
bool compareDistribution(const QString& books, int cliPairs)
{
    TfrmKcfb w;
    if (!w.query())
        return false;
    const QAbstractItemModel* goods = w.grid()->model();
    const auto* ckGrid = w.findChild<DataGrid*>(QStringLiteral("gridCk"));
    // every balance pair: what the distribution shows must be the stock of that pair, and a pair
    // with stock must be shown
    QHash<QPair<QString, QString>, double> shown;
    int mismatches = 0;
    for (int r = 0; r < goods->rowCount(); ++r) {
        w.grid()->setCurrentIndex(goods->index(r, 0));
        const QString sp = goods->index(r, 0).data(Qt::EditRole).toString();
        const QAbstractItemModel* ck = ckGrid->model();
        double total = 0;
        for (int k = 0; k < ck->rowCount(); ++k) {
            const double q = ck->index(k, 2).data(Qt::EditRole).toDouble();
            shown.insert({ck->index(k, 0).data(Qt::EditRole).toString(), sp}, q);
            total += q;
        }
        const double listed = goods->index(r, 4).data(Qt::EditRole).toDouble();
        if (std::abs(total - listed) > 1e-6) {
            say(QStringLiteral("商品 %1: 当前库存 %2，各仓库合计 %3").arg(sp).arg(listed).arg(total));
            ++mismatches;
        }
    }
    QList<QPair<QString, QString>> pairs;
    for (Query q = Db::main().query(QStringLiteral("select s.ckno,g.spno from store s,goods g order by g.spno,s.ckno")); !q.eof(); q.next())
        pairs.append({q.str(0), q.str(1)});
    for (const auto& p : pairs) {
        const double stock = StockQty(p.first, p.second);
        const double inGrid = shown.value(p, 0.0);
        if (std::abs(stock - inGrid) > 1e-6) {
            if (++mismatches <= 20)
                say(QStringLiteral("仓库 %1 商品 %2: 分布表 %3，库存 %4").arg(p.first, p.second).arg(inGrid).arg(stock));
        }
    }
    say(QStringLiteral("分布表: %1 个商品，%2 个仓库与商品的组合与库存%3").arg(goods->rowCount()).arg(pairs.size())
            .arg(mismatches ? QStringLiteral("有 %1 处不同").arg(mismatches) : QStringLiteral("相同")));

    // zova-cli stock itself, for a sample (or all) of the pairs
    QRandomGenerator rnd(15);
    QList<QPair<QString, QString>> asked = pairs;
    if (cliPairs >= 0 && cliPairs < asked.size()) {
        std::shuffle(asked.begin(), asked.end(), rnd);
        asked = asked.mid(0, cliPairs);
    }
    int cliDiffers = 0;
    for (const auto& p : asked) {
        const CliRun r = runCli({QStringLiteral("stock"), p.first, p.second, QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("001")});
        const double stock = r.out.trimmed().toDouble();
        if (r.code != 0 || std::abs(stock - shown.value(p, 0.0)) > 1e-6) {
            if (++cliDiffers <= 20)
                say(QStringLiteral("仓库 %1 商品 %2: 分布表 %3，zova-cli stock %4 %5").arg(p.first, p.second).arg(shown.value(p, 0.0))
                        .arg(QString::fromUtf8(r.out.trimmed()), QString::fromUtf8(r.err.trimmed())));
        }
    }
    say(QStringLiteral("zova-cli stock: %1 个组合%2").arg(asked.size())
            .arg(cliDiffers ? QStringLiteral("有 %1 处不同").arg(cliDiffers) : QStringLiteral("与分布表相同")));
    return mismatches == 0 && cliDiffers == 0;
}

/// The sales summary by goods over the range against the sales and retail lines summed per goods
/// item in one plain statement.
bool compareSalesByGoods(const QDate& from, const QDate& to)
{
    reports::ReportModel m(*reports::FindReport(QStringLiteral("TfrmXsDay")));
    m.request().from = from;
    m.request().to = to;
    m.run();
    QHash<QString, std::array<double, 3>> lines;
    for (Query q = Db::main().query(QStringLiteral("select d.spno,sum(d.sl),sum(d.je),sum(d.zhje) from djm m join djd d on d.pid=m.pid "
                                                   "join goods g on g.spno=d.spno where m.djtype in ('201','601') "
                                                   "and m.djdate>=:sdt and m.djdate<=:edt group by d.spno"),
                                    {{QStringLiteral("sdt"), from}, {QStringLiteral("edt"), to}});
         !q.eof(); q.next())
        lines.insert(q.str(0), {q.num(1), q.num(2), q.num(3)});
    int differs = 0;
    for (int r = 0; r < m.rows().rowCount(); ++r) {
        const QString sp = m.rows().str(r, QStringLiteral("spno"));
        const std::array<double, 3> l = lines.take(sp);
        const double sl = m.rows().num(r, QStringLiteral("sl")), je = m.rows().num(r, QStringLiteral("je")),
                     zhje = m.rows().num(r, QStringLiteral("zhje"));
        if (std::abs(sl - l[0]) > 1e-6 || std::abs(je - RoundAmount(l[1], 2)) > 0.005 || std::abs(zhje - RoundAmount(l[2], 2)) > 0.005) {
            if (++differs <= 20)
                say(QStringLiteral("商品 %1: 汇总表 %2 %3 %4，销售明细 %5 %6 %7").arg(sp).arg(sl).arg(je).arg(zhje).arg(l[0]).arg(l[1]).arg(l[2]));
        }
    }
    differs += int(lines.size());
    say(QStringLiteral("商品销售汇总表 %1..%2: %3 个商品与销售明细%4").arg(DateText(from), DateText(to)).arg(m.rows().rowCount())
            .arg(differs ? QStringLiteral("有 %1 处不同").arg(differs) : QStringLiteral("相同")));
    return differs == 0;
}

/// The balance table of customers (suppliers) up to the last document against `zova-cli balance
/// buyer` (`seller`) for every one of them.
bool compareBalances(const QString& books, bool buyer, const QDate& from, const QDate& to)
{
    const QString cls = buyer ? QStringLiteral("TfrmBuyerYe") : QStringLiteral("TfrmSellerYe");
    reports::ReportModel m(*reports::FindReport(cls));
    m.request().from = from;
    m.request().to = to;
    m.run();
    int differs = 0;
    for (int r = 0; r < m.rows().rowCount(); ++r) {
        const QString code = m.rows().str(r, QStringLiteral("xno"));
        const CliRun c = runCli({QStringLiteral("balance"), buyer ? QStringLiteral("buyer") : QStringLiteral("seller"), code,
                                 QStringLiteral("--db"), books, QStringLiteral("--operator"), QStringLiteral("001")});
        const QList<QByteArray> said = c.out.trimmed().split(' ');
        const double qmje = m.rows().num(r, QStringLiteral("qmje")), qmfl = m.rows().num(r, QStringLiteral("qmfl"));
        if (c.code != 0 || said.size() != 2 || std::abs(said[0].toDouble() - qmje) > 0.005 || std::abs(said[1].toDouble() - qmfl) > 0.005) {
            if (++differs <= 20)
                say(QStringLiteral("%1 %2: 余额表 %3 %4，zova-cli balance %5 %6").arg(cls, code).arg(qmje).arg(qmfl)
                        .arg(QString::fromUtf8(c.out.trimmed()), QString::fromUtf8(c.err.trimmed())));
        }
    }
    say(QStringLiteral("%1 %2..%3: %4 个与 zova-cli balance %5").arg(cls, DateText(from), DateText(to)).arg(m.rows().rowCount())
            .arg(differs ? QStringLiteral("有 %1 处不同").arg(differs) : QStringLiteral("相同")));
    return differs == 0;
}

/// The statement of every account from the start date to the last movement against the account's
/// balance from its opening and all its movements, summed table by table.
bool compareAccounts(const QDate& from)
{
    reports::ReportModel m(*reports::FindReport(QStringLiteral("TfrmAccQuery")));
    Db& db = Db::main();
    const QDate to = TextToDate(db.scalar(QStringLiteral("select max(d) from (select max(djdate) as d from djm union all "
                                                         "select max(djdate) from djmfee union all select max(substr(skdate,1,10)) from skmx) a"))
                                    .toString()
                                    .left(10));
    int differs = 0, accounts = 0;
    for (Query a = db.query(QStringLiteral("select accno,accname from account order by accno")); !a.eof(); a.next(), ++accounts) {
        const QString accno = a.str(0);
        m.request().from = from;
        m.request().to = to;
        m.request().values.insert(QStringLiteral("acc"), {accno, a.str(1)});
        m.run();
        const double ye = m.rows().num(m.rows().rowCount() - 1, QStringLiteral("ye"));
        const double balance =
            db.scalar(QStringLiteral("select sum(je) from (select coalesce(qcje,0) as je from account where accno=:a union all "
                                     "select case when djtype='701' then skje else -skje end from djmfee where accno=:a union all "
                                     "select skje from djmfee where djtype='703' and accno2=:a union all "
                                     "select skje from skmx where accno=:a union all "
                                     "select case when djtype='401' then skje else -skje end from djm where djtype in ('401','402') and accno=:a) b"),
                      {{QStringLiteral("a"), accno}})
                .toDouble();
        if (std::abs(ye - RoundAmount(balance, 2)) > 0.005 && ++differs <= 20)
            say(QStringLiteral("帐户 %1: 帐户查询 %2，收支合计 %3").arg(accno).arg(ye, 0, 'f', 2).arg(balance, 0, 'f', 2));
    }
    say(QStringLiteral("帐户查询 %1..%2: %3 个帐户的余额与收支%4").arg(DateText(from), DateText(to)).arg(accounts)
            .arg(differs ? QStringLiteral("有 %1 处不同").arg(differs) : QStringLiteral("相同")));
    return differs == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--books"));
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: bench_report_check --books FILE [--stock-cli N|all]\n");
        return 2;
    }
    int cliPairs = 300;
    const qsizetype sc = args.indexOf(QStringLiteral("--stock-cli"));
    if (sc >= 0 && sc + 1 < args.size())
        cliPairs = args[sc + 1] == QLatin1String("all") ? -1 : args[sc + 1].toInt();
    const qsizetype sh = args.indexOf(QStringLiteral("--shots"));
    if (sh >= 0 && sh + 1 < args.size()) {
        shotsDir = args[sh + 1];
        QDir().mkpath(shotsDir);
    }

    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("books.mdb"));
    if (!QFile::copy(args[at + 1], books)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(args[at + 1]));
        return 1;
    }
    StderrPrompt prompt;
    Prompt::install(&prompt);
    DbConfig c;
    c.path = books;
    Db& db = Db::main();
    db.open(c);
    LoadSystemParams();
    LoginState.OperCode = QStringLiteral("001");
    LoginState.OperName = QStringLiteral("chief");
    LoginState.SiteNo = QStringLiteral("001");
    RegisterReportWindows();
    bench::DateReceiptsByDocuments();

    const QDate last = TextToDate(db.scalar(QStringLiteral("select max(djdate) from djm")).toString().left(10));
    const QDate first = last.addYears(-1).addDays(1);
    const QDate midFrom(last.year(), 7, 1), midTo(last.year(), 9, 30);
    auto nameOf = [&](const char* sql, const QString& code) {
        return db.scalar(QString::fromLatin1(sql), {{QStringLiteral("c"), code}}).toString();
    };
    const QString brand = db.scalar(QStringLiteral("select g.brandno from goods g join djd d on d.spno=g.spno "
                                                   "group by g.brandno order by count(*) desc limit 1")).toString();
    const QString brandName = nameOf("select brandname from brand where brandno=:c", brand);
    const QString ck1 = QStringLiteral("01"), ck2 = QStringLiteral("02");
    const QString cks = ck1 + u',' + ck2;
    const QString ckNames = nameOf("select ckname from store where ckno=:c", ck1) + u',' + nameOf("select ckname from store where ckno=:c", ck2);

    QList<Case> cases;
    cases << Case{QStringLiteral("TfrmKcfb"), {}, {}, {}}
          << Case{QStringLiteral("TfrmKcfb"), {}, {}, {{QStringLiteral("brand"), brand, brandName}}}
          << Case{QStringLiteral("TfrmBrandKcfb"), {}, {}, {}};
    for (const char* cls : {"TfrmJxcSl", "TfrmJxcJe"}) {
        const QString name = QString::fromLatin1(cls);
        cases << Case{name, first, last, {}} << Case{name, midFrom, midTo, {}}
              << Case{name, midFrom, midTo, {{QStringLiteral("brand"), brand, brandName}, {QStringLiteral("ck"), cks, ckNames}}};
    }
    // the purchase summaries over the year and a quarter, by goods also for the busiest supplier
    // and one warehouse
    const QString seller = db.scalar(QStringLiteral("select sellerno from djm where djtype='101' group by sellerno "
                                                    "order by count(*) desc,sellerno limit 1")).toString();
    const QString sellerName = nameOf("select sellername from seller where sellerno=:c", seller);
    for (const char* cls : {"TfrmCgSum", "TfrmCgSeller"}) {
        const QString name = QString::fromLatin1(cls);
        cases << Case{name, first, last, {}} << Case{name, midFrom, midTo, {}};
    }
    cases << Case{QStringLiteral("TfrmCgSum"), first, last,
                  {{QStringLiteral("seller"), seller, sellerName},
                   {QStringLiteral("ck"), ck1, nameOf("select ckname from store where ckno=:c", ck1)}}};
    // the sales and account members over the year and a quarter; the statements, the sales by
    // goods and by customer and goods, and the settlement list also for the busiest customer and
    // supplier; the check boxes both ways
    const QString buyer = db.scalar(QStringLiteral("select buyerno from djm where djtype in ('201','401') and buyerno is not null "
                                                   "group by buyerno order by count(*) desc,buyerno limit 1")).toString();
    const QString buyerName = nameOf("select buyername from buyer where buyerno=:c", buyer);
    const auto customer = std::make_tuple(QStringLiteral("buyer"), buyer, buyerName);
    const auto detail = std::make_tuple(QStringLiteral("detail"), QStringLiteral("1"), QString());
    const auto noDetail = std::make_tuple(QStringLiteral("detail"), QStringLiteral("0"), QString());
    for (const char* cls : {"TfrmXsDay", "TfrmXsPsn", "TfrmXsBuyer", "TfrmXsBSum", "TfrmBuyerYe", "TfrmSellerYe", "TfrmXsTj", "TfrmXsJsQry"}) {
        const QString name = QString::fromLatin1(cls);
        cases << Case{name, first, last, {}} << Case{name, midFrom, midTo, {}};
    }
    for (const char* cls : {"TfrmCbMlb", "TfrmProfit"}) {
        const QString name = QString::fromLatin1(cls);
        cases << Case{name, first, last, {}} << Case{name, midFrom, midTo, {}};
    }
    for (const char* cls : {"TfrmXsWLDay", "TfrmXsHkDay", "TfrmBmMlb", "TfrmBuyerMlb", "TfrmPsnMlb"}) {
        const QString name = QString::fromLatin1(cls);
        cases << Case{name, first, last, {detail}} << Case{name, midFrom, midTo, {noDetail}};
    }
    for (const char* cls : {"TfrmXsDay", "TfrmXsBSum", "TfrmXsJsQry"})
        cases << Case{QString::fromLatin1(cls), first, last, {customer}};
    for (const auto& [from, to] : {qMakePair(first, last), qMakePair(midFrom, midTo)}) {
        cases << Case{QStringLiteral("TfrmBuyerDz"), from, to, {customer}}
              << Case{QStringLiteral("TfrmSellerDz"), from, to, {{QStringLiteral("seller"), seller, sellerName}}};
    }
    // the retail and cash members over the year and a quarter: the summary also for one warehouse,
    // the statement of the busiest retail customer, the receipts also of one settlement method, the
    // statement of every account
    const QString shop = db.scalar(QStringLiteral("select buyerno from djm where djtype='601' and buyerno is not null "
                                                  "group by buyerno order by count(*) desc,buyerno limit 1")).toString();
    const QString shopName = nameOf("select buyername from buyer where buyerno=:c", shop);
    const QString jstype = db.scalar(QStringLiteral("select jstype from skmx group by jstype order by count(*) desc,jstype limit 1")).toString();
    QList<QPair<QString, QString>> accounts;
    for (Query q = db.query(QStringLiteral("select accno,accname from account order by accno")); !q.eof(); q.next())
        accounts.append({q.str(0), q.str(1)});
    for (const auto& [from, to] : {qMakePair(first, last), qMakePair(midFrom, midTo)}) {
        cases << Case{QStringLiteral("TfrmLsSum"), from, to, {}} << Case{QStringLiteral("TfrmSkDay"), from, to, {}}
              << Case{QStringLiteral("TfrmLsDz"), from, to, {{QStringLiteral("buyer"), shop, shopName}}};
        for (const auto& [accno, accname] : accounts)
            cases << Case{QStringLiteral("TfrmAccQuery"), from, to, {{QStringLiteral("acc"), accno, accname}}};
    }
    cases << Case{QStringLiteral("TfrmLsSum"), first, last, {{QStringLiteral("ck"), ck1, nameOf("select ckname from store where ckno=:c", ck1)}}}
          << Case{QStringLiteral("TfrmSkDay"), first, last,
                  {{QStringLiteral("jstype"), jstype, nameOf("select typename from jstype where jstype=:c", jstype)}}};
    // the ledgers of the busiest goods items, of one receiving transfers, over the year and a quarter
    QList<QPair<QString, QString>> ledgers;
    for (Query q = db.query(QStringLiteral("select m.ckno1,d.spno,count(*) as n from djd d join djm m on d.pid=m.pid "
                                           "where m.ckno1<>'' group by m.ckno1,d.spno order by n desc,m.ckno1,d.spno limit 3"));
         !q.eof(); q.next())
        ledgers.append({q.str(0), q.str(1)});
    for (Query q = db.query(QStringLiteral("select m.ckno2,d.spno from djd d join djm m on d.pid=m.pid where m.djtype='301' "
                                           "group by m.ckno2,d.spno order by count(*) desc,m.ckno2,d.spno limit 1"));
         !q.eof(); q.next())
        ledgers.append({q.str(0), q.str(1)});
    for (const auto& [ck, sp] : ledgers) {
        const QString spText = nameOf("select spname from goods where spno=:c", sp);
        const QString ckText = nameOf("select ckname from store where ckno=:c", ck);
        for (const auto& [from, to] : {qMakePair(first, last), qMakePair(midFrom, midTo)})
            cases << Case{QStringLiteral("TfrmBook"), from, to, {{QStringLiteral("ck"), ck, ckText}, {QStringLiteral("spno"), sp, spText}}};
    }

    int failed = 0;
    for (const Case& k : cases)
        failed += compareCase(k, books) ? 0 : 1;
    failed += compareDistribution(books, cliPairs) ? 0 : 1;
    failed += compareSalesByGoods(first, last) ? 0 : 1;
    failed += compareBalances(books, true, first, last) ? 0 : 1;
    failed += compareBalances(books, false, first, last) ? 0 : 1;
    failed += compareAccounts(first) ? 0 : 1;
    say(failed ? QStringLiteral("有 %1 项不同").arg(failed) : QStringLiteral("全部相同"));
    return failed ? 1 : 0;
}
