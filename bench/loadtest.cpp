// Several clerks saving sales at once, each in a process and connection of his own, on books kept
// on a PostgreSQL server (or, with --sqlite, two programs on one SQLite file). Prints documents per
// second for 1, 2, 4 and 8 clients beside the bare inserts of the same rows in one connection,
// and checks that ids and numbers stay unique, that no save was lost, and that the stock moved by
// exactly the quantities saved.
//
//   bench_load --books FILE [--docs 300] [--clients 1,2,4,8]     (server from ZOVA_TEST_PG*)
//   bench_load --books FILE --sqlite [--docs 100]                 (two programs on one file)
//   bench_load --make-books FILE                                   (small books for a trial)
//   bench_load --trial                  (two programs on one SQLite file of small books: the check ctest runs)

#include "base/loginmodel.h"
#include "common/testdb.h"
#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "data/schema.h"
#include "documents/salesdocument.h"
#include "maintenance/migrate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace zova;

namespace {

// Flushes after each line because a clerk's stdout is a pipe to the parent; without it "ready"
// would stay buffered and the parent would keep waiting for it while the clerk waits for "go".
void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Returns the argument after name, or fallback when name is absent or is the last argument; e.g.
// ["bench_load","--docs"] gives fallback.
QString arg(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// Gives the text that parse reads back and that is passed to each clerk on its command line: the
// file path for SQLite, otherwise "pg:" followed by the database name.
QString describe(const DbConfig& c)
{
    return c.engine == DbEngine::Sqlite ? c.path : QStringLiteral("pg:%1").arg(c.database);
}

DbConfig parse(const QString& text)
{
    // Text starting with "pg:" is cut to the database name and given to test::PgServer; any other
    // text is taken as a SQLite file path.
    if (text.startsWith(QLatin1String("pg:")))
        return test::PgServer(text.mid(3));
    DbConfig c;
    c.path = text;
    return c;
}

/// Small books for a trial: goods, customers, two warehouses with plenty in stock.
int makeBooks(const QString& path)
{
    Db db;
    db.create(path);
    CreateSchema(db);
    // All the inserts go in one transaction, so a failure leaves no partial books.
    Transaction tx(db);
    db.exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
    // 50 customers coded C0001 to C0050, all of buyer type 01, each with 1000000 in xyed and qcje.
    for (int b = 1; b <= 50; ++b)
        db.exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,xyed,qcje) values(:c,:n,'01',1000000,1000000)"),
                {{"c", QStringLiteral("C%1").arg(b, 4, 10, QLatin1Char('0'))}, {"n", QStringLiteral("客户%1").arg(b)}});
    // 300 goods coded "01010" plus three digits (g=7 gives 01010007), each with a bala row in both
    // warehouses holding 100000 in qcsl: 600 stock rows in all.
    for (int g = 1; g <= 300; ++g) {
        const QString spno = QStringLiteral("01010%1").arg(g, 3, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into goods(spno,spname,spdw,xsprice,inprice) values(:s,:n,'台',:p,:i)"),
                {{"s", spno}, {"n", QStringLiteral("商品%1").arg(g)}, {"p", 100 + g}, {"i", 80 + g}});
        for (const char* ck : {"01", "02"})
            db.exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values(:c,:s,100000,100000)"),
                    {{"c", QString::fromLatin1(ck)}, {"s", spno}});
    }
    tx.commit();
    // Writes the write-ahead log back into the main file and leaves the delete journal, so the
    // single .mdb file holds every row when measure copies it with QFile::copy.
    db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    db.exec(QStringLiteral("pragma journal_mode=delete"));
    say(QStringLiteral("已生成试用账套 %1").arg(path));
    return 0;
}

