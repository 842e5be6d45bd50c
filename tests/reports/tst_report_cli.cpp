#include "common/cli.h"
#include "common/testdb.h"
#include "sheet/sheetreader.h"
#include "stockfixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

using namespace zova;

namespace {

struct Run {
    int code = 0;
    QString out, err;
};

Run cli(const QStringList& args)
{
    QProcess p;
    p.start(zova::test::CliPath(), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

/// zova-cli report runs the members as the windows do and writes CSV, .xls or .xlsx.
class TestReportCli : public QObject {
    Q_OBJECT
    QString books;

    QStringList base(const QString& cls) const { return {"report", cls, "--db", books, "--operator", "001"}; }

private slots:
    void initTestCase()
    {
        books = test::FreshSqliteFile();
        DbConfig c;
        c.path = books;
        Db::main().open(c);
        test::StockShop();
        Db::main().close();
    }

    // A computed member as CSV: header of titles, one line per row, the footer line last.
    void computedMemberAsCsv()
    {
        const Run r = cli(base("TfrmJxcSl") + QStringList{"--from", "2026-03-01", "--to", "2026-03-31", "--ck", "01,02"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 3 + 1);
        QVERIFY(lines[0].startsWith(QStringLiteral("商品编码,商品名称,商品型号,商品单位,数量|期初")));
        QCOMPARE(lines[1], QStringLiteral("0101001,冰箱,BCD-200,台,10,5,0,2,0,3,0,0,2,12"));
        QCOMPARE(lines[4], QStringLiteral(",,,合计：,15,5,0,2,0,3,0,,2,17"));
    }

    // A direct member with a free text that is matched as text, and a spreadsheet file.
    void directMemberToSpreadsheet()
    {
        const QString file = test::ScratchDir() + QStringLiteral("/kcfb.xlsx");
        Run r = cli(base("TfrmKcfb") + QStringList{"--spname", "冰", "--xlsx", file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        SheetTable t;
        QString error;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.row(1), (QStringList{"0101001", "冰箱", "BCD-200", "台", "11"}));
        r = cli(base("TfrmKcfb") + QStringList{"--spname", "%"});
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);
    }

    // A member whose columns follow the books (a pair per warehouse) is made once they are open.
    void columnsFromTheBooks()
    {
        const Run r = cli(base("TfrmBrandKcfb"));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("品牌编码,品牌名称,合计|数量,合计|金额,一号库|数量,一号库|金额,二号库|数量,二号库|金额,三号库|数量,三号库|金额"),
                              QStringLiteral("B1,海尔,11,1220.00,9,1000.00,2,220.00,,"),
                              QStringLiteral("B2,美的,5,500.00,0,0.00,5,500.00,,"),
                              QStringLiteral(",合计：,16,1720.00,9,1000.00,7,720.00,0,0.00")}));
    }

    // The .xls and .xlsx files open in a spreadsheet program with the figures and texts of the
    // CSV output (runs only where LibreOffice is installed).
    void filesOpenInSpreadsheetProgram()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("soffice is not installed");
        const QString dir = test::ScratchDir() + QStringLiteral("/office");
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/out")));
        const QStringList march{"--from", "2026-03-01", "--to", "2026-03-31"};
        const Run csv = cli(base("TfrmJxcJe") + march);
        QVERIFY2(csv.code == 0, qPrintable(csv.err));
        // each file as UTF-8 text with the cells as their formats show them, through a profile of
        // its own so that no running office program is disturbed
        const QString profile = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir + QStringLiteral("/profile")).toString();
        for (const char* ext : {"xls", "xlsx"}) {
            const QString file = dir + QStringLiteral("/进销存.") + QLatin1String(ext);
            const Run r = cli(base("TfrmJxcJe") + march + QStringList{QStringLiteral("--") + QLatin1String(ext), file});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const test::ProgramResult converted = test::RunProgram(
                soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), dir + QStringLiteral("/out"), file});
            QVERIFY2(converted.code == 0, qPrintable(converted.err));
            QFile back(dir + QStringLiteral("/out/进销存.csv"));
            QVERIFY2(back.open(QIODevice::ReadOnly), ext);
            QCOMPARE(QString::fromUtf8(back.readAll()), csv.out);
            back.remove();
        }
    }

    // The ledger with its required boxes, and the columns hidden in zova.ini left out.
    void requiredConditionsAndErrors()
    {
        Run r = cli(base("TfrmBook") + QStringList{"--ck", "01"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("请选择商品")));
        r = cli(base("TfrmBook") + QStringList{"--ck", "09", "--spno", "0101001"});
        QCOMPARE(r.code, 1);
        r = cli(base("TfrmNoSuch"));
        QCOMPARE(r.code, 2);
        r = cli(base("TfrmKcfb") + QStringList{"--buyer", "1"});
        QCOMPARE(r.code, 2);
        r = cli(base("TfrmBook") + QStringList{"--from", "2026/03/01"});
        QCOMPARE(r.code, 2);
        r = cli({"report", "--list"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("TfrmJxcJe\t商品进销存成本汇总表")));
        r = cli(base("TfrmBook") + QStringList{"--ck", "01", "--spno", "0101001", "--from", "2026-03-01", "--to", "2026-03-31"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 7);
        QCOMPARE(lines[1], QStringLiteral(",,,,,上期结转,,,,,,,10.00,100.00,1000.00"));
    }

    // The statements without their customer, supplier or account exit with the window's message; the
    // sales and account members are listed and answer with their conditions as options.
    void accountMembers()
    {
        for (const auto& [cls, message] : {std::pair{"TfrmBuyerDz", "请选择客户"}, {"TfrmSellerDz", "请选择厂商"}, {"TfrmLsDz", "请选择客户"},
                                               {"TfrmAccQuery", "请选择帐户"}}) {
            const Run r = cli(base(QLatin1String(cls)));
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QString::fromUtf8(message)), qPrintable(r.err));
        }
        Run r = cli({"report", "--list"});
        for (const char* cls : {"TfrmXsDay", "TfrmXsPsn", "TfrmXsBuyer", "TfrmXsBSum", "TfrmXsWLDay", "TfrmBuyerDz", "TfrmSellerDz",
                                "TfrmBuyerYe", "TfrmSellerYe", "TfrmXsTj", "TfrmXsJsQry", "TfrmXsHkDay", "TfrmCgSum", "TfrmCgSeller",
                                "TfrmCbMlb", "TfrmBmMlb", "TfrmBuyerMlb", "TfrmPsnMlb", "TfrmProfit", "TfrmLsSum", "TfrmLsDz", "TfrmSkDay",
                                "TfrmAccQuery"})
            QVERIFY2(r.out.contains(QLatin1String(cls) + u'\t'), cls);
        // a margin report says on standard error that its range is not costed
        r = cli(base("TfrmProfit") + QStringList{"--from", "2026-03-01", "--to", "2026-03-31"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.err.trimmed(), QStringLiteral("尚未计算成本，毛利未计成本"));
        r = cli(base("TfrmXsHkDay") + QStringList{"--from", "2026-04-01", "--to", "2026-03-31", "--no-detail"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("客户编号,客户名称,今日售出,累计售出,今日结算,累计结算"), QStringLiteral("合计,,0.00,0.00,0.00,0.00")}));
        // without the detail the goods columns go, as in the window
        r = cli(base("TfrmPsnMlb") + QStringList{"--from", "2026-04-01", "--to", "2026-04-30", "--no-detail"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.section(u'\n', 0, 0), QStringLiteral("销售员,数量,成本金额,销售金额,毛利金额"));
        r = cli(base("TfrmPsnMlb") + QStringList{"--from", "2026-04-01", "--to", "2026-04-30"});
        QVERIFY2(r.out.section(u'\n', 0, 0).startsWith(QStringLiteral("销售员,商品编码,")), qPrintable(r.out));
    }

    // --chart writes the member's chart as a PNG picture without a screen; a member without a
    // chart, or a folder that is not there, exits 1 with the reason and writes nothing.
    void chartPicture()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("销售.png"));
        Run r = cli(base("TfrmXsDay") + QStringList{"--from", "2026-01-01", "--to", "2026-03-31", "--chart", png});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QFile f(png);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(24);
        QCOMPARE(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(qFromBigEndian<quint32>(head.constData() + 16), 1200u); // width
        QCOMPARE(qFromBigEndian<quint32>(head.constData() + 20), 800u);  // height
        f.close();
        QVERIFY(QFile::remove(png));
        for (const auto& [cls, target, message] :
             {std::tuple{"TfrmXsBSum", png, QStringLiteral("报表 TfrmXsBSum（客户购货明细表）没有图表")},
              std::tuple{"TfrmXsDay", dir.filePath(QStringLiteral("无此文件夹/a.png")), QStringLiteral("图表保存失败(文件夹不存在：")}}) {
            r = cli(base(QLatin1String(cls)) + QStringList{"--chart", target});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        }
        QVERIFY(QDir(dir.path()).isEmpty());
        r = cli(base("TfrmXsDay") + QStringList{"--chart", png, "--xls", png});
        QCOMPARE(r.code, 2);
    }

    // --xls/--xlsx write only regular files: a symbolic link or a device where the file should
    // go is refused with the reason, and stays as it was.
    void exportsOnlyToRegularFiles()
    {
        QTemporaryDir dir;
        const QString mine = dir.filePath(QStringLiteral("我的.txt"));
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        const QString link = dir.filePath(QStringLiteral("报表.xlsx"));
        QVERIFY(QFile::link(mine, link));
        for (const char* option : {"--xls", "--xlsx"}) {
            const Run r = cli(base("TfrmJxcSl") + QStringList{"--from", "2026-03-01", "--to", "2026-03-31", QLatin1String(option), link});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("它是符号链接，导出只写入普通文件")), qPrintable(r.err));
            QVERIFY(QFileInfo(link).isSymLink());
            QFile f(mine);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep"));
        }
    }
};

QTEST_GUILESS_MAIN(TestReportCli)
#include "tst_report_cli.moc"
