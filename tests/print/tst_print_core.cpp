/*
 * Qt Test suite for the report printing core: placeholder resolution, band layout in RenderReport
 * and RenderGrid, PDF output, template loading and saving through TemplateDocument, and the
 * command-line print entry. Helpers build text objects, a lines dataset and an A5 list template
 * that uses every band kind; most tests render into RenderedReport pages and check the texts and
 * rectangles of their PageItems in millimetres. Template tests write XML into temporary folders
 * and check which of Loaded, Missing or Invalid LoadTemplate returns. The PDF text checks call
 * pdftotext and pdffonts and skip when pdftotext is absent, and the last test opens real books
 * once per database engine row.
 */
#include "print/doctemplates.h"
#include "print/gridprint.h"
#include "print/reportdata.h"
#include "print/reportrender.h"
#include "print/templatedocument.h"

#include "base/session.h"
#include "common/cli.h"
#include "common/testdb.h"
#include "data/rowset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace zova;
using namespace zova::print;

namespace {

// Builds a text object placed relative to its band's top-left corner; frame 0 draws no border.
ReportObject textObj(double x, double y, double w, double h, const QString& text, int frame = 0)
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.frame = frame;
    return o;
}

// Row i gets code SP plus i zero-padded to three digits (SP001), name 商品i, quantity i and amount i
// × 10.5. For lines(3) the amounts are 10.5, 21 and 31.5, summing to 63; for lines(60) the
// quantities sum to 1830.
ReportDataset lines(int count)
{
    ReportDataset d;
    d.name = LinesDataset();
    d.columns = {QStringLiteral("spno"), QStringLiteral("_spname"), QStringLiteral("sl"), QStringLiteral("je")};
    for (int i = 1; i <= count; ++i)
        d.rows << QVariantList{QStringLiteral("SP%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i), double(i), i * 10.5};
    return d;
}

/// A list template: title, page header, column titles, one row per line, column footer, summary, page footer.
ReportTemplate listTemplate()
{
    // A5 is 148 × 210 mm. The paging test's bottom limit of 210 − 10 − 6 expects the 6 mm page
    // footer to sit above a 10 mm bottom margin.
    ReportTemplate t;
    t.page.paper = QStringLiteral("A5");
    t.page.width = 148;
    t.page.height = 210;
    // ensureBand creates the band when it is missing and returns a reference, while band() returns
    // a pointer to the existing band, which is used here to set its height.
    t.ensureBand(BandKind::ReportTitle).objects << textObj(0, 0, 100, 10, QStringLiteral("报表标题"));
    t.band(BandKind::ReportTitle)->height = 10;
    t.ensureBand(BandKind::PageHeader).objects << textObj(0, 0, 100, 8, QStringLiteral("页眉 [单据编号]"));
    t.band(BandKind::PageHeader)->height = 8;
    t.ensureBand(BandKind::ColumnHeader).objects << textObj(0, 0, 30, 6, QStringLiteral("编码")) << textObj(30, 0, 30, 6, QStringLiteral("数量"));
    t.band(BandKind::ColumnHeader)->height = 6;
    ReportBand& m = t.ensureBand(BandKind::MasterData);
    m.height = 6;
    // Inside the MasterData band, field placeholders resolve against the row currently being
    // printed, so this band repeats once per line.
    m.objects << textObj(0, 0, 30, 6, QStringLiteral("[单据明细.\"spno\"]")) << textObj(30, 0, 30, 6, QStringLiteral("[单据明细.\"sl\"]"));
    t.ensureBand(BandKind::ColumnFooter).objects << textObj(0, 0, 60, 5, QStringLiteral("本页完"));
    t.band(BandKind::ColumnFooter)->height = 5;
    // The SUM covers every row of the dataset, not just those on the current page, and is
    // formatted to two decimals.
    t.ensureBand(BandKind::Summary).objects << textObj(0, 0, 80, 6, QStringLiteral("合计 [SUM(单据明细.\"sl\"):0.00]"));
    t.band(BandKind::Summary)->height = 6;
    // The total page count can be filled in only once every page has been laid out.
    t.ensureBand(BandKind::PageFooter).objects << textObj(0, 0, 80, 6, QStringLiteral("第 [页码] 页 共 [总页数] 页"));
    t.band(BandKind::PageFooter)->height = 6;
    return t;
}

QString pdfText(const QString& pdf)
{
    // -layout keeps the page's column positions, and - sends the text to standard output, which is
    // returned.
    return test::RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

// Returns the path, or an empty string when the file cannot be opened, which then makes the
// caller's later load or run fail.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

} // namespace

class TestPrintCore : public QObject {
    Q_OBJECT

private slots:
    void resolvesPlaceholders_data();
    void resolvesPlaceholders();
    void linesComeFromTheWindowsRowSet();
    void pagesRepeatHeadersAndNumberPages();
    void pdfReportsItsPages();
    void longRowsGrowAndTheTableStaysEven();
    void designerModelRoundTrip();
    void hostileTemplatesAreRefused_data();
    void hostileTemplatesAreRefused();
    void missingTemplateGivesEmptyPage();
    void picturesStayInTheTemplateFolder();
    void shippedTemplatesFillFromTheirVariables();
    void pdfCarriesChineseText();
    void gridPrint();
    void gridAtNaturalWidthGoesOnFurtherPages();
    void cliPrintsTemplateToPdf();
    // Adds one data row per database engine, so the test below runs once per engine.
    void businessNameComesFromTheBooks_data() { test::AddEngineRows(); }
    void businessNameComesFromTheBooks();
};

void TestPrintCore::resolvesPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // Row −1 means no current row, so only plain variables resolve.
    QTest::newRow("variable") << "编号：[单据编号]" << -1 << "编号：000128";
    QTest::newRow("quote inside the value prints as it is") << "[客户名称]" << -1 << "O'Brien 家电";
    QTest::newRow("expression without quotes") << "[件数]" << -1 << "12";
    QTest::newRow("variable not passed prints empty") << "[厂商名称]|" << -1 << "|";
    // A variable that was not passed stays empty even under a number format, rather than printing
    // 0.00.
    QTest::newRow("not passed, with a number format") << "[厂商名称:0.00]|" << -1 << "|";
    QTest::newRow("number format") << "[合计金额:0.00]" << -1 << "1234.50";
    QTest::newRow("thousands") << "[大额:#,##0.00]" << -1 << "-1,234,567.89";
    // Twenty-four decimal places are asked for and ten are printed.
    QTest::newRow("absurd format widths are held") << "[合计金额:0.000000000000000000000000]" << -1 << "1234.5000000000";
    QTest::newRow("optional decimals") << "[合计金额:0.##]" << -1 << "1234.5";
    QTest::newRow("prefix and suffix") << "[合计金额:¥0.00元]" << -1 << "¥1234.50元";
    QTest::newRow("date format") << "[单据日期:yyyy年MM月dd日]" << -1 << "2026年03月08日";
    QTest::newRow("capital figures") << "[合计金额:大写]" << -1 << "壹仟贰佰叁拾肆元伍角";
    QTest::newRow("text under a number format prints as it is") << "[客户名称:0.00]" << -1 << "O'Brien 家电";
    // Row 1 is the second line, so this gives 商品2 and quantity 2; a field name works with or
    // without quotes.
    QTest::newRow("field of the current row") << "[单据明细.\"_spname\"]/[单据明细.sl]" << 1 << "商品2/2";
    // Row 2 has amount 3 × 10.5 = 31.5, printed as 31.50.
    QTest::newRow("field with format") << "[单据明细.\"je\":0.00]" << 2 << "31.50";
    QTest::newRow("field outside the rows is empty") << "[单据明细.\"spno\"]|" << -1 << "|";
    QTest::newRow("unknown dataset is empty") << "[别的.\"spno\"]|" << 0 << "|";
    QTest::newRow("sum over all rows") << "[SUM(单据明细.\"je\"):#,##0.00]" << -1 << "63.00";
    // Column x holds 0.1, 0.2 and an empty string; the sum prints as 0.3 with no binary-fraction
    // tail, and the empty cell adds nothing.
    QTest::newRow("sum of fractions") << "[SUM(单据明细.\"x\")]" << -1 << "0.3";
    QTest::newRow("row number") << "[行号]." << 2 << "3.";
    // A value that itself contains brackets prints literally, since resolution runs only once.
    QTest::newRow("brackets in a value are not resolved again") << "[单据备注]" << -1 << "[单据编号] 加急";
    QTest::newRow("unterminated bracket") << "合计[金额" << -1 << "合计[金额";
    // A page-number mark carried inside a passed value is removed, so only the renderer can place
    // page marks.
    QTest::newRow("page marks from outside are dropped") << "[记号]" << -1 << "AB";
}

void TestPrintCore::resolvesPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    ReportData d;
    d.setText(QStringLiteral("单据编号"), QStringLiteral("000128"));
    d.setText(QStringLiteral("客户名称"), QStringLiteral("O'Brien 家电"));
    // Set through MasterCategory rather than setText, yet it resolves by its name alone, just like
    // the text variables.
    d.setVariable(MasterCategory(), QStringLiteral("件数"), QStringLiteral("12"));
    d.setText(QStringLiteral("合计金额"), QStringLiteral("1234.5"));
    d.setText(QStringLiteral("大额"), QStringLiteral("-1234567.891"));
    d.setText(QStringLiteral("单据日期"), QStringLiteral("2026-03-08"));
    d.setText(QStringLiteral("单据备注"), QStringLiteral("[单据编号] 加急"));
    d.setText(QStringLiteral("记号"), QStringLiteral("A") + PageNumberMark + QStringLiteral("B"));
    ReportDataset ds = lines(3);
    ds.columns << QStringLiteral("x");
    // Each row gets a value for the extra x column so that the row lengths match the column list.
    ds.rows[0] << 0.1;
    ds.rows[1] << 0.2;
    ds.rows[2] << QString();
    d.setDataset(ds);
    QCOMPARE(ResolveText(text, d, ResolveContext{row}), expected);
}

