// Saving documents, measured beside the bare work underneath, in one run on the same books:
//   bench_docsave [--books FILE] [--rounds N] [--only save]
// - the save of a 90-line sales document, against the bare inserts of its master and lines and
//   the 90 stock updates in one transaction;
// - opening it in the sales window, against reading its master and lines;
// - `doc import` of 1,000 documents, against the bare inserts of their rows and stock updates.
// Without --books the books are made by the generator at scale 0.05 in a scratch folder; with
// it, a copy of FILE is used (the original stays as it is).
#include "base/loginmodel.h"
#include "base/prompt.h"
#include "base/session.h"
#include "data/books.h"
#include "data/db.h"
#include "data/schema.h"
#include "documents/docimport.h"
#include "documents/frmdjxs.h"
#include "documents/salesdocument.h"
#include "shopbooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace zova;

namespace {

void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

/// The median of rounds runs of f, in milliseconds; setup runs before each, unmeasured.
double median(int rounds, const std::function<void()>& setup, const std::function<void()>& f)
{
    QList<double> ms;
    for (int i = 0; i < rounds; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void compare(const QString& what, double ms, const QString& bareWhat, double bare)
{
    say(QStringLiteral("%1: %2 ms   %3: %4 ms   比值 %5")
            .arg(what)
            .arg(ms, 0, 'f', 2)
            .arg(bareWhat)
            .arg(bare, 0, 'f', 2)
            .arg(bare > 0 ? ms / bare : 0, 0, 'f', 2));
}

struct Goods {
    QString spno;
    QString ckno;
};

/// 90 goods lines of warehouse 01 with stock, and a customer.
QList<Goods> saleGoods(QString* buyer)
{
    QList<Goods> goods;
    for (Query q = Db::main().query(QStringLiteral("select ckno,spno from bala where ckno='01' order by spno")); !q.eof() && goods.size() < 90; q.next())
        goods << Goods{q.str(1), q.str(0)};
    while (!goods.isEmpty() && goods.size() < 90)
        goods << goods[goods.size() % 10];
    *buyer = Db::main().query(QStringLiteral("select buyerno from buyer where buyertype='01' order by buyerno limit 1")).str(0);
    return goods;
}

/// A 90-line sale entered line by line as the window does; not yet saved.
void enterSale(SalesDocument& doc, const QList<Goods>& goods, const QString& buyer)
{
    doc.add();
    doc.setField(QStringLiteral("djdate"), QStringLiteral("2025-12-31"));
    doc.setField(QStringLiteral("buyerno"), buyer);
    doc.setField(QStringLiteral("ckno1"), QStringLiteral("01"));
    for (int i = 0; i < goods.size(); ++i) {
        const int row = i == 0 ? doc.currentLine() : doc.appendLine();
        Query g = Db::main().query(QStringLiteral("select spname,spmodal,spdw from goods where spno=:s"), {{QStringLiteral("s"), goods[i].spno}});
        doc.chooseGoods(row, goods[i].spno, g.str(0), g.str(1), g.str(2));
        doc.setLineValue(row, QStringLiteral("sl"), 1.0);
        doc.setLineValue(row, QStringLiteral("zkd"), 5.0);
        doc.setLineValue(row, QStringLiteral("tax"), 13.0);
    }
    doc.postLine();
}

/// The rows a save wrote: its master, its lines and its log lines, with every column.
struct SavedRows {
    QStringList masterColumns;
    QVariantList master;
    QStringList lineColumns;
    QList<QVariantList> lines;
    QStringList logs;
};

SavedRows readSaved(qint64 pid, qint64 firstLog)
{
    SavedRows s;
    RowSet m;
    m.load(Db::main(), QStringLiteral("select * from djm where pid=:p"), {{QStringLiteral("p"), pid}});
    RowSet d;
    d.load(Db::main(), QStringLiteral("select * from djd where pid=:p order by xh"), {{QStringLiteral("p"), pid}});
    s.masterColumns = m.columns();
    for (const QString& c : s.masterColumns)
        s.master << m.value(0, c);
    s.lineColumns = d.columns();
    for (int r = 0; r < d.rowCount(); ++r) {
        QVariantList row;
        for (const QString& c : s.lineColumns)
            row << d.value(r, c);
        s.lines << row;
    }
    for (Query q = Db::main().query(QStringLiteral("select mm from xlog where xid>=:x order by xid"), {{QStringLiteral("x"), firstLog}}); !q.eof(); q.next())
        s.logs << q.str(0);
    return s;
}

/// An insert of every column of a table's row, its values bound by name.
struct RowInsert {
    QString text;
    QStringList names;
    RowInsert(const QString& table, const QStringList& columns)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            names << QStringLiteral("v%1").arg(i);
            marks << u':' + names.last();
        }
        text = QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(u','), marks.join(u','));
    }
    void run(const QVariantList& values, Params* p) const
    {
        for (int i = 0; i < names.size(); ++i)
            (*p)[names[i]] = values[i];
        Db::main().exec(text, *p);
    }
};