/// Counts what a clerk was shown: questions are answered Yes, every message is remembered.
class ClerkPrompt : public Prompt {
public:
    // The texts of every information, error and warning, in the order they were shown.
    QStringList shown;
    void information(const QString& t, const QString&) override { shown << t; }
    void error(const QString& t, const QString&) override { shown << t; }
    void warning(const QString& t, const QString&) override { shown << t; }
    // Every question is answered Yes so saves go on; input is declined and no file is chosen.
    bool question(const QString&, const QString&) override { return true; }
    bool input(const QString&, const QString&, QString*) override { return false; }
    QString chooseFile(const FileQuestion&) override { return {}; }
};

/// One clerk: saves docs sales through the document model, after the parent says "go".
int clerk(const DbConfig& config, int docs, int seed)
{
    ClerkPrompt prompt;
    // Installed before login so messages from the login and from every save are collected.
    Prompt::install(&prompt);
    Db::main().open(config);
    LoginModel login;
    // A failed login ends the clerk with 3 and no "done" line, so the parent's count of processed
    // documents falls short and checkBooks reports it.
    if (!login.lookup(QStringLiteral("001")) || !login.confirm(qEnvironmentVariable("ZOVA_PASSWORD"), false))
        return 3;
    LoadSystemParams();
    QList<QPair<QString, QString>> stock; // warehouse, goods with plenty on hand
    // Stock on hand: qcsl, grsl, fgsl, zrsl and pdsl added, then xssl, fxsl, lssl and zcsl taken
    // away, each null counted as 0.
    const QString onHand = QStringLiteral("coalesce(qcsl,0)+coalesce(grsl,0)+coalesce(fgsl,0)+coalesce(zrsl,0)+coalesce(pdsl,0)"
                                          "-coalesce(xssl,0)-coalesce(fxsl,0)-coalesce(lssl,0)-coalesce(zcsl,0)");
    // the goods most in stock (a shortage under the average method is only a warning)
    for (Query q = Db::main().query(QStringLiteral("select ckno,spno from bala where %1>0 order by %1 desc,ckno,spno limit 400").arg(onHand));
         !q.eof(); q.next())
        stock << qMakePair(q.str(0), q.str(1));
    QStringList buyers;
    for (Query q = Db::main().query(QStringLiteral("select buyerno from buyer order by buyerno limit 200")); !q.eof(); q.next())
        buyers << q.str(0);
    // Exit code 4 when the books have no goods in stock or no customers.
    if (stock.isEmpty() || buyers.isEmpty())
        return 4;
    // The seed comes from the parent (1000 plus the clerk's index), so each clerk draws a
    // different sequence that repeats from run to run.
    QRandomGenerator rng{quint32(seed)};
    // Handshake: the clerk reports ready after login and loading, then blocks until the parent
    // sends a line, so startup is left out of the timing.
    say(QStringLiteral("ready"));
    QTextStream in(stdin);
    in.readLine(); // "go"

    int saved = 0;
    int failed = 0;
    for (int i = 0; i < docs; ++i) {
        SalesDocument doc;
        doc.add();
        // The document's warehouse is that of a random stock pair; its goods are the first line.
        const auto& first = stock[rng.bounded(int(stock.size()))];
        doc.setField(QStringLiteral("buyerno"), buyers[rng.bounded(int(buyers.size()))]);
        doc.setField(QStringLiteral("ckno1"), first.first);
        // Includes the first pair's goods, so it is never empty.
        QList<QString> here; // goods of the same warehouse
        for (const auto& s : stock)
            if (s.first == first.first)
                here << s.second;
        // One to three lines; a repeated goods is skipped, so picks A, A, B give a two-line
        // document.
        const int lines = 1 + rng.bounded(3);
        QStringList used;
        for (int l = 0; l < lines; ++l) {
            const QString spno = l == 0 ? first.second : here[rng.bounded(int(here.size()))];
            if (used.contains(spno))
                continue;
            used << spno;
            const int row = l == 0 ? doc.currentLine() : doc.appendLine();
            // The goods code also stands as its name; model empty, unit 台.
            doc.chooseGoods(row, spno, spno, QString(), QStringLiteral("台"));
            doc.setLineValue(row, QStringLiteral("sl"), 1 + rng.bounded(3));
        }
        doc.postLine();
        // A failed save is counted, not retried.
        if (doc.save())
            ++saved;
        else
            ++failed;
    }
    int dbErrors = 0;
    // Counts only the messages starting with the save-failure prefix as database errors.
    for (const QString& s : prompt.shown)
        dbErrors += s.startsWith(QStringLiteral("单据保存失败("));
    // Parsed by runClerks, which accepts this line only with exactly four words.
    say(QStringLiteral("done %1 %2 %3").arg(saved).arg(failed).arg(dbErrors));
    if (!prompt.shown.isEmpty())
        say(QStringLiteral("shown %1").arg(prompt.shown.first()));
    return 0;
}