void TestPrintCore::linesComeFromTheWindowsRowSet()
{
    RowSet rs(QStringList{QStringLiteral("spno"), QStringLiteral("sl"), QStringLiteral("_nje")});
    for (double sl : {2.0, 3.5}) {
        const int r = rs.append();
        rs.setValue(r, QStringLiteral("spno"), QStringLiteral("A%1").arg(r));
        rs.setValue(r, QStringLiteral("sl"), sl);
        rs.setValue(r, QStringLiteral("_nje"), sl * 100);
    }
    ReportData d;
    d.setDataset(ReportDataset::fromRowSet(LinesDataset(), rs));
    // Row 1 is the second row appended, so spno reads A1 and _nje 3.5 × 100 = 350;
    // underscore-prefixed columns carry over from the RowSet.
    QCOMPARE(ResolveText(QStringLiteral("[单据明细.\"spno\"] [单据明细.\"_nje\":0.00]"), d, ResolveContext{1}), QStringLiteral("A1 350.00"));
    // The quantities 2 and 3.5 sum to 5.5.
    QCOMPARE(ResolveText(QStringLiteral("[SUM(单据明细.\"sl\")]"), d, {}), QStringLiteral("5.5"));
}

void TestPrintCore::pagesRepeatHeadersAndNumberPages()
{
    ReportData d;
    d.setText(QStringLiteral("单据编号"), QStringLiteral("000007"));
    d.setDataset(lines(60));
    const RenderedReport r = RenderReport(listTemplate(), d);
    // Sixty 6 mm rows cannot fit on one A5 page, so there must be at least two pages.
    QVERIFY2(r.pages.size() >= 2, qPrintable(QString::number(r.pages.size())));

    QStringList rows;
    for (int i = 0; i < r.pages.size(); ++i) {
        const QStringList t = r.pages[i].texts();
        QCOMPARE(t.contains(QStringLiteral("报表标题")), i == 0);
        // The page header is the first text on every page except page 1, where the report title
        // comes before it.
        QCOMPARE(t.value(i == 0 ? 1 : 0), QStringLiteral("页眉 000007"));
        QVERIFY(t.contains(QStringLiteral("编码")));
        QCOMPARE(t.last(), QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(r.pages.size()));
        QCOMPARE(t.count(QStringLiteral("本页完")), 1);
        // The summary prints only on the last page; 1 + … + 60 = 1830.
        QCOMPARE(t.contains(QStringLiteral("合计 1830.00")), i == r.pages.size() - 1);
        for (const QString& s : t)
            if (s.startsWith(QLatin1String("SP")))
                rows << s;
        // nothing runs into the page footer
        for (const PageItem& it : r.pages[i].items)
            if (!it.text.startsWith(QStringLiteral("第 ")))
                QVERIFY(it.rect.bottom() <= 210 - 10 - 6 + 1e-6);
    }
    // Collected across all pages, each of the 60 rows appears exactly once and in order: no row is
    // lost or repeated at a page break.
    QCOMPARE(rows.size(), 60);
    QCOMPARE(rows.first(), QStringLiteral("SP001"));
    QCOMPARE(rows.last(), QStringLiteral("SP060"));
    rows.removeDuplicates();
    QCOMPARE(rows.size(), 60);
}

