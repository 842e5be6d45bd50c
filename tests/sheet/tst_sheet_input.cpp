#include "sheet/compoundfile.h"
#include "sheet/sheetreader.h"
#include "sheet/sheetwriter.h"
#include "sheetfixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace zova;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A Workbook stream of the given records, in a compound file.
QByteArray xlsOf(const QByteArray& records)
{
    QByteArray stream = test::BiffRecord(0x0809, QByteArray::fromHex("000605000000000000000000060000 00").replace(' ', "")) + records
                        + test::BiffRecord(0x000A, {});
    stream.append(4608 - stream.size(), '\0');
    return WriteCompoundFile(QStringLiteral("Workbook"), stream);
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

class TestSheetInput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;
    QString newPath(const QString& suffix) { return m_dir.filePath(QStringLiteral("f%1%2").arg(++m_files).arg(suffix)); }

    QString writeXlsx(const Parts& parts)
    {
        const QString path = newPath(QStringLiteral(".xlsx"));
        return test::WriteZip(path, parts) ? path : QString();
    }

    QByteArray ourFile(SheetFileType type, int rows)
    {
        SheetContent c;
        for (int i = 0; i < rows; ++i)
            c.rows.append({SheetCell::fromText(QStringLiteral("第%1行").arg(i)), SheetCell::fromNumber(i)});
        const QString path = newPath(type == SheetFileType::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"));
        QString error;
        return WriteSheetFile(path, c, type, &error) ? fileBytes(path) : QByteArray();
    }

private slots:
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 12.0 << QStringLiteral("12");
        QTest::newRow("half") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("phone number") << 13800138000.0 << QStringLiteral("13800138000");
        QTest::newRow("small") << 0.0000001 << QStringLiteral("0.0000001");
        QTest::newRow("past 15 digits") << 1234567890123456789.0 << QStringLiteral("1234567890123460000");
        QTest::newRow("amount") << -1234.56 << QStringLiteral("-1234.56");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SheetNumberText(value), text);
    }

    void xlsxCells_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QByteArray>("workbookPr");
        QTest::addColumn<QList<QStringList>>("expected");

        QTest::newRow("shared strings, runs, reading aids, gaps")
            << QByteArray("<row r='1'><c r='A1' t='s'><v>0</v></c><c r='D1' t='s'><v>1</v></c></row>"
                          "<row r='3'><c r='B3' t='s'><v>2</v></c></row>")
            << QByteArray("<si><t>海尔</t></si>"
                          "<si><r><rPr><b/></rPr><t>冰</t></r><r><t xml:space='preserve'>箱 </t></r>"
                          "<rPh sb='0' eb='1'><t>ひょう</t></rPh></si><si><t>a_x000D_b</t></si>")
            << QByteArray() << QByteArray()
            << QList<QStringList>{{"海尔", "", "", "冰箱 "}, {}, {"", "a\rb"}};

        QTest::newRow("inline, formula, boolean, error, numbers")
            << QByteArray("<row><c t='inlineStr'><is><r><t>内</t></r><r><t>联</t></r></is></c>"
                          "<c t='str'><f>A1&amp;'x'</f><v>内联x</v></c><c t='b'><v>1</v></c><c t='b'><v>0</v></c>"
                          "<c t='e'><v>#DIV/0!</v></c><c><v>1.5E3</v></c><c><f>1/3</f><v>0.33333333333333331</v></c></row>")
            << QByteArray() << QByteArray() << QByteArray()
            << QList<QStringList>{{"内联", "内联x", "1", "0", "#DIV/0!", "1500", "0.333333333333333"}};

        QTest::newRow("dates by number format")
            << QByteArray("<row><c s='0'><v>45366</v></c><c s='1'><v>45366</v></c><c s='2'><v>45366.75</v></c>"
                          "<c s='3'><v>45366</v></c><c s='4'><v>45366</v></c><c s='5'><v>0.5</v></c>"
                          "<c s='1'><v>59</v></c><c s='1'><v>61</v></c><c s='6'><v>45366</v></c></row>")
            << QByteArray()
            << QByteArray("<numFmts count='3'><numFmt numFmtId='164' formatCode='yyyy/m/d\\ h:mm'/>"
                          "<numFmt numFmtId='165' formatCode='0.00_);[Red]\\(0.00\\)'/>"
                          "<numFmt numFmtId='166' formatCode='[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;'/></numFmts>"
                          "<cellStyleXfs count='1'><xf numFmtId='14'/></cellStyleXfs>"
                          "<cellXfs count='7'><xf numFmtId='0'/><xf numFmtId='14'/><xf numFmtId='164'/><xf numFmtId='165'/>"
                          "<xf numFmtId='166'/><xf numFmtId='21'/><xf numFmtId='31'/></cellXfs>")
            << QByteArray()
            << QList<QStringList>{{"45366", "2024-03-15", "2024-03-15 18:00:00", "45366", "2024-03-15", "12:00:00",
                                   "1900-02-28", "1900-03-01", "2024-03-15"}};

        QTest::newRow("1904 dates")
            << QByteArray("<row><c s='1'><v>0</v></c><c s='1'><v>366</v></c></row>")
            << QByteArray() << QByteArray("<cellXfs><xf numFmtId='0'/><xf numFmtId='14'/></cellXfs>")
            << QByteArray("<workbookPr date1904='1'/>")
            << QList<QStringList>{{"1904-01-01", "1905-01-01"}};

        QTest::newRow("rows and cells without references")
            << QByteArray("<row><c><v>1</v></c><c r='C1'><v>3</v></c><c><v>4</v></c></row>"
                          "<row><c r='B2'><v>5</v></c></row><row r='5'><c r='A5'><v>6</v></c></row>"
                          "<row r='9'><c r='Z9' s='0'/><c r='AA9' t='s'/></row>")
            << QByteArray() << QByteArray() << QByteArray()
            << QList<QStringList>{{"1", "", "3", "4"}, {"", "5"}, {}, {}, {"6"}};
    }
    void xlsxCells()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QByteArray, styles);
        QFETCH(QByteArray, workbookPr);
        QFETCH(QList<QStringList>, expected);
        const QString path = writeXlsx(test::XlsxParts(sheetData, sharedStrings, styles, workbookPr));
        QVERIFY(!path.isEmpty());
        SheetTable t;
        QString error;
        QVERIFY2(ReadSheetFile(path, &t, &error), qPrintable(error));
        QCOMPARE(t.rows(), expected);
    }

    void xlsxFollowsRelationships()
    {
        // the first worksheet in the workbook's list (a chart sheet before it is passed over),
        // wherever the relationships put it
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        const Parts parts = {
            {QStringLiteral("_rels/.rels"),
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"a\" Type=\"" + rel + "extended-properties\" Target=\"docProps/app.xml\"/>"
             "<Relationship Id=\"b\" Type=\"" + rel + "officeDocument\" Target=\"/book/main.xml\"/></Relationships>"},
            {QStringLiteral("book/main.xml"),
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"图\" sheetId=\"3\" rel:id=\"rId3\"/><sheet name=\"甲\" sheetId=\"2\" rel:id=\"rId7\"/><sheet name=\"乙\" sheetId=\"1\" rel:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("book/_rels/main.xml.rels"),
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"sheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" + rel + "chartsheet\" Target=\"charts/sheet1.xml\"/>"
             "<Relationship Id=\"rId7\" Type=\"" + rel + "worksheet\" Target=\"../other/./first.xml\"/>"
             "<Relationship Id=\"rId9\" Type=\"" + rel + "sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
            {QStringLiteral("book/strings.xml"), "<sst><si><t>甲表</t></si><si><t>乙表</t></si></sst>"},
            {QStringLiteral("book/sheets/sheet1.xml"), "<worksheet><sheetData><row><c t=\"s\"><v>1</v></c></row></sheetData></worksheet>"},
            {QStringLiteral("other/first.xml"), "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>"},
        };
        SheetTable t;
        QString error;
        QVERIFY2(ReadSheetFile(writeXlsx(parts), &t, &error), qPrintable(error));
        QCOMPARE(t.rows(), QList<QStringList>{{"甲表"}});
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QString invalid = QStringLiteral("不是有效的 Excel 工作簿");
        const QString tooLarge = QStringLiteral("工作表过大，无法导入");
        const QString password = QStringLiteral("文件设有密码，请先在表格软件中取消密码再导入");
        auto zipBytes = [this](const Parts& parts) {
            const QString path = writeXlsx(parts);
            return path.isEmpty() ? QByteArray("zip not written") : fileBytes(path);
        };

        QTest::newRow("missing") << false << QByteArray() << QStringLiteral("文件不存在");
        QTest::newRow("empty") << true << QByteArray() << invalid;
        QByteArray noise(20000, '\0');
        QRandomGenerator random(7);
        for (char& c : noise)
            c = char(random.generate());
        QTest::newRow("random bytes") << true << noise << invalid;
        QTest::newRow("text") << true << QByteArray("编码\t名称\n0101\t冰箱\n") << invalid;
        QTest::newRow("zip without workbook") << true << zipBytes({{QStringLiteral("readme.txt"), "hello"}}) << invalid;
        const QByteArray xlsx = ourFile(SheetFileType::Xlsx, 50);
        QTest::newRow("truncated xlsx") << true << xlsx.left(xlsx.size() / 2) << invalid;
        const QByteArray xls = ourFile(SheetFileType::Xls, 500);
        QTest::newRow("truncated xls") << true << xls.left(xls.size() / 2) << invalid;
        QTest::newRow("xls header only") << true << xls.left(512) << invalid;
        QTest::newRow("sheet cut off") << true
            << zipBytes(test::WithPart(test::XlsxParts({}), QStringLiteral("xl/worksheets/sheet1.xml"),
                                       "<worksheet><sheetData><row><c><v>1"))
            << invalid;
        QTest::newRow("string index past the table") << true
            << zipBytes(test::XlsxParts("<row><c t='s'><v>5</v></c></row>", "<si><t>一</t></si>")) << invalid;
        QTest::newRow("cell reference out of range") << true
            << zipBytes(test::XlsxParts("<row><c r='XFE1'><v>5</v></c></row>")) << invalid;
        QTest::newRow("deeply nested") << true
            << zipBytes(test::XlsxParts(QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000))) << invalid;
        QByteArray spread;
        for (int r = 1; r <= 300; ++r)
            spread += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r).toUtf8();
        QTest::newRow("cells spread far apart") << true << zipBytes(test::XlsxParts(spread)) << tooLarge;
        Parts noSheets = test::XlsxParts({});
        noSheets[2].second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>";
        QTest::newRow("workbook without sheets") << true << zipBytes(noSheets) << QStringLiteral("工作簿中没有工作表");
        QTest::newRow("compound file of a document") << true
            << WriteCompoundFile(QStringLiteral("WordDocument"), QByteArray(5000, 'x')) << invalid;
        QTest::newRow("protected xlsx") << true
            << WriteCompoundFile(QStringLiteral("EncryptedPackage"), QByteArray(5000, 'x')) << password;
        QTest::newRow("protected xls") << true << xlsOf(test::BiffRecord(0x002F, QByteArray(54, '\1'))) << password;

        // a DIMENSIONS record that asks for more cells than a sheet can have, or than is sensible
        auto withDimensions = [&](quint32 rows, quint16 columns) {
            QByteArray bytes = xls;
            CompoundFile cf;
            QByteArray stream;
            cf.open(bytes);
            cf.readStream(QStringLiteral("Workbook"), &stream);
            const qsizetype dim = test::FindRecord(stream.mid(test::FindRecord(stream.mid(1), 0x0809) + 1), 0x0200)
                                  + test::FindRecord(stream.mid(1), 0x0809) + 1;
            bytes.replace(512 + dim + 8, 4, le32(rows));
            bytes.replace(512 + dim + 14, 2, le16(columns));
            return bytes;
        };
        QTest::newRow("dimensions past the format") << true << withDimensions(0x7FFFFFFF, 2) << invalid;
        QTest::newRow("dimensions overflowing") << true << withDimensions(0x01000001, 256) << invalid;
        QTest::newRow("dimensions too large") << true << withDimensions(65536, 256) << tooLarge;
        const QByteArray sheetBof = test::BiffRecord(0x0809, QByteArray::fromHex("0006100000000000000000000600 0000").replace(' ', ""));
        QTest::newRow("cells without dimensions") << true
            << xlsOf(sheetBof + test::BiffRecord(0x0203, le16(65535) + le16(255) + le16(15) + QByteArray(8, '\0'))
                     + test::BiffRecord(0x0203, QByteArray(14, '\0')))
            << tooLarge;
        QTest::newRow("string longer than its record") << true
            << xlsOf(test::BiffRecord(0x0042, le16(1200)) + test::BiffRecord(0x00FC, le32(1) + le32(1) + le16(4000) + "\1abcd"))
            << invalid;
        QTest::newRow("label longer than its record") << true
            << xlsOf(sheetBof + test::BiffRecord(0x0204, le16(0) + le16(0) + le16(15) + le16(60000) + "\0abc"))
            << invalid;
        QTest::newRow("record past the stream") << true
            << xlsOf(test::BiffRecord(0x0042, le16(1200)) + le16(0x0031) + le16(8000) + "abc") << invalid;
    }
    void refusesDamagedFiles()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = newPath(QStringLiteral(".xls"));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        SheetTable t;
        t.setCell(0, 0, QStringLiteral("旧内容"));
        QString error;
        QVERIFY(!ReadSheetFile(path, &t, &error));
        QCOMPARE(error, QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
        QCOMPARE(t.rowCount(), 0);
    }

    void stopsReadingAPartPastTheLimit()
    {
        // a small archive whose sheet unpacks to more than is ever read
        QByteArray sheet;
        sheet.reserve(300 * 1024 * 1024);
        sheet += "<worksheet><sheetData>";
        sheet.append(300 * 1024 * 1024, ' ');
        const QString path = writeXlsx(test::WithPart(test::XlsxParts({}), QStringLiteral("xl/worksheets/sheet1.xml"), sheet));
        sheet.clear();
        QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
        SheetTable t;
        QString error;
        QVERIFY(!ReadSheetFile(path, &t, &error));
        QVERIFY2(error.endsWith(QStringLiteral("工作表过大，无法导入")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSheetInput)
#include "tst_sheet_input.moc"