// Totals over all clerks of one run; seconds runs from the "go" to the last clerk finishing.
struct Run {
    double seconds = 0;
    int saved = 0;
    int failed = 0;
    int dbErrors = 0;
    QStringList firstMessages;
};

/// Starts n clerks on the books, lets them go at once, and waits for all.
Run runClerks(const QString& self, const DbConfig& config, int n, int docs)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        // The clerks' stderr goes straight to this process's stderr; stdout stays captured for
        // parsing.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each child gets exactly --clerk, the config text, its document count and its seed,
        // matching the five-argument test in main.
        p->start(self, {QStringLiteral("--clerk"), describe(config), QString::number(docs), QString::number(1000 + i)});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        // Also stops when the process has ended, so a clerk that dies before "ready" does not hang
        // the parent.
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        p->readLine(); // "ready"
    }
    QElapsedTimer t;
    t.start();
    // Every clerk is released only after all are ready, so they start saving together.
    for (auto& p : procs)
        p->write("go\n");
    Run r;
    for (auto& p : procs) {
        p->waitForFinished(-1);
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.value(0) == "done" && w.size() == 4) {
                r.saved += w[1].toInt();
                r.failed += w[2].toInt();
                r.dbErrors += w[3].toInt();
            } else if (w.value(0) == "shown") {
                // mid(6) drops the "shown " prefix.
                r.firstMessages << QString::fromUtf8(line.mid(6));
            }
        }
    }
    r.seconds = t.elapsed() / 1000.0;
    return r;
}

/// What the clerks left behind: unique ids and numbers, every save there, stock moved exactly.
QStringList checkBooks(Db& db, qint64 pidBefore, qint64 docsBefore, const Run& r, int expected, const QMap<QString, double>& soldBefore)
{
    QStringList problems;
    // Both duplicate checks cover the whole table, earlier documents included.
    const qint64 dupPid = db.scalar(QStringLiteral("select count(*) from (select pid from djm group by pid having count(*)>1) x")).toLongLong();
    const qint64 dupNo = db.scalar(QStringLiteral("select count(*) from (select djtype,djno from djm group by djtype,djno having count(*)>1) x")).toLongLong();
    const qint64 docs = db.scalar(QStringLiteral("select count(*) from djm")).toLongLong();
    if (dupPid)
        problems << QStringLiteral("重复的单据ID: %1").arg(dupPid);
    if (dupNo)
        problems << QStringLiteral("重复的单据编号: %1").arg(dupNo);
    if (r.saved + r.failed < expected)
        problems << QStringLiteral("有客户端没有完成: %1 张中只处理了 %2 张").arg(expected).arg(r.saved + r.failed);
    // The new row count must equal the saves the clerks reported, catching lost saves and saves
    // that wrote rows yet reported failure.
    if (docs - docsBefore != r.saved)
        problems << QStringLiteral("保存 %1 张，库中多了 %2 张").arg(r.saved).arg(docs - docsBefore);
    QMap<QString, double> moved;
    // Quantities of the documents with pids above the old maximum, keyed warehouse|goods, e.g.
    // "01|01010007".
    for (Query q = db.query(QStringLiteral("select m.ckno1,d.spno,sum(d.sl) from djm m join djd d on d.pid=m.pid "
                                           "where m.pid>:p group by m.ckno1,d.spno"),
                            {{"p", pidBefore}});
         !q.eof(); q.next())
        moved[q.str(0) + u'|' + q.str(1)] = q.num(2);
    int wrong = 0;
    // Sold now minus sold before minus moved must be within 0.001; e.g. 12 now, 5 before, 7 moved
    // gives 0.
    for (Query q = db.query(QStringLiteral("select ckno,spno,sum(coalesce(xssl,0)) from bala group by ckno,spno")); !q.eof(); q.next()) {
        const QString key = q.str(0) + u'|' + q.str(1);
        if (qAbs(q.num(2) - soldBefore.value(key) - moved.value(key)) > 0.001)
            ++wrong;
    }
    if (wrong)
        problems << QStringLiteral("库存与单据不符: %1 项").arg(wrong);
    return problems;
}