void TestPrintCore::longRowsGrowAndTheTableStaysEven()
{
    ReportTemplate t = listTemplate();
    ReportBand& m = *t.band(BandKind::MasterData);
    // Stretch lets a row grow taller than the band's 6 mm when a wrapped cell needs the room.
    m.stretch = true;
    m.objects[0].text = QStringLiteral("[单据明细.\"_spname\"]");
    m.objects[0].wordWrap = true;
    m.objects[0].frame = FrameAll;
    m.objects[1].frame = FrameAll;
    ReportData d;
    ReportDataset ds = lines(2);
    // Replaces the _spname of row 0 with a text long enough to wrap in a 30 mm cell.
    ds.rows[0][1] = QStringLiteral("海川变频空调 一级能效 冷暖两用 1.5 匹 挂机 白色 带安装支架");
    d.setDataset(ds);
    const RenderedReport r = RenderReport(t, d);
    QList<const PageItem*> name, qty;
    for (const PageItem& it : r.pages[0].items) {
        if (it.text.startsWith(QStringLiteral("海川")) || it.text == QStringLiteral("商品2"))
            name << &it;
        if (it.text == QStringLiteral("1") || it.text == QStringLiteral("2"))
            qty << &it;
    }
    QCOMPARE(name.size(), 2);
    QCOMPARE(qty.size(), 2);
    // More than two 6 mm lines tall, so the text really wrapped.
    QVERIFY(name[0]->rect.height() > 6 * 2);               // wrapped onto several lines
    // The framed neighbour cell stretches to the same height, keeping row borders level.
    QCOMPARE(qty[0]->rect.height(), name[0]->rect.height()); // the neighbour cell grows with it
    // The second row starts where the first ends and keeps the plain 6 mm height.
    QVERIFY(qFuzzyCompare(name[1]->rect.top(), name[0]->rect.bottom()));
    QCOMPARE(name[1]->rect.height(), 6.0);
}