/// The bare work of a save: the same rows the save wrote (master, lines, log lines, every column)
/// under a new id, and the stock update of each line, in one transaction.
void bareSave(const SavedRows& rows, const QList<Goods>& goods, qint64 pid)
{
    static const RowInsert masterInsert(QStringLiteral("djm"), rows.masterColumns);
    static const RowInsert lineInsert(QStringLiteral("djd"), rows.lineColumns);
    Transaction tx(Db::main());
    const int pidColumn = int(rows.masterColumns.indexOf(QStringLiteral("pid")));
    const int linePid = int(rows.lineColumns.indexOf(QStringLiteral("pid")));
    QVariantList master = rows.master;
    master[pidColumn] = pid;
    Params p;
    masterInsert.run(master, &p);
    Params lp;
    Params stock{{QStringLiteral("q"), 1.0}};
    for (int i = 0; i < rows.lines.size(); ++i) {
        QVariantList line = rows.lines[i];
        line[linePid] = pid;
        lineInsert.run(line, &lp);
        stock[QStringLiteral("c")] = goods[i].ckno;
        stock[QStringLiteral("s")] = goods[i].spno;
        Db::main().exec(QStringLiteral("update bala set xssl=coalesce(xssl,0)+:q where ckno=:c and spno=:s"), stock);
    }
    Params log{{QStringLiteral("dt"), QDateTime::currentDateTime()}, {QStringLiteral("o"), QStringLiteral("chief")}};
    for (const QString& text : rows.logs) {
        log[QStringLiteral("mm")] = text;
        Db::main().exec(QStringLiteral("insert into xlog(dt,opername,mm) values(:dt,:o,:mm)"), log);
    }
    tx.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString source;
    int rounds = 15;
    bool saveOnly = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--books"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--only"))
            saveOnly = args[i + 1] == QLatin1String("save");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devari.mdb"));
    StderrPrompt prompt(true);
    PromptScope scope(&prompt);
    // the documents' warnings are kept, not printed; a question is answered Yes as with --yes
    struct QuietYes : ScriptedPrompt {
        bool question(const QString&, const QString&) override { return true; }
    } quiet;
    try {
        if (!source.isEmpty()) {
            if (!QFile::copy(source, path)) {
                say(QStringLiteral("无法复制 ") + source);
                return 1;
            }
        } else if (const QString failure = CreateSqliteBooks(path); !failure.isEmpty()) {
            say(failure);
            return 1;
        }
        DbConfig c;
        c.path = path;
        Db::main().open(c);
        UpgradeSchema(Db::main()); // books of an earlier version, as the program opens them
        LoginModel login;
        if (!login.lookup(QStringLiteral("001")) || !login.confirm(QString(), false) || !LoadSystemParams())
            return 1;
        if (source.isEmpty()) {
            bench::ShopReport report;
            QString error;
            QElapsedTimer t;
            t.start();
            if (!bench::MakeShopBooks(bench::ShopSize::Scaled(0.05), 1, &report, &error)) {
                say(error);
                return 1;
            }
            say(QStringLiteral("账套：%1 张单据，%2 行明细（生成 %3 秒）").arg(report.documents).arg(report.lines).arg(t.elapsed() / 1000.0, 0, 'f', 1));
        }
        PromptScope silent(&quiet);

        QString buyer;
        const QList<Goods> goods = saleGoods(&buyer);
        if (goods.size() < 90) {
            say(QStringLiteral("一号仓库没有商品"));
            return 1;
        }
        // the save alone, the 90 lines entered before the clock starts
        SalesDocument doc;
        qint64 saved = 0;
        const qint64 firstLog = Db::main().query(QStringLiteral("select coalesce(max(xid),0)+1 from xlog")).integer(0);
        const double save = median(rounds, [&] { enterSale(doc, goods, buyer); }, [&] {
            if (!doc.save())
                throw DbError(QStringLiteral("保存失败: ") + quiet.last());
            saved = doc.pid();
        });
        const double enter = median(rounds, {}, [&] {
            SalesDocument d;
            enterSale(d, goods, buyer);
        });
        // the rows of the last save: its lines and the log lines of that save only
        SavedRows rows = readSaved(saved, firstLog);
        rows.logs = rows.logs.mid(rows.logs.size() - (rows.lines.size() + 1));
        qint64 barePid = Db::main().query(QStringLiteral("select max(pid) from djm")).integer(0) + 1000;
        const double bare = median(rounds, {}, [&] { bareSave(rows, goods, barePid++); });
        compare(QStringLiteral("保存90行销售单"), save,
                QStringLiteral("裸写入同样的行(主表、%1行明细、%2条日志，每列)和%1次库存更新").arg(rows.lines.size()).arg(rows.logs.size()), bare);
        say(QStringLiteral("录入90行(保存前): %1 ms").arg(enter, 0, 'f', 2));
        if (saveOnly)
            return 0;

        // opening the saved document in the sales window
        TfrmDjXs window(QStringLiteral("销售单"));
        const double open = median(rounds, {}, [&] { window.openDocument(saved); });
        const double read = median(rounds, {}, [&] {
            RowSet m;
            RowSet d;
            m.load(Db::main(), QStringLiteral("select * from djm where pid=:p"), {{QStringLiteral("p"), saved}});
            d.load(Db::main(), QStringLiteral("select * from djd where pid=:p order by xh"), {{QStringLiteral("p"), saved}});
        });
        compare(QStringLiteral("在销售单窗口打开90行单据"), open, QStringLiteral("裸读取(主表和明细)"), read);

        // doc import of 1,000 documents: the goods documents of the books shown and entered again
        QJsonArray docs;
        for (Query q = Db::main().query(QStringLiteral("select pid from djm where djtype in ('101','201','601','301') order by pid limit 1000")); !q.eof(); q.next())
            docs << ShowDocument(q.integer(0));
        QElapsedTimer t;
        t.start();
        int done = 0;
        for (const QJsonValue& d : docs)
            done += ImportDocument(d.toObject()).saved ? 1 : 0;
        const double imported = t.nsecsElapsed() / 1e6;
        // the bare rows of the same documents: a master, its lines and a stock update per line
        t.restart();
        {
            qint64 pid = Db::main().query(QStringLiteral("select max(pid) from djm")).integer(0) + 1000;
            for (const QJsonValue& d : docs) {
                const QJsonObject o = d.toObject();
                Transaction tx(Db::main());
                Db::main().exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,ckno1) values(:p,:t,:n,:d,:c)"),
                          {{QStringLiteral("p"), pid}, {QStringLiteral("t"), o.value(QStringLiteral("djtype")).toString()},
                           {QStringLiteral("n"), QString::number(pid)}, {QStringLiteral("d"), o.value(QStringLiteral("djdate")).toString()},
                           {QStringLiteral("c"), o.value(QStringLiteral("ckno1")).toString()}});
                int xh = 0;
                for (const QJsonValue& l : o.value(QStringLiteral("lines")).toArray()) {
                    const QJsonObject line = l.toObject();
                    Db::main().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(:p,:x,:s,:q)"),
                              {{QStringLiteral("p"), pid}, {QStringLiteral("x"), ++xh}, {QStringLiteral("s"), line.value(QStringLiteral("spno")).toString()},
                               {QStringLiteral("q"), line.value(QStringLiteral("sl")).toDouble()}});
                    Db::main().exec(QStringLiteral("update bala set xssl=coalesce(xssl,0)+:q where ckno=:c and spno=:s"),
                              {{QStringLiteral("q"), 0.0}, {QStringLiteral("c"), o.value(QStringLiteral("ckno1")).toString()},
                               {QStringLiteral("s"), line.value(QStringLiteral("spno")).toString()}});
                }
                tx.commit();
                ++pid;
            }
        }
        const double bareImport = t.nsecsElapsed() / 1e6;
        compare(QStringLiteral("导入%1张单据(保存%2张)").arg(docs.size()).arg(done), imported, QStringLiteral("裸写入同样的行"), bareImport);
    } catch (const DbError& e) {
        say(e.message());
        return 1;
    }
    return 0;
}
