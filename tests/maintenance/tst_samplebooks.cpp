// The sample business of zova-cli demo: made once for the whole test, through the command.
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "data/db.h"
#include "engine/monthend.h"
#include "engine/rebuild.h"
#include "maintenance/samplebooks.h"
#include "shopbooks.h"

#include <QDir>
#include <QTest>

using namespace zova;

class TestSampleBooks : public QObject {
    Q_OBJECT

    QString m_path;

    /// The stock balances as they stand: warehouse, goods and every movement column as a number.
    QStringList balances()
    {
        QStringList out;
        for (Query q = db().query(QStringLiteral("select ckno,spno,qcsl,qcje,grsl,fgsl,zrsl,zcsl,pdsl,xssl,fxsl,lssl from bala order by ckno,spno"));
             !q.eof(); q.next()) {
            QStringList row;
            row << q.str(0) << q.str(1);
            // a movement never made reads as 0, stored empty or not
            for (int c = 2; c < 12; ++c)
                row << QString::number(q.num(c));
            out << row.join(u'|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        m_path = QDir(test::ScratchDir()).filePath(QStringLiteral("示例/devari.mdb"));
        const test::ProgramResult r = test::RunCli({QStringLiteral("demo"), m_path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QStringLiteral("已建立示例账套")));
        // standard error is no terminal here: no progress line among the messages
        QVERIFY2(!r.err.contains(QStringLiteral("正在建立示例账套")), qPrintable(r.err));
    }

    // on a terminal the making shows where it is on one line, rewritten in place and cleared
    // before the result
    void progressOnATerminal()
    {
        const QString path = QDir(test::ScratchDir()).filePath(QStringLiteral("终端/devari.mdb"));
        const test::ProgramResult r = test::RunProgram(
            QStringLiteral("script"), {QStringLiteral("-qec"), test::CliPath() + QStringLiteral(" demo '") + path + u'\'', QStringLiteral("/dev/null")},
            {{QStringLiteral("ZOVA_PROGRESS_AFTER_MS"), QStringLiteral("0")}}); // the making may take less than the moment
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(QStringLiteral("\r正在建立示例账套：")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("\r\x1b[K已建立示例账套")));
    }

    // an existing file is never overwritten
    void refusesAnExistingFile()
    {
        const QByteArray before = [this] {
            QFile f(m_path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const test::ProgramResult r = test::RunCli({QStringLiteral("demo"), m_path});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith(QStringLiteral("文件已存在")));
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(test::RunCli({QStringLiteral("demo")}).code, 2);
    }

    void passesCheck()
    {
        const test::ProgramResult r = test::RunCli({QStringLiteral("check"), QStringLiteral("--db"), m_path});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }

    // every document type, later payments of retail sales, delivery and installation marks
    void coversTheBusiness()
    {
        DbConfig c;
        c.path = m_path;
        db().open(c);
        for (const char* t : {"101", "102", "201", "202", "301", "302", "401", "402", "501", "502", "601"})
            QVERIFY2(test::Count(QStringLiteral("select count(*) from djm where djtype=:t"), {{"t", QString::fromLatin1(t)}}) > 0, t);
        for (const char* t : {"701", "702", "703"})
            QVERIFY2(test::Count(QStringLiteral("select count(*) from djmfee where djtype=:t"), {{"t", QString::fromLatin1(t)}}) > 0, t);
        QVERIFY(test::Count(QStringLiteral("select count(*) from goods where length(spno)=7")) >= 55);
        QVERIFY(test::Count(QStringLiteral("select count(*) from goods where length(barcode)=13")) >= 55);
        QVERIFY(test::Count(QStringLiteral("select count(*) from skmx where djtype='602'")) > 0);
        // retail sales still owed, and returns
        QVERIFY(test::Count(QStringLiteral("select count(*) from djm where djtype='601' and coalesce(hjje,0)-coalesce(skje,0)-coalesce(skje2,0)>0.005")) > 0);
        QVERIFY(test::Count(QStringLiteral("select count(*) from djd d join djm m on m.pid=d.pid where m.djtype='201' and d.sl<0")) > 0);
        for (const char* flag : {"sh_ysflag", "sh_yzflag", "sh_qsflag"})
            QVERIFY2(test::Count(QStringLiteral("select count(*) from djd where %1=1").arg(QLatin1String(flag))) > 0, flag);
        QVERIFY(test::Count(QStringLiteral("select count(*) from djm where djdate>:d"), {{"d", QDate::currentDate()}}) == 0);
        db().close();
    }

    // the stock equals the movements, and balance maintenance finds nothing to mend
    void stockEqualsMovements()
    {
        DbConfig c;
        c.path = m_path;
        db().open(c);
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams());
        const QStringList diffs = bench::StockDifferences();
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(u'\n')));
        const QStringList before = balances();
        RebuildBalances();
        QCOMPARE(balances(), before);
        db().close();
    }

    // the three past months are costed, the first closed; each month's issues carry their cost
    void monthsCostedAndClosed()
    {
        DbConfig c;
        c.path = m_path;
        db().open(c);
        const QList<CostMonthRow> months = CostMonths();
        QCOMPARE(months.size(), 3);
        const QDate first = SampleFirstMonth(QDate::currentDate());
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(months[m].sdate, DateText(first.addMonths(m)));
            QCOMPARE(months[m].cbflag, kCalculatedFlag);
            QCOMPARE(months[m].endflag, m == 0 ? kClosedFlag : QString());
            const Params range{{"s", first.addMonths(m)}, {"e", first.addMonths(m + 1).addDays(-1)}};
            QVERIFY(test::Count(QStringLiteral("select count(*) from djd d join djm m on m.pid=d.pid where m.djtype in ('201','601') "
                                               "and m.djdate between :s and :e"), range) > 10);
            // every issue of goods of the month has its cost
            QCOMPARE(test::Count(QStringLiteral("select count(*) from djd d join djm m on m.pid=d.pid where m.djtype in ('201','601') "
                                                "and m.djdate between :s and :e and d.sl>0 and coalesce(d.cbje,0)<=0"), range),
                     0LL);
        }
        db().close();
    }
};

QTEST_GUILESS_MAIN(TestSampleBooks)
#include "tst_samplebooks.moc"
