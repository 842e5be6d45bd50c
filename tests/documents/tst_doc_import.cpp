#include "common/cli.h"
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "data/params.h"
#include "docfixture.h"
#include "documents/docimport.h"
#include "docimportcases.h"
#include "engine/balances.h"
#include "engine/stock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace zova;

namespace {

/// Two goods, a customer with 1,000 of advance and 500 of rebate, a supplier, a shop, two
/// warehouses (the first holding 10 of the first goods), the code lists of the cash documents.
void shopBooks()
{
    db().exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw,inprice,xsprice,lsprice) values"
                             "('01','冰箱类','','',0,0,0),('0101','双门','','',0,0,0),"
                             "('0101001','冰箱','BCD-1','台',80,100,120),('0101002','洗衣机','XQB-2','台',40,50,60)"));
    db().exec(QStringLiteral("insert into buyer(buyerno,buyername,buyertype,zkd,xyed,qcje,qcfl) values"
                             "('01001','华联商场','01',0,200,1000,500),('02001','一号门店','02',0,0,0,0)"));
    db().exec(QStringLiteral("insert into seller(sellerno,sellername,sellertype,zkd) values('01001','海尔供应','01',0)"));
    db().exec(QStringLiteral("insert into store(ckno,ckname) values('01','一号库'),('02','二号库')"));
    db().exec(QStringLiteral("insert into depart(bmno,bmname) values('01','销售部')"));
    db().exec(QStringLiteral("insert into jstype(jstype,typename) values('01','现金')"));
    db().exec(QStringLiteral("insert into fptype(fptype,typename) values('01','普通发票')"));
    db().exec(QStringLiteral("insert into account(accno,accname) values('01','现金柜'),('02','工商银行')"));
    db().exec(QStringLiteral("insert into fees(feeno,feename,feetp) values('01','利息','0'),('11','房租','1')"));
    db().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje) values('01','0101001',10,800)"));
}

QJsonObject json(const char* text)
{
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(text));
    return d.object();
}

qint64 count(const char* sql) { return test::Count(QString::fromLatin1(sql)); }

/// What a refused import must have left: nothing.
struct Snapshot {
    qint64 docs = count("select count(*) from djm");
    qint64 lines = count("select count(*) from djd");
    qint64 cash = count("select count(*) from djmfee");
    qint64 receipts = count("select count(*) from skmx");
    qint64 logs = count("select count(*) from xlog");
    double stock = StockQty(QStringLiteral("01"), QStringLiteral("0101001"));
    bool operator==(const Snapshot& o) const
    {
        return docs == o.docs && lines == o.lines && cash == o.cash && receipts == o.receipts && logs == o.logs && stock == o.stock;
    }
};

/// A saved document's stored column.
double stored(const char* table, qint64 pid, const char* column, int xh = 0)
{
    QString sql = QStringLiteral("select %1 from %2 where pid=:p").arg(QLatin1String(column), QLatin1String(table));
    Params p{{QStringLiteral("p"), pid}};
    if (xh) {
        sql += QStringLiteral(" and xh=:x");
        p.insert(QStringLiteral("x"), xh);
    }
    return db().query(sql, p).num(0);
}

} // namespace