void TestPrintCore::designerModelRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销售单.fr3"));
    QString error;
    // Starts from the default template saved to disk, so the designer edits a real file.
    QVERIFY(SaveTemplate(path, DefaultTemplate(QStringLiteral("销售单")), &error));

    TemplateDocument doc;
    QVERIFY2(doc.open(path, &error), qPrintable(error));
    const ObjectRef first{BandKind::PageHeader, 0};
    doc.setGeometry(first, QRectF(20.5, 2.25, 120, 8));
    // Characters special to XML, both quote kinds, a newline and leading and trailing spaces must
    // all survive saving unchanged.
    doc.setText(first, QStringLiteral("  <单位> & \"名称\" 'x'\n第二行 [单位名称]  "));
    ReportFont f = doc.object(first)->font;
    f.family = QStringLiteral("黑体");
    f.size = 15.5;
    f.italic = true;
    doc.setFont(first, f);
    doc.setFormat(first, QStringLiteral("#,##0.00"));
    doc.setFrame(first, FrameLeft | FrameBottom);
    ReportObject line;
    line.kind = ObjectKind::Line;
    // The rectangle runs from x 150 to x 10, a negative width that the saved file keeps rather
    // than normalising.
    line.rect = QRectF(QPointF(150, 4), QPointF(10, 4)); // drawn right to left
    const ObjectRef added = doc.addObject(BandKind::Summary, line);
    // Moving Summary object 0 out of the band shifts the objects after it down one index, which is
    // why the added line is later read at added.index − 1.
    const ObjectRef moved = doc.moveToBand(ObjectRef{BandKind::Summary, 0}, BandKind::PageFooter, QRectF(5, 1, 30, 5));
    QCOMPARE(moved.band, BandKind::PageFooter);
    doc.removeObject(ObjectRef{BandKind::ColumnHeader, 0});
    // The page settings are copied, changed and handed back through setPage, so the document sees
    // the change and counts as modified.
    ReportPage p = doc.tpl().page;
    p.landscape = true;
    p.left = 15;
    doc.setPage(p);
    QVERIFY(doc.isModified());
    QVERIFY2(doc.save(&error), qPrintable(error));
    // Saving clears the modified flag.
    QVERIFY(!doc.isModified());

    ReportTemplate back;
    QCOMPARE(LoadTemplate(path, &back, &error), LoadResult::Loaded);
    // The reloaded template equals the in-memory one, and its XML, compared next, is byte-for-byte
    // the same.
    QVERIFY(back == doc.tpl());
    QCOMPARE(back.band(BandKind::PageHeader)->objects[0].text, QStringLiteral("  <单位> & \"名称\" 'x'\n第二行 [单位名称]  "));
    QCOMPARE(back.band(BandKind::PageHeader)->objects[0].rect, QRectF(20.5, 2.25, 120, 8));
    const ReportObject* l = doc.object(ObjectRef{BandKind::Summary, added.index - 1});
    QVERIFY(l);
    QCOMPARE(l->rect.topLeft(), QPointF(150, 4)); // a line keeps its direction
    QCOMPARE(TemplateToXml(back), TemplateToXml(doc.tpl()));

    // what XML cannot hold is dropped on saving, so the file always loads again
    doc.setText(first, QStringLiteral("a\x01" "b\x1f" "c\xFFFF"));
    QVERIFY(doc.save(&error));
    QCOMPARE(LoadTemplate(path, &back, &error), LoadResult::Loaded);
    // Characters 0x01, 0x1F and U+FFFF are not allowed in XML 1.0, which leaves abc in the file.
    QCOMPARE(back.band(BandKind::PageHeader)->objects[0].text, QStringLiteral("abc"));

    // geometry is kept inside the band and the page
    doc.setGeometry(first, QRectF(-30, 500, 9999, 4));
    // Asked for a rectangle far outside the band, setGeometry clamps it: left to 0, the right edge
    // within the page body width, and the bottom within the band height.
    const QRectF r = doc.object(first)->rect;
    QCOMPARE(r.left(), 0.0);
    QVERIFY(r.right() <= doc.tpl().page.bodyWidth() + 1e-9);
    QVERIFY(r.bottom() <= doc.tpl().band(BandKind::PageHeader)->height + 1e-9);
}