QMap<QString, double> soldNow(Db& db)
{
    QMap<QString, double> m;
    for (Query q = db.query(QStringLiteral("select ckno,spno,sum(coalesce(xssl,0)) from bala group by ckno,spno")); !q.eof(); q.next())
        m[q.str(0) + u'|' + q.str(1)] = q.num(2);
    return m;
}

/// The bare work: the same number of documents written with plain statements in one connection.
double bareInserts(Db& db, int docs)
{
    // The bare rows use pids from the old maximum plus 1,000,000 and are deleted after the timing,
    // so they do not enter the checks.
    const qint64 base = db.scalar(QStringLiteral("select coalesce(max(pid),0) from djm")).toLongLong() + 1000000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < docs; ++i) {
        // One transaction per document as a save has: a master, two lines and one stock update.
        Transaction tx(db);
        db.exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,buyerno,ckno1,hjje) values(:p,'999',:n,'2024-01-01','C0001','01',100)"),
                {{"p", base + i}, {"n", QString::number(i)}});
        for (int l = 1; l <= 2; ++l)
            db.exec(QStringLiteral("insert into djd(pid,xh,spno,sl,xsprice,je) values(:p,:x,'x',1,100,100)"), {{"p", base + i}, {"x", l}});
        // xssl is written to itself, so a stock row is touched without changing the quantities
        // checkBooks compares.
        db.exec(QStringLiteral("update bala set xssl=xssl where ckno='01' and spno=(select min(spno) from bala)"));
        tx.commit();
    }
    // Timed before the deletes, which are left out.
    const double s = t.elapsed() / 1000.0;
    db.exec(QStringLiteral("delete from djd where pid>=:p"), {{"p", base}});
    db.exec(QStringLiteral("delete from djm where pid>=:p"), {{"p", base}});
    return s;
}

