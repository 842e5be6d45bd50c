#include "sheet/compoundfile.h"
#include "sheet/sheetreader.h"
#include "sheet/sheetwriter.h"
#include "sheetfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace zova;

Q_DECLARE_METATYPE(zova::SheetFileType)

namespace {

SheetCell T(const QString& s) { return SheetCell::fromText(s); }
SheetCell N(double v, const QString& format = {}) { return SheetCell::fromNumber(v, format); }
SheetCell E() { return {}; }

void addBothTypes()
{
    QTest::addColumn<SheetFileType>("type");
    QTest::newRow("xls") << SheetFileType::Xls;
    QTest::newRow("xlsx") << SheetFileType::Xlsx;
}

QString suffix(SheetFileType type) { return type == SheetFileType::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"); }

QByteArray workbookStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    CompoundFile cf;
    QByteArray stream;
    if (!cf.open(f.readAll()) || !cf.readStream(QStringLiteral("Workbook"), &stream))
        return {};
    return stream;
}

/// (type, offset) of every record up to the end of the last substream.
QList<QPair<quint16, qsizetype>> records(const QByteArray& stream)
{
    QList<QPair<quint16, qsizetype>> out;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 t = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 n = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (t == 0 && n == 0)
            break;
        out.append({t, at});
        at += 4 + n;
    }
    return out;
}

} // namespace

class TestSheetFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void roundTrip_data() { addBothTypes(); }
    void roundTrip()
    {
        QFETCH(SheetFileType, type);
        SheetContent c;
        c.sheetName = QStringLiteral("商品[列表]");
        c.boldFirstRow = true;
        c.columnWidths = {10, 30, 0, 12};
        c.rows = {
            {T(QStringLiteral("编码")), T(QStringLiteral("名称")), E(), T(QStringLiteral("单价"))},
            {T(QStringLiteral("0101")), T(QStringLiteral("海尔冰箱 BCD-215")), N(12), N(2.5, QStringLiteral("0.00"))},
            {},
            {T(QStringLiteral("带\"引号\"与\n换行 & <标记>")), E(), N(-3.75, QStringLiteral("#,##0.00")), N(13800138000.0)},
            {N(0.1 + 0.2), E(), E(), E(), E(), T(QStringLiteral("末尾"))},
            {N(45366, QStringLiteral("yyyy-mm-dd")), T(QString()), N(0), T(QStringLiteral("型号_x0041_"))},
        };
        const QString file = path(QStringLiteral("roundtrip") + suffix(type));
        QString error;
        QVERIFY2(WriteSheetFile(file, c, type, &error), qPrintable(error));

        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        const QList<QStringList> expected = {
            {QStringLiteral("编码"), QStringLiteral("名称"), QString(), QStringLiteral("单价")},
            {QStringLiteral("0101"), QStringLiteral("海尔冰箱 BCD-215"), QStringLiteral("12"), QStringLiteral("2.5")},
            {},
            {QStringLiteral("带\"引号\"与\n换行 & <标记>"), QString(), QStringLiteral("-3.75"), QStringLiteral("13800138000")},
            {QStringLiteral("0.3"), QString(), QString(), QString(), QString(), QStringLiteral("末尾")},
            {QStringLiteral("2024-03-15"), QString(), QStringLiteral("0"), QStringLiteral("型号_x0041_")},
        };
        QCOMPARE(t.rows(), expected);
        QCOMPARE(t.rowCount(), 6);
        QCOMPARE(t.columnCount(), 6);
        QCOMPARE(t.cell(4, 5), QStringLiteral("末尾"));
        QCOMPARE(t.cell(2, 0), QString());
        QCOMPARE(t.cell(99, 99), QString());
    }

    void sharedStringsSpanRecords_data() { addBothTypes(); }
    void sharedStringsSpanRecords()
    {
        // far more than one record of strings, with one string longer than a record
        QFETCH(SheetFileType, type);
        SheetContent c;
        QString longText;
        for (int i = 0; i < 5000; ++i)
            longText += QChar(0x4E00 + i % 500);
        for (int i = 0; i < 3000; ++i)
            c.rows.append({T(QStringLiteral("商品%1号 型号-%2").arg(i).arg(i * 7)), N(i * 1.5), T(QStringLiteral("台"))});
        c.rows[10][0] = T(longText);
        c.rows[2000][2] = T(longText + QStringLiteral("尾"));
        const QString file = path(QStringLiteral("many") + suffix(type));
        QString error;
        QVERIFY2(WriteSheetFile(file, c, type, &error), qPrintable(error));
        if (type == SheetFileType::Xls) {
            int continues = 0;
            for (const auto& r : records(workbookStream(file)))
                continues += r.first == 0x003C;
            QVERIFY2(continues >= 3, qPrintable(QString::number(continues)));
        }

        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.rowCount(), 3000);
        for (int i = 0; i < 3000; ++i) {
            const QString first = i == 10 ? longText : QStringLiteral("商品%1号 型号-%2").arg(i).arg(i * 7);
            const QString third = i == 2000 ? longText + QStringLiteral("尾") : QStringLiteral("台");
            QCOMPARE(t.cell(i, 0), first);
            QCOMPARE(t.cell(i, 1), QString::number(i * 1.5));
            QCOMPARE(t.cell(i, 2), third);
        }
    }

    void longestTexts()
    {
        // a cell holds 32767 characters; the .xls reader cannot follow a text over several records
        SheetContent c;
        c.rows = {{T(QString(40000, QChar(u'长'))), T(QStringLiteral("后"))}};
        SheetTable t;
        QString error;
        QVERIFY2(WriteSheetFile(path(QStringLiteral("long.xlsx")), c, SheetFileType::Xlsx, &error), qPrintable(error));
        QVERIFY2(ReadSheetFile(path(QStringLiteral("long.xlsx")), &t, &error), qPrintable(error));
        QCOMPARE(t.cell(0, 0), QString(32767, QChar(u'长')));
        QCOMPARE(t.cell(0, 1), QStringLiteral("后"));

        QVERIFY2(WriteSheetFile(path(QStringLiteral("long.xls")), c, SheetFileType::Xls, &error), qPrintable(error));
        QByteArray stream = workbookStream(path(QStringLiteral("long.xls")));
        const qsizetype sst = test::FindRecord(stream, 0x00FC);
        QCOMPARE(qFromLittleEndian<quint16>(stream.constData() + sst + 12), quint16(32767));
        QVERIFY(!ReadSheetFile(path(QStringLiteral("long.xls")), &t, &error));
        QVERIFY2(error.endsWith(QStringLiteral("单元格文字过长（约四千字以上），无法导入")), qPrintable(error));
    }

    void extsstPointsAtStrings()
    {
        // the index that Excel uses to find strings: each bucket's position must be a string's start
        SheetContent c;
        QStringList strings;
        for (int i = 0; i < 2000; ++i) {
            strings.append(QStringLiteral("第%1个字符串").arg(i).repeated(1 + i % 5));
            c.rows.append({T(strings.last())});
        }
        const QString file = path(QStringLiteral("extsst.xls"));
        QString error;
        QVERIFY2(WriteSheetFile(file, c, SheetFileType::Xls, &error), qPrintable(error));
        const QByteArray stream = workbookStream(file);
        const auto recs = records(stream);
        QSet<qsizetype> sstRecordStarts;
        qsizetype ext = -1;
        for (const auto& [type, at] : recs) {
            if (type == 0x00FC || type == 0x003C)
                sstRecordStarts.insert(at);
            if (type == 0x00FF)
                ext = at;
        }
        QVERIFY(ext > 0);
        const char* e = stream.constData() + ext + 4;
        const int perBucket = qFromLittleEndian<quint16>(e);
        const int buckets = (qFromLittleEndian<quint16>(stream.constData() + ext + 2) - 2) / 8;
        QVERIFY(perBucket >= 8);
        QCOMPARE(buckets, (strings.size() + perBucket - 1) / perBucket);
        for (int b = 0; b < buckets; ++b) {
            const quint32 position = qFromLittleEndian<quint32>(e + 2 + 8 * b);
            const quint16 inRecord = qFromLittleEndian<quint16>(e + 2 + 8 * b + 4);
            QVERIFY2(sstRecordStarts.contains(qsizetype(position) - inRecord), qPrintable(QString::number(b)));
            const QString& s = strings[b * perBucket];
            QCOMPARE(int(qFromLittleEndian<quint16>(stream.constData() + position)), int(s.size()));
            QCOMPARE(QChar(qFromLittleEndian<quint16>(stream.constData() + position + 3)), s.at(0));
        }
    }

    void smallWorkbookNeedsNoMiniStream()
    {
        SheetContent c;
        c.rows = {{T(QStringLiteral("一"))}};
        const QString file = path(QStringLiteral("small.xls"));
        QString error;
        QVERIFY2(WriteSheetFile(file, c, SheetFileType::Xls, &error), qPrintable(error));
        QCOMPARE(QFileInfo(file).size() % 512, 0);
        const QByteArray stream = workbookStream(file);
        QVERIFY(stream.size() > 4096);
        const auto recs = records(stream);
        QCOMPARE(recs.first().first, quint16(0x0809));
        QCOMPARE(recs.last().first, quint16(0x000A));
        const qsizetype codepage = test::FindRecord(stream, 0x0042);
        QVERIFY(codepage > 0);
        QCOMPARE(qFromLittleEndian<quint16>(stream.constData() + codepage + 4), quint16(1200));
        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.cell(0, 0), QStringLiteral("一"));
    }

    void largeXlsNeedsMoreAllocationSectors()
    {
        // past 109 sectors of allocation table the container chains further ones
        SheetContent c;
        for (int r = 0; r < 45000; ++r) {
            QList<SheetCell> row;
            for (int col = 0; col < 10; ++col)
                row.append(N(r * 10 + col));
            c.rows.append(row);
        }
        const QString file = path(QStringLiteral("large.xls"));
        QString error;
        QVERIFY2(WriteSheetFile(file, c, SheetFileType::Xls, &error), qPrintable(error));
        QVERIFY(QFileInfo(file).size() > 109LL * 128 * 512);
        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.rowCount(), 45000);
        QCOMPARE(t.columnCount(), 10);
        QCOMPARE(t.cell(0, 0), QStringLiteral("0"));
        QCOMPARE(t.cell(44999, 9), QStringLiteral("449999"));
        QCOMPARE(t.cell(23456, 7), QStringLiteral("234567"));
    }

    void emptyTable_data() { addBothTypes(); }
    void emptyTable()
    {
        // an export of a grid without rows still makes a workbook
        QFETCH(SheetFileType, type);
        const QString file = path(QStringLiteral("empty") + suffix(type));
        QString error;
        QVERIFY2(WriteSheetFile(file, SheetContent(), type, &error), qPrintable(error));
        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(t.columnCount(), 0);
    }

    void contentDecidesHowToRead_data() { addBothTypes(); }
    void contentDecidesHowToRead()
    {
        QFETCH(SheetFileType, type);
        const QString file = path(QStringLiteral("wrong-name") + (type == SheetFileType::Xls ? QStringLiteral(".xlsx") : QStringLiteral(".xls")));
        SheetContent c;
        c.rows = {{T(QStringLiteral("名")), N(7)}};
        QString error;
        QVERIFY2(WriteSheetFile(file, c, type, &error), qPrintable(error));
        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.row(0), QStringList({QStringLiteral("名"), QStringLiteral("7")}));
    }

    void refusesTablesPastTheFormatsLimit_data()
    {
        QTest::addColumn<SheetFileType>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("says");
        QTest::newRow("xls rows") << SheetFileType::Xls << 65537 << 1 << QStringLiteral("请改存为 .xlsx 文件");
        QTest::newRow("xls columns") << SheetFileType::Xls << 1 << 257 << QStringLiteral("256 列");
        QTest::newRow("xlsx columns") << SheetFileType::Xlsx << 1 << 16385 << QStringLiteral("16384 列");
    }
    void refusesTablesPastTheFormatsLimit()
    {
        QFETCH(SheetFileType, type);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, says);
        SheetContent c;
        c.rows.resize(rows);
        c.rows[0].resize(columns);
        const QString file = path(QStringLiteral("limit") + suffix(type));
        QString error;
        QVERIFY(!WriteSheetFile(file, c, type, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法写入文件“")) && error.contains(says), qPrintable(error));
        QVERIFY(!QFile::exists(file));
    }

    void replacesOnlyWhenComplete_data() { addBothTypes(); }
    void replacesOnlyWhenComplete()
    {
        QFETCH(SheetFileType, type);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("报表") + suffix(type));
        SheetContent old;
        old.rows = {{T(QStringLiteral("旧"))}};
        QString error;
        QVERIFY2(WriteSheetFile(file, old, type, &error), qPrintable(error));
        SheetContent fresh;
        fresh.rows = {{T(QStringLiteral("新"))}};
        QVERIFY2(WriteSheetFile(file, fresh, type, &error), qPrintable(error));   // replaces

        // a folder stands where the file should go: nothing is written, nothing is left behind
        const QString blocked = dir.filePath(QStringLiteral("占用") + suffix(type));
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(blocked).fileName()));
        QVERIFY(!WriteSheetFile(blocked, fresh, type, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法写入文件“")), qPrintable(error));
        QVERIFY(QFileInfo(blocked).isDir());
        SheetTable t;
        QVERIFY2(ReadSheetFile(file, &t, &error), qPrintable(error));
        QCOMPARE(t.cell(0, 0), QStringLiteral("新"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QFileInfo(file).fileName()));

        const QString nowhere = dir.filePath(QStringLiteral("没有的文件夹/a") + suffix(type));
        QVERIFY(!WriteSheetFile(nowhere, fresh, type, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法写入文件“")), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QFileInfo(file).fileName()));
    }

    // An export writes only regular files: a symbolic link, a device or a pipe where the file
    // should go is refused and stays as it was (the link and the file it points at alike).
    void refusesTargetsThatAreNoFiles_data()
    {
        QTest::addColumn<SheetFileType>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        for (SheetFileType type : {SheetFileType::Xls, SheetFileType::Xlsx}) {
            const QByteArray t = type == SheetFileType::Xls ? "xls " : "xlsx ";
            QTest::newRow(t + "link") << type << "link" << QStringLiteral("它是符号链接，导出只写入普通文件");
            QTest::newRow(t + "dangling link") << type << "dangling link" << QStringLiteral("它是符号链接");
            QTest::newRow(t + "device") << type << "device" << QStringLiteral("它是设备文件");
            QTest::newRow(t + "pipe") << type << "pipe" << QStringLiteral("它是管道");
        }
    }
    void refusesTargetsThatAreNoFiles()
    {
        QFETCH(SheetFileType, type);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("导出") + suffix(type));
        const QByteArray name = QFile::encodeName(target);
        const QString pointed = dir.filePath(QStringLiteral("别人的文件"));
        {
            QFile f(pointed);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(pointed, target));
        } else if (kind == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("没有")), target));
        } else if (kind == QLatin1String("device")) {
            // a copy of the null device, in a folder of the test's own
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        } else {
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        }
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);
        SheetContent c;
        c.rows = {{T(QStringLiteral("报表"))}};
        QString error;
        QVERIFY(!WriteSheetFile(target, c, type, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法写入文件“")) && error.contains(says), qPrintable(error));
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QFile f(pointed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSheetFiles)
#include "tst_sheet_files.moc"