void TestPrintCore::hostileTemplatesAreRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("not xml") << QByteArray("销售单 这不是模板");
    QTest::newRow("wrong root") << QByteArray("<html><body/></html>");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("truncated") << QByteArray("<report><band kind=\"title\" height=\"10\"><text x=\"1\">abc");
    // Nested entity definitions that would expand when read.
    QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                               "<report><band kind=\"title\"><text>&b;</text></band></report>");
    // A DTD declaring an entity that refers to a file outside the template.
    QTest::newRow("external entity") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><report/>");
    QTest::newRow("number that is none") << QByteArray("<report><page width=\"abc\"/></report>");
    // A value that parses as a number but is not finite is refused like any non-number.
    QTest::newRow("not a finite number") << QByteArray("<report><band kind=\"title\" height=\"nan\"/></report>");
    QTest::newRow("unknown band") << QByteArray("<report><band kind=\"sidebar\" height=\"10\"/></report>");
    // Each band kind may occur at most once in a template.
    QTest::newRow("band twice") << QByteArray("<report><band kind=\"title\"/><band kind=\"title\"/></report>");
}

void TestPrintCore::hostileTemplatesAreRefused()
{
    QFETCH(QByteArray, xml);
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("坏.fr3")), xml);
    ReportTemplate t;
    QString error;
    QCOMPARE(LoadTemplate(path, &t, &error), LoadResult::Invalid);
    QVERIFY2(error.contains(QStringLiteral("模板文件格式错误")), qPrintable(error));
    // A refused file leaves no bands behind, so a failed load never yields half a template.
    QVERIFY(t.bands.isEmpty());
}

void TestPrintCore::missingTemplateGivesEmptyPage()
{
    ReportTemplate t;
    QString error;
    // A missing file is reported as Missing, not Invalid, so callers can tell the two apart.
    QCOMPARE(LoadTemplate(QDir::temp().filePath(QStringLiteral("无此模板.fr3")), &t, &error), LoadResult::Missing);
    ReportData d;
    d.setText(QStringLiteral("单据编号"), QStringLiteral("1"));
    const RenderedReport r = RenderReport(t, d);
    // An empty template still renders one blank page rather than none.
    QCOMPARE(r.pages.size(), 1);
    QVERIFY(r.pages[0].items.isEmpty());

    // huge but legal numbers are held within bounds
    QVERIFY(ParseTemplate("<report><page width=\"1e300\" height=\"5\" left=\"-4\"/><band kind=\"masterdata\" height=\"1e9\">"
                          "<text x=\"-1e9\" y=\"0\" w=\"1e9\" h=\"1e9\" size=\"100000\">x</text></band></report>",
                          &t, &error));
    // Out-of-range values are clamped: width 1e300 to 2000, height 5 to 20, negative left margin
    // to 0, and font size 100000 to 200.
    QCOMPARE(t.page.width, 2000.0);
    QCOMPARE(t.page.height, 20.0);
    QCOMPARE(t.page.left, 0.0);
    QCOMPARE(t.bands[0].objects[0].font.size, 200.0);
    d.setDataset(lines(3));
    // The 1e9 mm band cannot fit any page, so each of the three rows gets a page of its own.
    QCOMPARE(RenderReport(t, d).pages.size(), 3); // one oversized row per page, and no endless loop
}

void TestPrintCore::picturesStayInTheTemplateFolder()
{
    QTemporaryDir outside;
    QTemporaryDir dir;
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(outside.filePath(QStringLiteral("secret.png"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("rep/img"))));
    QVERIFY(img.save(dir.filePath(QStringLiteral("rep/img/logo.png"))));
    QVERIFY(img.save(dir.filePath(QStringLiteral("beside.png"))));
    QFile::link(outside.filePath(QStringLiteral("secret.png")), dir.filePath(QStringLiteral("rep/link.png")));
    // mkfifo is a POSIX command, so this step needs a system that has it.
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {dir.filePath(QStringLiteral("rep/pipe.png"))}) == 0); // would never end

    // Only img/logo.png lies inside the template's folder; the rest either reach outside it
    // (parent path, absolute path, a link to a file outside, .. inside a path, a drive path), name
    // nothing, name a pipe, or name a folder.
    const QStringList names = {QStringLiteral("img/logo.png"), QStringLiteral("../beside.png"), outside.filePath(QStringLiteral("secret.png")),
                               QStringLiteral("link.png"), QStringLiteral("img/../../beside.png"), QStringLiteral("C:/x.png"), QStringLiteral("none.png"),
                               QStringLiteral("pipe.png"), QStringLiteral("img")};
    QByteArray xml = "<report><band kind=\"title\" height=\"40\">";
    // Pictures are laid out 12 mm apart so that each gets its own item.
    for (int i = 0; i < names.size(); ++i)
        xml += QStringLiteral("<picture x=\"%1\" y=\"0\" w=\"10\" h=\"5\" file=\"%2\"/>").arg(i * 12).arg(names[i]).toUtf8();
    xml += "</band></report>";
    const QString path = writeFile(dir.filePath(QStringLiteral("rep/单.fr3")), xml);
    ReportTemplate t;
    QString error;
    QCOMPARE(LoadTemplate(path, &t, &error), LoadResult::Loaded);
    const RenderedReport r = RenderReport(t, ReportData());
    const auto& items = r.pages[0].items;
    QCOMPARE(items.size(), names.size());
    QVERIFY(!items[0].image.isNull());
    for (int i = 1; i < names.size(); ++i)
        QVERIFY2(items[i].image.isNull(), qPrintable(names[i]));
    // Each refused picture leaves an item without an image plus one warning: eight in all.
    QCOMPARE(r.warnings.size(), names.size() - 1);
}

