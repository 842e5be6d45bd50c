/*
 * Tests the document list, the voided-document queries and the zova-cli doc commands on a small
 * March 2026 shop, once for each engine test::Engines gives. Each slot opens fresh books, fills
 * them with ListShop and only then queries, since the fixture's inserts need the open books.
 * rowsOf opens a DocListModel on a DocListFilter, reads every chunk and turns each row into pid
 * plus goods code, so a case compares short strings such as "1A". init logs in through the
 * scripted prompt before every slot, so messages land in it rather than on screen.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "engine/docops.h"
#include "reports/doclist.h"

#include <QTest>

using namespace zova;

namespace {

/// A small shop of March 2026: a sales document (two lines of different invoice types, a remark
/// with a quote and a percent sign, never verified), a verified receipt at site 002, a transfer
/// from 01 to 02, a retail sale, and a sale of April.
void ListShop()
{
    // Doubled quotes in the SQL store the remark as O'Brien 50%. By the cases below, only verified
    // 2 counts as verified: document 3 (verified 1) and the null ones are listed as not verified.
    // Document 5 lies in April, outside every March range used here.
    test::ExecAll({
        "insert into goods(spno,spname,spmodal,brandno) values('A','冰箱','BCD-1','B1'),('B','洗衣机','XQB-2','B2')",
        "insert into brand(brandno,brandname) values('B1','海尔'),('B2','美的')",
        "insert into buyer(buyerno,buyername) values('C1','华联商厦')",
        "insert into seller(sellerno,sellername) values('S1','海尔商贸')",
        "insert into store(ckno,ckname) values('01','一号库'),('02','二号库')",
        "insert into depart(bmno,bmname) values('D1','销售部')",
        "insert into jstype(jstype,typename) values('J1','现金')",
        "insert into fptype(fptype,typename) values('F1','普通发票'),('F2','增值税发票')",
        "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,sellerno,ckno1,ckno2,bmno,jstype,psn1,psn3,mm,verified,fpno) values"
        "(1,'201','000001','2026-03-01','001','C1',null,'01',null,'D1','J1','张三','李四','O''Brien 50%',null,'FP1'),"
        "(2,'101','000001','2026-03-02','002',null,'S1','02',null,null,null,'王五',null,null,2,'FP9'),"
        "(3,'301','000002','2026-03-03','001',null,null,'01','02',null,null,'王五',null,null,1,null),"
        "(4,'601','000001','2026-03-04','001','C1',null,'01',null,null,null,'张三',null,null,null,null),"
        "(5,'201','000003','2026-04-01','001','C1',null,'01',null,null,null,'张三',null,null,null,null)",
        "insert into djd(pid,xh,spno,sl,je,zhje,fptype,pccode) values(1,1,'A',2,200,200,'F1','P1'),(1,2,'B',1,100,90,'F2',null),"
        "(2,1,'A',5,500,500,null,null),(3,1,'B',1,0,0,null,null),(4,1,'A',1,120,120,null,null),(5,1,'A',1,100,100,null,null)",
    });
}

/// The rows of a list as pid and goods code ("1A").
QStringList rowsOf(const DocListFilter& f)
{
    // The model reads one chunk when opened, as readsAsShown checks, so fetchAll is needed before
    // counting; without it a long list would be cut short.
    DocListModel m;
    m.open(f);
    m.fetchAll();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << QString::number(m.pid(r)) + m.value(r, QStringLiteral("spno")).toString();
    return out;
}

} // namespace

/// The document list and the voided documents over one small shop, on both engines.
class TestDocList : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    // Runs before every slot, so each case starts logged in anew with the scripted prompt
    // installed.
    void init() { test::StartAs(prompt); }

    // Each condition alone, a combination, the ends of the range and the site scope.
    void conditions_data()
    {
        // field names a text member of DocListFilter or one of the keywords that conditions
        // handles itself; an empty field sets nothing but the dates.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // The March goods documents without the retail sale (601), which the list leaves out
        // unless its type is asked for.
        const QStringList all{"1A", "1B", "2A", "3B"};
        for (const DbEngine e : test::Engines()) {
            const char* n = e == DbEngine::Sqlite ? "sqlite" : "postgresql";
            auto row = [&](const char* name, const char* field, const QString& value, const QStringList& expected) {
                QTest::addRow("%s %s", n, name) << int(e) << QString::fromLatin1(field) << value << expected;
            };
            row("all goods documents, no retail", "", {}, all);
            row("retail only", "type", QStringLiteral("零售单"), {"4A"});
            row("sales", "type", QStringLiteral("销售单"), {"1A", "1B"});
            row("number from", "djno", QStringLiteral("000002"), {"3B"});
            // djno2 is the upper end of the number range: documents 1 and 2 are both numbered
            // 000001 and pass, while 000002 is excluded.
            row("number to", "djno2", QStringLiteral("000001"), {"1A", "1B", "2A"});
            // conditions adds FP9 as the upper end, so the range is FP5 to FP9: FP1 sorts below
            // FP5 and only document 2 (FP9) remains.
            row("invoice number", "fpno", QStringLiteral("FP5"), {"2A"});
            // The invoice type sits on each line, so only document 1's second line is kept, not
            // the whole document.
            row("invoice type keeps the matching line", "fptype", QStringLiteral("F2"), {"1B"});
            row("settlement", "jstype", QStringLiteral("J1"), {"1A", "1B"});
            row("customer", "buyerno", QStringLiteral("C1"), {"1A", "1B"});
            row("supplier", "sellerno", QStringLiteral("S1"), {"2A"});
            row("department", "bmno", QStringLiteral("D1"), {"1A", "1B"});
            row("warehouse", "ckno1", QStringLiteral("02"), {"2A"});
            row("receiving warehouse", "ckno2", QStringLiteral("02"), {"3B"});
            // The goods box text is cut down to its code by GoodsCodeOfBoxText; text without the
            // bracket yields nothing that matches any goods.
            row("goods box", "spno", QStringLiteral("[A]冰箱"), {"1A", "2A"});
            row("goods text without bracket", "spno", QStringLiteral("A冰箱"), {});
            // The brand is found through the goods: B2 is 洗衣机 (B), on document 1's second line and
            // on the transfer.
            row("brand", "brandno", QStringLiteral("B2"), {"1B", "3B"});
            row("maker", "psn1", QStringLiteral("王五"), {"2A", "3B"});
            row("handler", "psn3", QStringLiteral("李四"), {"1A", "1B"});
            row("verified", "verified", QStringLiteral("已审核"), {"2A"});
            row("not verified", "verified", QStringLiteral("未审核"), {"1A", "1B", "3B"});
            row("remark with quote and percent", "mm", QStringLiteral("O'Brien 50%"), {"1A", "1B"});
            // "%" alone finds nothing, so the percent sign is matched as itself and not as a
            // pattern.
            row("percent is no wildcard", "mm", QStringLiteral("%"), {});
            row("batch", "pccode", QStringLiteral("P1"), {"1A"});
            // Conditions combine: customer C1 and goods B leave only the second line of document
            // 1.
            row("customer and goods", "buyer+goods", {}, {"1B"});
            // With both ends set to 03-03, only the transfer of that day is listed, so the range
            // includes both of its ends.
            row("last day only", "day", {}, {"3B"});
            row("site 002", "site", QStringLiteral("002"), {"2A"});
        }
    }
    void conditions()
    {
        ZOVA_OPEN_BOOKS();
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        ListShop();
        DocListFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        // The pointers go into f, which outlives the hash; most cases then need a single
        // assignment through it.
        const QHash<QString, QString*> texts{{"type", &f.type},       {"djno", &f.djno},       {"djno2", &f.djno2},
                                             {"fptype", &f.fptype},   {"jstype", &f.jstype},   {"buyerno", &f.buyerno},
                                             {"sellerno", &f.sellerno}, {"bmno", &f.bmno},     {"ckno1", &f.ckno1},
                                             {"ckno2", &f.ckno2},     {"brandno", &f.brandno}, {"psn1", &f.psn1},
                                             {"psn3", &f.psn3},       {"mm", &f.mm},           {"pccode", &f.pccode}};
        if (texts.contains(field))
            *texts[field] = value;
        else if (field == QLatin1String("fpno"))
            f.fpno = value, f.fpno2 = QStringLiteral("FP9");
        else if (field == QLatin1String("spno"))
            f.spno = GoodsCodeOfBoxText(value);
        else if (field == QLatin1String("verified"))
            f.verified = value == QStringLiteral("已审核") ? DocListFilter::Verified::Yes : DocListFilter::Verified::No;
        else if (field == QLatin1String("buyer+goods"))
            f.buyerno = QStringLiteral("C1"), f.spno = QStringLiteral("B");
        else if (field == QLatin1String("day"))
            f.from = f.to = QDate(2026, 3, 3);
        else if (field == QLatin1String("site")) {
            // Site scope is switched on and the login is made at the given site, so only that
            // site's document (the receipt at 002) remains.
            SystemParams.SiteLimit = 1;
            test::LogInAs(QStringLiteral("chief"), QStringLiteral("管理员"), value);
        }
        QCOMPARE(rowsOf(f), expected);
    }

    // The list reads its rows a chunk at a time and shows the type's title and the verification.
    void readsAsShown_data() { test::AddEngineRows(); }
    void readsAsShown()
    {
        ZOVA_OPEN_BOOKS();
        ListShop();
        {
            Transaction tx(Db::main());
            for (int xh = 3; xh <= 1300; ++xh)
                Db::main().exec(QStringLiteral("insert into djd(pid,xh,spno,sl) values(1,:x,'A',1)"), {{"x", xh}});
            tx.commit();
        }
        // The lines of the three March non-retail documents (1300 + 1 + 1 = 1302), the count
        // fetchAll must reach.
        const int lines = Db::main().scalar(QStringLiteral("select count(*) from djd where pid in (1,2,3)")).toInt();
        DocListFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        DocListModel m;
        m.open(f);
        QCOMPARE(m.rowCount(), DocListModel::kChunk);
        QVERIFY(m.canFetchMore());
        m.fetchMore();
        QCOMPARE(m.rowCount(), 2 * DocListModel::kChunk);
        m.fetchAll();
        QCOMPARE(m.rowCount(), lines);
        QVERIFY(!m.canFetchMore());
        // Row 0 is document 1: its type comes out as the title, and its null verified as 未审核. The
        // last row is the transfer, whose djtype() still gives the code 301.
        QCOMPARE(m.value(0, QStringLiteral("djtype")).toString(), QStringLiteral("销售单"));
        QCOMPARE(m.value(0, QStringLiteral("verified2")).toString(), QStringLiteral("未审核"));
        QCOMPARE(m.value(m.rowCount() - 1, QStringLiteral("djtype")).toString(), QStringLiteral("调拨单"));
        QCOMPARE(m.djtype(m.rowCount() - 1), QStringLiteral("301"));
    }

    // A voided document leaves the list and is found among the voided ones (by its type, by
    // "全部" and by warehouse), its lines with the names copied at entry; it is no longer found
    // by its number, only as voided.
    void voided_data() { test::AddEngineRows(); }
    void voided()
    {
        ZOVA_OPEN_BOOKS();
        ListShop();
        // The stored name is changed before voiding, so VoidedLines must show the name copied on
        // the line (旧名冰箱) and not the goods' current name.
        Db::main().exec(QStringLiteral("update djd set _spname='旧名冰箱' where pid=4"));
        test::LogInAs(QStringLiteral("张三"));
        QString why;
        QVERIFY2(VoidDocument(4, &why), qPrintable(why));
        const QDate march(2026, 3, 1), end(2026, 3, 31);
        for (const QString& type : {QStringLiteral("零售"), QStringLiteral("全部")}) {
            // The retail sale is found both by the type text 零售 and by 全部.
            const RowSet rows = VoidedDocuments(march, end, type, {});
            QCOMPARE(rows.rowCount(), 1);
            QCOMPARE(rows.str(0, QStringLiteral("djtype")), QStringLiteral("零售单"));
            QCOMPARE(rows.str(0, QStringLiteral("buyername")), QStringLiteral("华联商厦"));
        }
        QCOMPARE(VoidedDocuments(march, end, QStringLiteral("销售单"), {}).rowCount(), 0);
        // The voided document used warehouse 01, so a filter on 02 finds none.
        QCOMPARE(VoidedDocuments(march, end, QStringLiteral("全部"), QStringLiteral("02")).rowCount(), 0);
        const RowSet lines = VoidedLines(4);
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(lines.str(0, QStringLiteral("_spname")), QStringLiteral("旧名冰箱"));
        // A voided number is no longer found among live documents (0), but FindVoidedDocument
        // still returns its pid 4.
        QCOMPARE(FindDocument(QStringLiteral("601"), QStringLiteral("000001")), 0);
        QCOMPARE(FindVoidedDocument(QStringLiteral("601"), QStringLiteral("000001")), 4);
        QVERIFY(DocumentVoided(4));
        QVERIFY(!DocumentVoided(1));
        DocListFilter f;
        f.from = march;
        f.to = end;
        f.type = QStringLiteral("零售单");
        // The retail type that matched document 4 before voiding now lists nothing.
        QCOMPARE(rowsOf(f), QStringList{});
    }

    // zova-cli doc list as CSV with the ids, its conditions bound as text; doc show by type and
    // number; a voided document said as voided; an id written like a number refused.
    void cli_data() { test::AddEngineRows(); }
    void cli()
    {
        ZOVA_OPEN_BOOKS();
        ListShop();
        // Common arguments: the test books and operator 001.
        const QStringList as{"--db", test::BooksArg(), "--operator", "001"};
        test::ProgramResult r = test::RunCli(QStringList{"doc", "list", "--from", "2026-03-01", "--to", "2026-03-31", "--buyer", "C1",
                                                         "--mm", "O'Brien 50%"} + as);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // A header and the two lines of document 1; the remark with its quote and percent matched
        // as plain text.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("ID,单据类型,单据日期,单据编号,")));
        QVERIFY2(lines[1].startsWith(QStringLiteral("1,销售单,2026-03-01,000001,普通发票,FP1,A,冰箱,BCD-1,海尔,2,")), qPrintable(lines[1]));
        r = test::RunCli(QStringList{"doc", "list", "--from", "2026-03-01", "--to", "2026-03-31", "--buyer", "NONE"} + as);
        // An unknown customer code ends with exit code 1.
        QCOMPARE(r.code, 1);
        r = test::RunCli(QStringList{"doc", "show", "--type", "201", "--no", "000001"} + as);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("O'Brien 50%")) && r.out.contains(QStringLiteral("\"201\"")), qPrintable(r.out));
        // A bare number without --type is refused with exit code 2 and a message that names
        // --type.
        r = test::RunCli(QStringList{"doc", "show", "000001"} + as);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--type")), qPrintable(r.err));
        test::LogInAs(QStringLiteral("张三"));
        QString why;
        QVERIFY2(VoidDocument(4, &why), qPrintable(why));
        // Shown by id or by type and number, the voided document gives exit code 1 and ends with
        // 单据已作废.
        for (const QStringList& args : {QStringList{"doc", "show", "4"}, QStringList{"doc", "show", "--type", "601", "--no", "000001"}}) {
            r = test::RunCli(args + as);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.trimmed().endsWith(QStringLiteral("单据已作废")), qPrintable(r.err));
        }
        r = test::RunCli(QStringList{"doc", "list", "--voided", "--from", "2026-03-01", "--to", "2026-03-31"} + as);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // A header plus the single voided retail sale.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith(QStringLiteral("4,零售单,2026-03-04,000001,")), qPrintable(lines[1]));
    }
};

QTEST_GUILESS_MAIN(TestDocList)
#include "tst_doc_list.moc"