int measure(const QString& self, const QString& books, bool sqlite, int docs, const QList<int>& clients)
{
    // Holds the SQLite copies of every run; removed when measure returns.
    QTemporaryDir scratch;
    int status = 0;
    for (int n : clients) {
        DbConfig config;
        if (sqlite) {
            // Each client count gets its own fresh copy, so every run starts from the same books.
            config.path = QDir(scratch.path()).filePath(QStringLiteral("books_%1.mdb").arg(n));
            QFile::copy(books, config.path);
            // The copy is made writable by its owner whatever the source file's permissions.
            QFile::setPermissions(config.path, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // For PostgreSQL each client count gets a new empty database filled from the file; a
            // copy failure ends measure with 1.
            config = test::EmptyPgDatabase();
            Db from;
            DbConfig f;
            f.path = books;
            from.open(f);
            Db to;
            to.open(config);
            const QString failure = Migration::Copy(from, to);
            if (!failure.isEmpty()) {
                say(failure);
                return 1;
            }
        }
        // The parent's own connection for the counts, the bare inserts and the checks, kept open
        // while the clerks run.
        Db db;
        db.open(config);
        const qint64 pidBefore = db.scalar(QStringLiteral("select coalesce(max(pid),0) from djm")).toLongLong();
        const qint64 docsBefore = db.scalar(QStringLiteral("select count(*) from djm")).toLongLong();
        const QMap<QString, double> before = soldNow(db);
        // The same total the clerks will attempt; 300 documents and 4 clients give 1200.
        const double bare = bareInserts(db, docs * n);
        const Run r = runClerks(self, config, n, docs);
        const QStringList problems = checkBooks(db, pidBefore, docsBefore, r, n * docs, before);
        say(QStringLiteral("%1 个客户端: %2 张/秒 (%3 张, %4 秒)  同一连接直接写入: %5 张/秒  未保存 %6  数据库错误 %7  %8")
                .arg(n)
                .arg(r.saved / r.seconds, 0, 'f', 1)
                .arg(r.saved)
                .arg(r.seconds, 0, 'f', 2)
                .arg(docs * n / bare, 0, 'f', 1)
                .arg(r.failed)
                .arg(r.dbErrors)
                .arg(problems.isEmpty() ? QStringLiteral("编号无重复，库存相符") : problems.join(QStringLiteral("；"))));
        for (const QString& m : r.firstMessages)
            say(QStringLiteral("  提示: ") + m);
        // Any problem, database error or unsaved document makes the result 1, but the remaining
        // client counts still run.
        if (!problems.isEmpty() || r.dbErrors > 0 || r.failed > 0)
            status = 1;
        if (!sqlite) {
            // Closed first, because PostgreSQL does not drop a database that still has
            // connections.
            db.close();
            Db admin;
            admin.open(test::PgServer(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("drop database if exists %1").arg(config.database));
        }
    }
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        // Child mode, as started by runClerks.
        if (args.size() == 5 && args[1] == QLatin1String("--clerk"))
            return clerk(parse(args[2]), args[3].toInt(), args[4].toInt());
        if (args.contains(QStringLiteral("--trial"))) {
            // two programs saving at once on one SQLite file of small books (run by ctest)
            QTemporaryDir dir;
            const QString books = QDir(dir.path()).filePath(QStringLiteral("trial.mdb"));
            if (makeBooks(books) != 0)
                return 1;
            // Two clerks of 60 documents each on SQLite; measure's result becomes the exit code,
            // so ctest fails on any problem found.
            return measure(app.applicationFilePath(), books, true, 60, {2});
        }
        if (args.contains(QStringLiteral("--make-books")))
            return makeBooks(arg(args, QStringLiteral("--make-books")));
        const QString books = arg(args, QStringLiteral("--books"));
        if (books.isEmpty() || !QFile::exists(books)) {
            say(QStringLiteral("用法: bench_load --books 文件 [--docs 300] [--clients 1,2,4,8] [--sqlite] | --make-books 文件"));
            return 2;
        }
        const bool sqlite = args.contains(QStringLiteral("--sqlite"));
        // PostgreSQL runs need ZOVA_TEST_PGPORT set to a non-zero port; otherwise exit 2 as for a
        // usage error.
        if (!sqlite && qEnvironmentVariableIntValue("ZOVA_TEST_PGPORT") == 0) {
            say(QStringLiteral("没有测试用的 PostgreSQL 服务器：先 source scripts/pg-test-server.sh; pg_test_server_start"));
            return 2;
        }
        QList<int> clients;
        // Client counts default to 2 for SQLite and 1,2,4,8 for PostgreSQL.
        for (const QString& c : arg(args, QStringLiteral("--clients"), sqlite ? QStringLiteral("2") : QStringLiteral("1,2,4,8")).split(u','))
            clients << c.toInt();
        // Documents per clerk default to 100 for SQLite and 300 for PostgreSQL.
        const int docs = arg(args, QStringLiteral("--docs"), sqlite ? QStringLiteral("100") : QStringLiteral("300")).toInt();
        return measure(app.applicationFilePath(), books, sqlite, docs, clients);
    } catch (const DbError& e) {
        // A database error in either parent or clerk prints its message and exits with 1.
        say(e.message());
        return 1;
    }
}