void TestPrintCore::shippedTemplatesFillFromTheirVariables()
{
    const QDir rep(QStringLiteral(ZOVA_SOURCE_DIR "/rep"));
    // The .fr3 files shipped in the source rep folder must match DocumentCaptions exactly, with no
    // extra and no missing template.
    QStringList files = rep.entryList({QStringLiteral("*.fr3")});
    QStringList expected;
    for (const QString& c : DocumentCaptions())
        expected << c + QStringLiteral(".fr3");
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);

    for (const QString& caption : DocumentCaptions()) {
        ReportTemplate t;
        QString error;
        QCOMPARE(LoadTemplate(rep.filePath(caption + QStringLiteral(".fr3")), &t, &error), LoadResult::Loaded);
        // every placeholder is a variable of the window, a field of its lines, or the engine's own
        const QStringList vars = DocumentVariables(caption);
        for (const ReportBand& b : t.bands)
            for (const ReportObject& o : b.objects)
                for (const QString& ph : Placeholders(o.text)) {
                    QString inner = ph;
                    if (inner.startsWith(QLatin1String("SUM(")))
                        inner = inner.mid(4, inner.size() - 5);
                    // Field placeholders are recognised by the lines dataset's name followed by a
                    // dot.
                    const bool field = inner.startsWith(LinesDataset() + u'.');
                    bool known = vars.contains(inner) || TemplateDocument::systemNames().contains(inner);
                    for (const auto& f : DocumentFields(caption))
                        known = known || (field && inner.endsWith(u'"' + f.first + u'"'));
                    QVERIFY2(known, qPrintable(caption + QStringLiteral(": ") + ph));
                }
        const RenderedReport r = RenderReport(t, SampleData(caption));
        QCOMPARE(r.pages.size(), 1);
        const QString all = r.pages[0].texts().join(u'\n');
        // No [ left on the page means every placeholder was resolved.
        QVERIFY2(!all.contains(u'['), qPrintable(caption));
        // Checks for the sample business name and the document number 000128 that SampleData
        // supplies.
        QVERIFY2(all.contains(QStringLiteral("晴鹭家电批发部")) && all.contains(QStringLiteral("000128")), qPrintable(caption));
        QVERIFY2(all.contains(QStringLiteral("第 1 页 共 1 页")), qPrintable(caption));
        // nothing reaches past the paper
        for (const PageItem& it : r.pages[0].items)
            QVERIFY2(it.rect.normalized().right() <= r.pageSize.width() - t.page.right + 0.01, qPrintable(caption + it.text));
    }
}

// A long document's PDF says how far it has come, page by page, up to the whole.
void TestPrintCore::pdfReportsItsPages()
{
    ReportData d;
    d.setDataset(lines(60));
    const RenderedReport r = RenderReport(listTemplate(), d);
    QVERIFY(r.pages.size() >= 2);
    QTemporaryDir dir;
    QList<int> seen;
    QString error;
    // The callback is called once per page with a rising percentage, ending at 100.
    QVERIFY2(WritePdf(r, dir.filePath(QStringLiteral("长单据.pdf")), &error, [&](int percent) { seen << percent; }), qPrintable(error));
    QCOMPARE(seen.size(), r.pages.size());
    QCOMPARE(seen.last(), 100);
    // The first value is above zero, so no call reports 0 before any page is written.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()) && seen.first() > 0);
}

void TestPrintCore::pdfCarriesChineseText()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("销售单.pdf"));
    QString error;
    QVERIFY2(WritePdf(RenderReport(DefaultTemplate(QStringLiteral("销售单")), SampleData(QStringLiteral("销售单"))), pdf, &error), qPrintable(error));
    // Whitespace is stripped because -layout pads with spaces that vary with the font's metrics.
    const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* want : {"销售单", "东城家电商场", "海川滚筒洗衣机", "玖仟叁佰玖拾陆元整", "第1页共1页", "9596.00"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), qPrintable(QString::fromUtf8(want) + QStringLiteral("\n") + text));
    const QString fonts = test::RunProgram(QStringLiteral("pdffonts"), {pdf}).out;
    // pdffonts prints two heading lines, so section 2 is the first font's row, whose emb column
    // must read yes.
    if (!fonts.isEmpty()) // the font is embedded: the PDF reads the same on a machine without it
        QVERIFY2(fonts.section(u'\n', 2, 2).contains(QStringLiteral(" yes ")), qPrintable(fonts));

    // a failed write keeps no half file and says why
    QVERIFY(!WritePdf(RenderedReport(), dir.filePath(QStringLiteral("无此文件夹/x.pdf")), &error));
    // An unwritable folder makes WritePdf fail, with an error message that starts with 无法写入.
    QVERIFY(error.startsWith(QStringLiteral("无法写入")));

    // only a regular file is written: a symbolic link stays, and so does the file it points at
    const QString link = dir.filePath(QStringLiteral("链接.pdf"));
    // The link points at the PDF just written, giving a target whose bytes can be compared
    // afterwards.
    QVERIFY(QFile::link(pdf, link));
    // Reads the whole PDF, or returns an empty array when it cannot be opened.
    const auto bytes = [&] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray written = bytes();
    QVERIFY(!WritePdf(RenderedReport(), link, &error));
    QVERIFY2(error.contains(QStringLiteral("它是符号链接，导出只写入普通文件")), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    // Writing through the link is refused: the link stays a link and its target's bytes are
    // unchanged.
    QCOMPARE(bytes(), written);
}