class TestDocImport : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        test::StartDocumentTest(prompt, 6, QStringLiteral("chief"));
        LoginState.OperCode = QStringLiteral("001");
        SystemParams.MaxDiscount = 50;
        SystemParams.GoodsLevelCount = 3;
        SystemParams.GoodsLevelLen[1] = 2;
        SystemParams.GoodsLevelLen[2] = 2;
        SystemParams.GoodsLevelLen[3] = 3;
    }
    void cleanup() { Prompt::install(nullptr); }

    // One small document of each kind through the import: the amounts the window computes, the
    // stock it moves, the log line of its save.
    void kinds_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("checks"); // table.column[@xh]=value;... and stock:ck:sp=qty
        QTest::addColumn<QString>("log");
        for (const KindCase& c : kKindCases)
            for (DbEngine e : test::Engines())
                QTest::newRow(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name), e == DbEngine::Sqlite ? "sqlite" : "postgresql").toUtf8())
                    << int(e) << QString::fromUtf8(c.doc) << QString::fromUtf8(c.checks) << QString::fromUtf8(c.log);
    }
    void kinds()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, doc);
        QFETCH(QString, checks);
        QFETCH(QString, log);
        shopBooks();
        const QJsonObject o = json(doc.toUtf8());
        QCOMPARE(CheckDocumentShape(o), QString());
        const ImportOutcome r = ImportDocument(o);
        QVERIFY2(r.saved, qPrintable(r.refusal));
        QCOMPARE(r.djno, QStringLiteral("000001"));
        for (const QString& check : checks.split(u';')) {
            const auto [what, want] = std::pair(check.section(u'=', 0, 0), check.section(u'=', 1).toDouble());
            double got = 0;
            if (what.startsWith(QLatin1String("stock:")))
                got = StockQty(what.section(u':', 1, 1), what.section(u':', 2, 2));
            else if (what.startsWith(QLatin1String("advance:")))
                got = BuyerBalance(what.section(u':', 1, 1)).advance;
            else
                got = stored(what.section(u'.', 0, 0).toLatin1(), r.pid, what.section(u'.', 1).section(u'@', 0, 0).toLatin1(),
                             what.section(u'@', 1).toInt());
            QVERIFY2(qFuzzyCompare(got + 1, want + 1), qPrintable(check + QStringLiteral(" got ") + QString::number(got)));
        }
        QVERIFY2(test::Count(QStringLiteral("select count(*) from xlog where substr(mm,1,:n)=:m"),
                             {{QStringLiteral("n"), log.size()}, {QStringLiteral("m"), log}}) == 1,
                 qPrintable(test::LastLog()));
        QCOMPARE(r.warnings, QStringList());
    }

    // An imported retail sale was paid on its own date: the receipt taken with it carries that
    // date, not the day of the import (the reports of receipts and accounts go by it); a sale of
    // today keeps the moment of saving, as in the window.
    void retailReceiptDate_data() { test::AddEngineRows(); }
    void retailReceiptDate()
    {
        ZOVA_OPEN_BOOKS();
        shopBooks();
        const QString today = DateText(QDate::currentDate());
        for (const QString& day : {QStringLiteral("2026-03-02"), today}) {
            const ImportOutcome r = ImportDocument(json(QStringLiteral(R"({"djtype":"601","djdate":"%1","buyerno":"02001","ckno1":"01",
                "jstype":"01","accno":"01","skje":50,"lines":[{"spno":"0101001","sl":1}]})").arg(day).toUtf8()));
            QVERIFY2(r.saved, qPrintable(r.refusal));
            const QString skdate = Db::main().query(QStringLiteral("select skdate from skmx where pid=:p"), {{QStringLiteral("p"), r.pid}}).str(0);
            if (day == today)
                QVERIFY2(skdate.startsWith(today + u' '), qPrintable(skdate));
            else
                QCOMPARE(skdate, day + QStringLiteral(" 00:00:00"));
        }
    }

    // Every refusal of the window is a refusal here with its text, and nothing of the document
    // is stored.
    void refusals_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("refusal");
        for (const RefusalCase& c : kRefusalCases)
            for (DbEngine e : test::Engines())
                QTest::newRow(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name), e == DbEngine::Sqlite ? "sqlite" : "postgresql").toUtf8())
                    << int(e) << QString::fromUtf8(c.doc) << c.method << QString::fromUtf8(c.refusal);
    }
    void refusals()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, doc);
        QFETCH(int, method);
        QFETCH(QString, refusal);
        shopBooks();
        SystemParams.CostMethod = method;
        if (method == CostBatch)
            db().exec(QStringLiteral("update bala set pccode='0000010001',pcno=1"));
        const QJsonObject o = json(doc.toUtf8());
        QCOMPARE(CheckDocumentShape(o), QString());
        const Snapshot before;
        const ImportOutcome r = ImportDocument(o);
        QVERIFY(!r.saved);
        QCOMPARE(r.refusal, refusal);
        QVERIFY(Snapshot() == before);
    }

    // A shortage the window only warns about is a warning, and the save goes on; where the shop
    // forbids selling beyond the stock it is a refusal.
    void shortage()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        shopBooks();
        const QJsonObject sale = json(kShortRetail);
        ImportOutcome r = ImportDocument(sale);
        QVERIFY(r.saved);
        QCOMPARE(r.warnings, QStringList{QStringLiteral("商品：[0101002]洗衣机 库存不足！")});
        SystemParams.RetailStockCheck = 1;
        r = ImportDocument(sale);
        QVERIFY(!r.saved);
        QCOMPARE(r.refusal, QStringLiteral("商品：[0101002]洗衣机 库存不足！"));
        QCOMPARE(count("select count(*) from djm"), 1);
    }

    // The shape of a file is checked before anything is saved: the document, the line and the key.
    void shape_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        for (const ShapeCase& c : kShapeCases)
            QTest::newRow(c.name) << QString::fromUtf8(c.file) << QString::fromUtf8(c.problem);
    }
    void shape()
    {
        QFETCH(QString, file);
        QFETCH(QString, problem);
        const QString got = CheckDocumentsShape(QJsonDocument::fromJson(file.toUtf8()).array());
        QVERIFY2(problem.isEmpty() ? got.isEmpty() : got.startsWith(problem), qPrintable(got));
    }

    // A file that is no JSON is named in the operator's words, with the place (the parser's
    // English never reaches him); a number beyond what a double holds is one of them.
    void jsonErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        QTest::newRow("huge number") << R"([{"djtype":"201","lines":[{"sl":1e999}]}])" << "数字无效或超出范围";
        QTest::newRow("infinity") << R"([{"djtype":"201","lines":[{"sl":Infinity}]}])" << "数字无效或超出范围";
        QTest::newRow("no colon") << R"([{"djtype" "201"}])" << "键后缺少冒号";
        QTest::newRow("no value") << R"([{"djtype":tru}])" << "不是有效的值";
    }
    void jsonErrors()
    {
        QFETCH(QString, file);
        QFETCH(QString, problem);
        QJsonParseError error{};
        QJsonDocument::fromJson(file.toUtf8(), &error);
        QVERIFY(error.error != QJsonParseError::NoError);
        const QString text = JsonErrorText(error);
        QVERIFY2(text.startsWith(QStringLiteral("文件不是有效的 JSON（位置 ")) && text.contains(problem), qPrintable(text));
        QVERIFY2(!text.contains(error.errorString()), qPrintable(text));
    }

    // doc show prints what doc import reads: imported into fresh books with the same master data,
    // every shown document comes out with the same computed columns (under batches too).
    void roundTrip_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("method");
        for (DbEngine e : test::Engines())
            for (int method : {int(CostAverage), int(CostBatch)})
                QTest::newRow(QStringLiteral("%1 method %2").arg(e == DbEngine::Sqlite ? "sqlite" : "postgresql").arg(method).toUtf8())
                    << int(e) << method;
    }
    void roundTrip()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(int, method);
        SystemParams.CostMethod = method;
        const bool batches = method == CostBatch;
        auto books = [&] {
            shopBooks();
            if (batches)
                db().exec(QStringLiteral("update bala set pccode='0000010001',pcno=1"));
        };
        books();
        const QStringList docs = RoundTripDocuments(batches);
        QList<QJsonObject> shown;
        for (const QString& d : docs) {
            const QJsonObject o = json(d.toUtf8());
            QCOMPARE(CheckDocumentShape(o), QString());
            const ImportOutcome r = ImportDocument(o);
            QVERIFY2(r.saved, qPrintable(d + QStringLiteral(": ") + r.refusal));
            const bool cash = o.value(QStringLiteral("djtype")).toString().startsWith(u'7');
            const QJsonObject s = ShowDocument(r.pid, cash);
            QCOMPARE(CheckDocumentShape(s), QString());
            shown << s;
        }
        QVERIFY(shown[1].value(QStringLiteral("computed")).toObject().value(QStringLiteral("czje")).toDouble() == 100);

        test::OpenFreshBooks(static_cast<DbEngine>(engine));
        books();
        for (const QJsonObject& s : shown) {
            const ImportOutcome r = ImportDocument(s);
            QVERIFY2(r.saved, qPrintable(r.refusal));
            const bool cash = s.value(QStringLiteral("djtype")).toString().startsWith(u'7');
            QCOMPARE(ShowDocument(r.pid, cash), s);
        }
    }

    // The command: a line per saved document; the first refusal stops with the document's
    // number and the window's text, the earlier documents stay; a malformed file saves nothing.
    void command()
    {
        const QString books = test::FreshSqliteFile();
        {
            DbConfig c;
            c.path = books;
            Db::main().open(c);
            shopBooks();
            Db::main().close();
        }
        auto run = [&](const QString& content, QStringList extra, QString* out, QString* err) {
            const QString file = test::ScratchDir() + QStringLiteral("/docs.json");
            QFile f(file);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(content.toUtf8());
            f.close();
            QProcess p;
            p.start(zova::test::CliPath(), QStringList{"doc", "import", file, "--db", books, "--operator", "001"} + extra);
            p.waitForFinished(60000);
            *out = QString::fromUtf8(p.readAllStandardOutput());
            *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QString out, err;
        const QString good = QString::fromUtf8(kGoodSale);
        const QString bad = QString::fromUtf8(kBadSale);
        QCOMPARE(run(u'[' + good + u',' + QString::fromUtf8(kComputedSale) + u']', {}, &out, &err), 2);
        QVERIFY2(err.contains(QStringLiteral("第2张单据: 键 \"hjje\"")), qPrintable(err));
        QCOMPARE(out, QString());
        QCOMPARE(run(u'[' + good + u',' + bad + u',' + good + u']', {}, &out, &err), 1);
        QCOMPARE(out, QStringLiteral("1 000001\n"));
        QVERIFY2(err.contains(QStringLiteral("第2张单据: 编号不存在")), qPrintable(err));
        // a question of the window is answered Yes only with --yes
        const QString credit = QString::fromUtf8(kCreditSale);
        QCOMPARE(run(credit, {}, &out, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("第1张单据: 预收不足")), qPrintable(err));
        QCOMPARE(run(credit, {"--yes"}, &out, &err), 0);
        QCOMPARE(out, QStringLiteral("2 000002\n"));

        QProcess show;
        show.start(zova::test::CliPath(), {"doc", "show", "2", "--db", books, "--operator", "001"});
        show.waitForFinished(60000);
        QCOMPARE(show.exitCode(), 0);
        const QJsonObject shown = QJsonDocument::fromJson(show.readAllStandardOutput()).object();
        QCOMPARE(shown.value(QStringLiteral("buyerno")).toString(), QStringLiteral("01001"));
        QCOMPARE(shown.value(QStringLiteral("lines")).toArray().first().toObject().value(QStringLiteral("sl")).toDouble(), 9.0);
    }
};

QTEST_GUILESS_MAIN(TestDocImport)
#include "tst_doc_import.moc"
