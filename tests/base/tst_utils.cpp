/*
 * Tests the shared helpers: text-to-number conversion, zero padding, pinyin help codes, export
 * titles, rounding of amounts and prices, amounts spelled in Chinese, the ini file with the
 * database settings read from it, and the widths of sheet columns. Most slots come in pairs: a
 * _data slot adds named rows, and the slot of the same name fetches each row and compares one call
 * against the expected value. The ini and database-config slots point the app directory at the
 * scratch folder and delete the ini first, so each starts with no file. roundAmountShortWay
 * compares two rounding routines on generated values instead of fixed rows.
 */
#include "base/pinyin.h"
#include "base/settings.h"
#include "base/tableexport.h"
#include "base/utils.h"
#include "common/testdb.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <cstring>
#include <random>

using namespace zova;

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    void strToIntSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("value");
        // Empty text and text of only blanks give 0 instead of failing. Surrounding blanks are
        // trimmed before the value is read.
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks") << "   " << false << 0;
        QTest::newRow("padded") << " 12 " << false << 12;
        QTest::newRow("negative") << "-7" << false << -7;
        QTest::newRow("decimal") << "1.5" << true << 0;
        QTest::newRow("letters") << "12a" << true << 0;
        // 99999999999 is above the int maximum of 2147483647, so it must fail and not wrap around.
        QTest::newRow("overflow") << "99999999999" << true << 0;
    }
    void strToIntSafe()
    {
        QFETCH(QString, text);
        QFETCH(bool, fails);
        QFETCH(int, value);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ConvertError, StrToIntSafe(text));
        } else {
            QCOMPARE(StrToIntSafe(text), value);
        }
    }

    void strictAndFloat()
    {
        // Unlike StrToIntSafe, the strict form refuses empty text.
        QVERIFY_THROWS_EXCEPTION(ConvertError, StrToIntStrict(QString()));
        QCOMPARE(StrToIntStrict(QStringLiteral("1")), 1);
        QCOMPARE(StrToFloatSafe(QStringLiteral("  ")), 0.0);
        QCOMPARE(StrToFloatSafe(QStringLiteral(" 2.5 ")), 2.5);
        QVERIFY_THROWS_EXCEPTION(ConvertError, StrToFloatSafe(QStringLiteral("abc")));
        QCOMPARE(VariantToFloat(QVariant()), 0.0);
        QCOMPARE(VariantToFloat(QVariant(QStringLiteral("3.25"))), 3.25);
        // A null variant and an empty string both read as 0.0 rather than failing.
        QCOMPARE(VariantToFloat(QVariant(QStringLiteral(""))), 0.0);
        try {
            StrToIntSafe(QStringLiteral("x1"));
            QFAIL("no conversion error");
        } catch (const ConvertError& e) {
            // The message quotes the offending text, so a user can see which value was wrong.
            QCOMPARE(e.message(), QStringLiteral("'x1' 不是有效的整数值"));
        }
    }

    void padAndText_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        QTest::newRow("short") << qint64(7) << 4 << "0007";
        // A number longer than the width is never cut, and a width of 0 leaves the digits as they
        // are.
        QTest::newRow("long") << qint64(12345) << 4 << "12345";
        QTest::newRow("exact") << qint64(1234) << 4 << "1234";
        QTest::newRow("zero width") << qint64(5) << 0 << "5";
    }
    void padAndText()
    {
        QFETCH(qint64, n);
        QFETCH(int, width);
        QFETCH(QString, padded);
        QCOMPARE(PadNumber(n, width), padded);
    }

    // The proposed help code: pinyin initials of Chinese characters, Latin letters in upper case
    // and digits as they stand, every other sign left out.
    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The dash is dropped, while the Latin letters and digits of the model are kept in order.
        QTest::newRow("goods with model") << "海尔BCD-216冰箱" << "HEBCD216BX";
        QTest::newRow("customer") << "北京分店" << "BJFD";
        QTest::newRow("warehouse") << "仓库一号" << "CKYH";
        QTest::newRow("brand") << "格力" << "GL";
        QTest::newRow("Latin first, space") << "TCL王牌 55寸" << "TCLWP55C";
        // Full-width Latin letters come out as their ASCII upper-case letters.
        QTest::newRow("full-width letters") << "ＬＧ电视" << "LGDS";
        QTest::newRow("lower case and signs") << "a-b c/1." << "ABC1";
        // The first character reads differently here than in the "weight" row, where the same
        // character gives Z instead of C. Initials therefore depend on the phrase, not on single
        // characters alone.
        QTest::newRow("a place the phrase reads") << "重庆商场" << "CQSC";
        // the words of the shop's list read as words, wherever they stand
        QTest::newRow("air conditioner") << "格力空调" << "GLKT";
        QTest::newRow("air conditioner first") << "空调铜管" << "KTTG";
        QTest::newRow("trading house") << "城西家电商行" << "CXJDSH";
        QTest::newRow("bank") << "工商银行" << "GSYH";
        QTest::newRow("weight") << "重量" << "ZL";
        QTest::newRow("brand word") << "长虹电视" << "CHDS";
        QTest::newRow("two words") << "长虹空调" << "CHKT";
        QTest::newRow("word beside Latin") << "美的KFR-35空调" << "MDKFR35KT";
        // No input, and input with nothing to keep, both give an empty code.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only signs") << "（）-" << "";
    }
    void pinyinInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(PinyinInitials(name), initials);
    }

    // exported titles lose the spaces that spread Chinese titles in the grid, and only those
    void exportTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("exported");
        // The bar that divides the two title levels is kept. Only the spaces between Chinese
        // characters go.
        QTest::newRow("two levels") << "数        量|期初" << "数量|期初";
        QTest::newRow("upper level") << "期  末|金额" << "期末|金额";
        QTest::newRow("plain") << "合 计" << "合计";
        // A space next to a Latin word stays, so Latin names keep their spacing.
        QTest::newRow("Latin beside Chinese") << "TCL 电视" << "TCL 电视";
        QTest::newRow("Latin words") << "Model No" << "Model No";
        QTest::newRow("nothing to take") << "商品编码" << "商品编码";
    }
    void exportTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, exported);
        QCOMPARE(ExportTitle(title), exported);
    }

    void roundAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // The literal 2.675 is stored as a double slightly below 2.675, so rounding half away from
        // zero on the stored value gives 2.67. The same holds for 1.005 and for 9.995 in the carry
        // row.
        QTest::newRow("2.675 is stored below the half") << 2.675 << 2 << 2.67;
        QTest::newRow("0.125 exact half") << 0.125 << 2 << 0.13;
        QTest::newRow("negative half away from zero") << -0.125 << 2 << -0.13;
        QTest::newRow("1.005 stored below") << 1.005 << 2 << 1.0;
        QTest::newRow("carry") << 9.995 << 2 << 9.99;
        // 9.9951 is clearly past the half, so the carry runs up through both places to 10.00.
        QTest::newRow("carry up") << 9.9951 << 2 << 10.0;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
        QTest::newRow("tiny") << 0.004 << 2 << 0.0;
        QTest::newRow("small half") << 0.005 << 2 << 0.01;
        QTest::newRow("integer") << 1234567.0 << 2 << 1234567.0;
        // With 0 places the half still rounds away from zero: 2.5 gives 3, not the even 2.
        QTest::newRow("no decimals") << 2.5 << 0 << 3.0;
        QTest::newRow("large") << 12345678.125 << 2 << 12345678.13;
    }
    void roundAmount()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(RoundAmount(value, decimals), rounded);
    }
    // A price from a sum of cents: worked out in cents, so that a sum a hair above or below its
    // cents (another order of adding, another engine) gives the one price, a half cent away from
    // zero.
    void centPrice_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        // Adding in this order leaves 0.7000000000000001, a hair above 0.7. The next rows give the
        // same quotient from exactly 0.7 and from the double just below it.
        const double sum = 0.1 + 0.2 + 0.4; // 0.7000000000000001
        // Here 0.7 / 4 is 0.175, which is 17.5 cents; the half goes away from zero to 18 cents,
        // giving 0.18.
        QTest::newRow("a hair above") << sum << 4.0 << 0.18;
        QTest::newRow("its cents") << 0.7 << 4.0 << 0.18;
        QTest::newRow("a hair below") << std::nextafter(0.7, 0.0) << 4.0 << 0.18;
        // 2006892.6 / 552 is exactly 3635.675. The half cent rounds up to 3635.68, and the
        // neighbouring double below must not drop it to 3635.67.
        QTest::newRow("a year of a goods item") << 2006892.6 << 552.0 << 3635.68;
        QTest::newRow("the same a hair below") << std::nextafter(2006892.6, 0.0) << 552.0 << 3635.68;
        QTest::newRow("returns") << -0.7 << 4.0 << -0.18;
        QTest::newRow("thirds") << 10.0 << 3.0 << 3.33;
        // A zero quantity gives a price of 0 rather than a division by zero.
        QTest::newRow("no quantity") << 5.0 << 0.0 << 0.0;
    }
    void centPrice()
    {
        QFETCH(double, amount);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QCOMPARE(CentPrice(amount, quantity), price);
    }

    // The short way gives what the decimal expansion gives, bit for bit, on amounts of every size
    // (cents, halves of a cent and their neighbours, thirds, results of arithmetic) and places.
    void roundAmountShortWay()
    {
        // A fixed seed makes every run draw the same values, so a failure can be repeated.
        std::mt19937_64 random(20261214);
        std::uniform_int_distribution<qint64> cents(-100000000000LL, 100000000000LL);
        std::uniform_real_distribution<double> any(-1e7, 1e7);
        const auto same = [](double v, int d) {
            // memcmp compares the two results bit for bit, which also tells -0.0 from 0.0 where ==
            // would call them equal.
            const double a = RoundAmount(v, d), b = RoundAmountByDigits(v, d);
            if (std::memcmp(&a, &b, sizeof a) != 0)
                QFAIL(qPrintable(QStringLiteral("%1 to %2 places: %3 against %4").arg(v, 0, 'g', 17).arg(d).arg(a, 0, 'g', 17).arg(b, 0, 'g', 17)));
        };
        for (int i = 0; i < 20000; ++i) {
            const qint64 c = cents(random);
            // Cents from the draw give exact cents, tenths of a cent, exact half cents and the
            // doubles on each side of them: nextafter toward 0 moves toward zero, and toward 1e300
            // moves upward. They also give thirds, wide random values, tiny ones scaled by 1e-6
            // and products and differences.
            for (const double v : {c / 100.0, c / 1000.0, (c * 10 + 5) / 1000.0, std::nextafter((c * 10 + 5) / 1000.0, 0.0),
                                   std::nextafter((c * 10 + 5) / 1000.0, 1e300), c / 3.0, any(random), any(random) * 1e-6,
                                   c / 100.0 * 0.13, c / 100.0 - c / 1000.0}) {
                for (const int d : {0, 2, 4}) {
                    same(v, d);
                    // QFAIL inside the lambda only returns from the lambda. This check stops the
                    // loops at the first mismatch instead of reporting thousands.
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        // Fixed edge values follow: both signed zeros, values rounding to zero, a huge value where
        // the doubles lie about 0.002 apart, a subnormal-range value and plain halves.
        for (const double v : {-0.001, 0.0004, -0.0, 0.0, 1e13 + 0.005, -2.675, 1e-300, 5e-3, 0.5})
            same(v, 2);
    }

    void textHelpers()
    {
        // Empty text counts as all digits.
        QVERIFY(IsAllDigits(QString()));
        QVERIFY(IsAllDigits(QStringLiteral("0123")));
        QVERIFY(!IsAllDigits(QStringLiteral("12a")));
        QVERIFY(!IsAllDigits(QStringLiteral("１２"))); // full-width digits are not 0-9
        QCOMPARE(ReplaceFirst(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), QStringLiteral("a+b-c"));
        // When the searched text is absent, the input comes back unchanged.
        QCOMPARE(ReplaceFirst(QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("abc"));
        QCOMPARE(FloatToText(2.5), QStringLiteral("2.5"));
        QCOMPARE(FloatToText(100), QStringLiteral("100"));
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the text drops that trailing noise and
        // shows 0.3.
        QCOMPARE(FloatToText(0.1 + 0.2), QStringLiteral("0.3"));
    }

    void amountToChinese_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "零元整";
        QTest::newRow("0.5") << 0.5 << "零元伍角";
        QTest::newRow("10.5") << 10.5 << "壹拾元伍角";
        // A zero tenth between nonzero units and hundredths is written out, while a whole amount
        // ends in the closing word instead of zero tenths.
        QTest::newRow("12.05") << 12.05 << "壹拾贰元零角伍分";
        QTest::newRow("1005") << 1005.0 << "壹仟零伍元整";
        QTest::newRow("10500") << 10500.0 << "壹万零伍佰元整";
        QTest::newRow("100000") << 100000.0 << "壹拾万元整";
        QTest::newRow("1000050") << 1000050.0 << "壹佰万零伍拾元整";
        QTest::newRow("-3") << -3.0 << "负叁元整";
        // Places beyond the hundredths are spelled as well, here down to the fourth place.
        QTest::newRow("four places") << 1.2345 << "壹元贰角叁分肆厘伍钱";
        QTest::newRow("hundred million") << 100000000.0 << "壹亿元整";
    }
    void amountToChinese()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountToChinese(amount), text);
    }

    void iniFile()
    {
        SetAppDir(test::ScratchDir());
        QFile::remove(IniPath());
        // With the file deleted, the given default comes back.
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QStringLiteral("0")), QStringLiteral("0"));
        WriteIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QStringLiteral("3"));
        WriteIniString(QStringLiteral("Backup"), QStringLiteral("BkDir"), QStringLiteral("/备份/目录"));
        QCOMPARE(ReadIniString(QStringLiteral("System"), QStringLiteral("TabIndex"), QStringLiteral("0")), QStringLiteral("3"));
        QCOMPARE(ReadIniString(QStringLiteral("Backup"), QStringLiteral("BkDir"), QString()), QStringLiteral("/备份/目录"));
        QFile f(IniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The file on disk must hold the section header and the key=value line, not only give the
        // value back through the reader.
        QVERIFY2(text.contains(QStringLiteral("[System]")) && text.contains(QStringLiteral("TabIndex=3")), qPrintable(text));
    }

    void databaseConfigFromIni()
    {
        SetAppDir(test::ScratchDir());
        QFile::remove(IniPath());
        DbConfig c = DatabaseConfig();
        // With no ini file, the books default to SQLite at a path ending in data/devari.mdb.
        QCOMPARE(c.engine, DbEngine::Sqlite);
        QVERIFY(c.path.endsWith(QStringLiteral("data/devari.mdb")));
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Engine"), QStringLiteral("postgresql"));
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Host"), QStringLiteral("db.shop"));
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Port"), QStringLiteral("5433"));
        WriteIniString(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("never-read"));
        c = DatabaseConfig();
        QCOMPARE(c.engine, DbEngine::Postgres);
        QCOMPARE(c.host, QStringLiteral("db.shop"));
        QCOMPARE(c.port, 5433);
        // A password written under the Database section is not what the config returns, so the
        // config does not take the password from that key.
        QVERIFY(c.password != QStringLiteral("never-read"));
        QFile::remove(IniPath());
    }

    // A table written to a sheet gets columns wide enough for the widest cell as shown (a total
    // under a short title, Chinese texts counting double), so that no figure turns into "###".
    void sheetColumnsFitTheirCells()
    {
        TableOut t;
        t.columns = {{QStringLiteral("品牌名称"), {}}, {QStringLiteral("合计|金额"), QStringLiteral("0.00")}, {QStringLiteral("年"), {}}};
        t.rows = {{QStringLiteral("格兰仕微波炉专卖店"), 1234.5, QStringLiteral("2025")}};
        t.footers = {{QStringLiteral("合计："), 2570000000.0, QVariant()}};
        const SheetContent s = TableToSheet(t);
        // Three rows: the title row, the single data row and the footer row. The two-level title
        // does not add a row here.
        QCOMPARE(s.rows.size(), 3);
        QCOMPARE(s.rows[2][1].kind, SheetCell::Kind::Number);
        // The footer's number cell takes its column's format, not a text copy of the value.
        QCOMPARE(s.rows[2][1].format, QStringLiteral("0.00"));
        QCOMPARE(s.columnWidths.size(), 3);
        // The nine Chinese characters of the data cell count double, so the column needs at least
        // 18.
        QVERIFY2(s.columnWidths[0] >= 18, qPrintable(QString::number(s.columnWidths[0])));   // nine wide characters
        // The footer total, 2570000000 formatted with 0.00, shows as 13 characters, wider than its
        // title, so the title alone would be too narrow.
        QVERIFY2(s.columnWidths[1] >= 13, qPrintable(QString::number(s.columnWidths[1])));   // "2570000000.00"
        QVERIFY(s.columnWidths[2] >= 4 && s.columnWidths[2] < 18);
    }
};

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