void TestPrintCore::gridPrint()
{
    GridPrintSource g;
    g.title = QStringLiteral("商品销售汇总表");
    g.setValue(QStringLiteral("v1"), QStringLiteral("日期：2026-03-01 至 2026-03-31"));
    g.setValue(QStringLiteral("v2"), QStringLiteral("客户：全部  部门：全部  品牌：全部"));
    // A | in a title makes a two-level heading: 商品|名称 and 商品|型号 share one top heading. The widths
    // add up to 500 units, which fitting scales to the 190 mm body.
    g.columns = {{QStringLiteral("商品编码"), 100, Qt::AlignLeft}, {QStringLiteral("商品|名称"), 160, Qt::AlignLeft},
                 {QStringLiteral("商品|型号"), 100, Qt::AlignLeft}, {QStringLiteral("数量"), 60, Qt::AlignRight},
                 {QStringLiteral("金额"), 80, Qt::AlignRight}};
    for (int i = 0; i < 120; ++i)
        g.rows << QStringList{QStringLiteral("G%1").arg(i), QStringLiteral("名称%1").arg(i), QStringLiteral("M"), QString::number(i), QStringLiteral("1.00")};
    // The footer row prints only on the last page.
    g.footers << QStringList{QString(), QString(), QStringLiteral("合计："), QStringLiteral("7140"), QStringLiteral("120.00")};
    const RenderedReport r = RenderGrid(g);
    QVERIFY(r.pages.size() >= 3);
    // When ZOVA_GRAB_DIR is set, the PDF is written there to be looked at; the result of the write
    // is ignored.
    if (!qEnvironmentVariableIsEmpty("ZOVA_GRAB_DIR")) {
        QString error;
        WritePdf(r, QDir(qEnvironmentVariable("ZOVA_GRAB_DIR")).filePath(QStringLiteral("grid.pdf")), &error);
    }

    // Assumes a page 210 mm wide with 10 mm margins on each side, leaving a 190 mm body.
    const double body = 210 - 2 * 10;
    for (int p = 0; p < r.pages.size(); ++p) {
        const QStringList t = r.pages[p].texts();
        QCOMPARE(t.first(), g.title);
        QCOMPARE(t.contains(QStringLiteral("日期：2026-03-01 至 2026-03-31")), p == 0);
        // Shared by two columns, 商品 is printed once as a spanning heading rather than twice.
        QCOMPARE(t.count(QStringLiteral("商品")), 1); // one heading over 名称 and 型号
        QVERIFY(t.contains(QStringLiteral("名称")) && t.contains(QStringLiteral("型号")) && t.contains(QStringLiteral("商品编码")));
        QCOMPARE(t.contains(QStringLiteral("合计：")), p == r.pages.size() - 1);
        QCOMPARE(t.last(), QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(r.pages.size()));
        double right = 0;
        for (const PageItem& it : r.pages[p].items)
            right = std::max(right, it.rect.right());
        // The rightmost edge lands at 10 + 190 = 200 mm on every page.
        QVERIFY(qAbs(right - (10 + body)) < 0.01); // scaled to the page width
    }
    // the shared heading spans its two columns
    for (const PageItem& it : r.pages[0].items)
        if (it.text == QStringLiteral("商品"))
            QVERIFY(qAbs(it.rect.width() - body * 260 / 500) < 0.01);

    // a member without line 2 prints one line
    g.values.remove(QStringLiteral("v2"));
    // Without v2 only one line stands under the title, and no raw %[ is left behind from the
    // missing value.
    const QStringList first = RenderGrid(g).pages[0].texts();
    QVERIFY(!first.join(u'|').contains(QStringLiteral("%[")));
    QCOMPARE(first.value(1), QStringLiteral("日期：2026-03-01 至 2026-03-31"));
    QCOMPARE(first.value(2), QStringLiteral("商品编码"));
}

void TestPrintCore::gridAtNaturalWidthGoesOnFurtherPages()
{
    GridPrintSource g;
    g.title = QStringLiteral("商品进销存汇总表");
    // Without fitting, each column keeps its natural width instead of being shrunk to the page.
    g.fitToWidth = false;
    for (int c = 0; c < 12; ++c)
        g.columns << GridPrintColumn{QStringLiteral("列%1").arg(c), 90, Qt::AlignRight};
    for (int i = 0; i < 5; ++i) {
        QStringList row;
        for (int c = 0; c < 12; ++c)
            row << QStringLiteral("%1-%2").arg(i).arg(c);
        g.rows << row;
    }
    const RenderedReport r = RenderGrid(g);
    QCOMPARE(r.pages.size(), 2); // 12 × 23.8 mm do not fit 190 mm
    QStringList seen;
    for (const RenderedPage& p : r.pages) {
        for (const PageItem& it : p.items) {
            // Columns that do not fit continue on a further page rather than running past the 200
            // mm right edge.
            QVERIFY(it.rect.right() <= 200 + 1e-6);
            if (it.text.startsWith(QStringLiteral("列")))
                seen << it.text;
        }
    }
    // Each of the twelve headings prints exactly once, so no column is dropped or repeated across
    // the pages.
    QCOMPARE(seen.size(), 12);
}

void TestPrintCore::cliPrintsTemplateToPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    // The JSON amount 100.5 is a number, not a string, and is printed below in capital figures.
    const QString vars = writeFile(dir.filePath(QStringLiteral("vars.json")),
                                   QStringLiteral("{\"单位名称\":\"晴鹭家电\",\"单据编号\":\"000321\",\"客户名称\":\"O'Neil 商行\",\"应收金额\":100.5}").toUtf8());
    // The CSV starts with a byte-order mark, uses CRLF line ends, and quotes a field that holds a
    // comma and doubled quotes, which must read back as one value.
    const QString csv = writeFile(dir.filePath(QStringLiteral("lines.csv")),
                                  QStringLiteral("\xFEFFspno,_spname,sl,je\r\n01,\"冰箱, \"\"双门\"\"\",2,3000\r\n02,彩电,1,1999.5\r\n").toUtf8());
    const QString tpl = QStringLiteral(ZOVA_SOURCE_DIR "/rep/销售单.fr3");
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    test::ProgramResult r = test::RunCli({QStringLiteral("print"), tpl, QStringLiteral("--vars"), vars, QStringLiteral("--data"), csv,
                                          QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.code, 0);
    const QString text = pdfText(pdf);
    // 4999.50 is 3000 + 1999.5, the total of the two amounts in the CSV.
    for (const char* want : {"晴鹭家电", "000321", "O'Neil 商行", "冰箱, \"双门\"", "彩电", "4999.50", "壹佰元伍角"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), qPrintable(QString::fromUtf8(want) + QStringLiteral("\n") + text));

    // usage errors and refusals
    QCOMPARE(test::RunCli({QStringLiteral("print"), tpl}).code, 2);
    // The call above, with no --pdf, exits with 2 as a usage error; a refused input such as a
    // missing template exits with 1 and says why on standard error.
    r = test::RunCli({QStringLiteral("print"), dir.filePath(QStringLiteral("无.fr3")), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("模板文件不存在")));
    const QString bad = writeFile(dir.filePath(QStringLiteral("坏.fr3")), "<report><band kind=\"x\"/></report>");
    r = test::RunCli({QStringLiteral("print"), bad, QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("模板文件格式错误")), qPrintable(r.err));
    // A JSON file whose top level is an array, not an object, is refused with exit code 1.
    const QString badJson = writeFile(dir.filePath(QStringLiteral("bad.json")), "[1,2]");
    QCOMPARE(test::RunCli({QStringLiteral("print"), tpl, QStringLiteral("--vars"), badJson, QStringLiteral("--pdf"), pdf}).code, 1);
}

void TestPrintCore::businessNameComesFromTheBooks()
{
    // Opens the books for this row's engine; they are closed at the end so that the next row
    // starts fresh.
    ZOVA_OPEN_BOOKS();
    test::LogInAs(QStringLiteral("王芳"));
    // After setting parameter 18, the 单位名称 variable resolves to this value, quote included.
    SetParam(18, QStringLiteral("晴鹭家电'城东店"));
    ReportData d;
    d.addSystemVariables();
    QCOMPARE(ResolveText(QStringLiteral("[单位名称]/[操作员]"), d, {}), QStringLiteral("晴鹭家电'城东店/王芳"));

    ReportData own; // what the caller passes wins
    own.setText(QStringLiteral("单位名称"), QStringLiteral("分店"));
    // A value the caller set before addSystemVariables is kept and not overwritten.
    own.addSystemVariables();
    QCOMPARE(own.variable(QStringLiteral("单位名称")), QStringLiteral("分店"));
    // Closing the main connection lets the next engine row open its own books.
    Db::main().close();
}

// Generates main() for the suite; the moc include after it supplies the meta-object code for the
// Q_OBJECT class.
QTEST_MAIN(TestPrintCore)
#include "tst_print_core.moc"
