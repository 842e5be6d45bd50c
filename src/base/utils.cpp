/*
 * Converts texts to numbers, rounds amounts to decimal places and writes an amount in Chinese
 * capital numerals. The converters throw ConvertError naming the offending text instead of
 * returning a default; only the Safe variants take a blank text as 0. RoundAmount tries a fast
 * binary rounding and falls back to RoundAmountByDigits for values near a half. CentPrice builds
 * on RoundAmount, and AmountToChinese works on a fixed-point integer.
 */
#include "base/utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zova {

namespace {

bool parseInt(const QString& s, int* out)
{
    if (s.isEmpty())
        return false;
    int i = 0;
    if (s[0] == u'+' || s[0] == u'-')
        i = 1;
    if (i >= s.size())
        return false;
    // Only ASCII digits after one optional sign are accepted, so "1e3", " 1" and "1.0" are refused
    // before toInt; toInt then refuses any value outside the int range.
    for (int j = i; j < s.size(); ++j)
        if (s[j] < u'0' || s[j] > u'9')
            return false;
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        return false;
    *out = v;
    return true;
}

ConvertError notInteger(const QString& s) { return ConvertError(QStringLiteral("'%1' 不是有效的整数值").arg(s)); }

} // namespace

int StrToIntSafe(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    int v = 0;
    if (!parseInt(s, &v))
        throw notInteger(s);
    return v;
}

int StrToIntStrict(const QString& text)
{
    int v = 0;
    if (!parseInt(text, &v))
        throw notInteger(text);
    return v;
}

double StrToFloatSafe(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw ConvertError(QStringLiteral("'%1' 不是有效的浮点数值").arg(s));
    return v;
}

double VariantToFloat(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return StrToFloatSafe(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' 不是有效的浮点数值").arg(v.toString()));
    return d;
}

QString PadNumber(qint64 n, int width)
{
    QString s = QString::number(n);
    while (s.size() < width)
        s.prepend(u'0');
    return s;
}

double RoundAmount(double value, int decimals)
{
    // most amounts are nowhere near a half of the last place kept: scaled in binary they round the
    // same way as on their decimal expansion, and the quotient of the integer kept by a power of
    // ten is the same double strtod gives for it; the rest go the long way
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (value == 0 || !std::isfinite(value))
        return value;
    if (decimals >= 0 && decimals <= 9) {
        const double scaled = std::fabs(value) * kPowers[decimals];
        if (scaled >= 1 && scaled < 1e12) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            // Only a fraction clearly away from 0.5 is rounded here, with a tolerance that grows
            // with the value. For example, 2.675 at 2 decimals scales to exactly 267.5 in binary,
            // so it goes the long way, where its digits 2.67499999… round down to 2.67.
            if (std::fabs(fraction - 0.5) > std::max(1e-9, scaled * 4e-15)) {
                const double kept = (whole + (fraction > 0.5 ? 1 : 0)) / kPowers[decimals];
                return value < 0 ? -kept : kept;
            }
        }
    }
    return RoundAmountByDigits(value, decimals);
}

double CentPrice(double amount, double quantity)
{
    if (quantity == 0 || !std::isfinite(amount) || !std::isfinite(quantity))
        return 0.0;
    // The amount is first taken to whole cents and the quotient is rounded to whole cents: 10.00
    // for 3 units is round(1000/3) = 333 cents, or 3.33.
    return RoundAmount(std::round(amount * 100) / quantity, 0) / 100;
}

double RoundAmountByDigits(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // the value's decimal expansion to 18 significant digits: d.ddddddddddddddddde±x
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", value);
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    QByteArray digits;
    digits += p[0];
    const char* q = p + 2;
    while (*q && *q != 'e')
        digits += *q++;
    const int exponent = std::atoi(q + 1);
    // digits[i] has the place value 10^(exponent - i); keep the places down to 10^-decimals
    const int keep = exponent + 1 + decimals; // digits to the left of the cut
    // A negative keep rounds to 0: 0.0004 at 2 decimals has exponent -4 and keep -1.
    if (keep < 0)
        return 0.0;
    if (keep >= digits.size())
        return value;
    const bool roundUp = digits[keep] >= '5';
    // integer of the kept digits, scaled by 10^-decimals
    QByteArray kept = digits.left(keep);
    // With keep 0 the first digit alone decides: 0.009 at 2 decimals rounds the empty kept part,
    // read as 0, up to 1, which gives 1e-2.
    if (kept.isEmpty())
        kept = "0";
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[i] == '9') {
                kept[i] = '0';
                --i;
            } else {
                kept[i] = char(kept[i] + 1);
                break;
            }
        }
        // A carry through all nines adds a digit: 9.96 at 1 decimal keeps 99, rounds it to 100 and
        // gives 10.0.
        if (i < 0)
            kept.prepend('1');
    }
    const QByteArray text = QByteArray(negative ? "-" : "") + kept + "e" + QByteArray::number(-decimals);
    return std::strtod(text.constData(), nullptr);
}

bool IsAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString ReplaceFirst(const QString& text, const QString& oldPart, const QString& newPart)
{
    const int i = int(text.indexOf(oldPart));
    // An empty oldPart leaves the text unchanged, even though indexOf finds it at 0.
    if (i < 0 || oldPart.isEmpty())
        return text;
    QString out = text;
    out.replace(i, oldPart.size(), newPart);
    return out;
}

QString FloatToText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

namespace {

const char16_t* const kDigit[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
const char16_t* const kUnit[] = {u"", u"元", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟", u"亿", u"拾", u"佰", u"仟"};
const char16_t* const kFracUnit[] = {u"角", u"分", u"厘", u"钱"};

QString integerWords(qint64 n)
{
    const QString s = QString::number(n);
    const int k = int(s.size());
    const int lead = s[0].digitValue();
    if (k == 1)
        return QString::fromUtf16(kDigit[lead]) + QStringLiteral("元");
    QString out = QString::fromUtf16(kDigit[lead]) + QString::fromUtf16(kUnit[k]);
    qint64 pow = 1;
    for (int i = 1; i < k; ++i)
        pow *= 10;
    const qint64 r = n - lead * pow;
    // When the lead sits inside the 万 or 亿 group and the rest r is below that group's place, the
    // recursion on r never writes the group unit, so it is added here: 100000 has k 6 and r 0, and
    // gets 万 after the lead's unit.
    if (k >= 6 && k <= 8 && r < 10000)
        out += QStringLiteral("万");
    if (k >= 10 && k <= 12 && r < 100000000)
        out += QStringLiteral("亿");
    if (r == 0)
        return out + QStringLiteral("元");
    // A gap of zeros below the lead becomes a single zero digit: 105 gives the lead and its unit,
    // one zero, and then the words of 5.
    if (r < pow / 10)
        out += QStringLiteral("零");
    return out + integerWords(r);
}

} // namespace

QString AmountToChinese(double amount)
{
    // Four decimal places are kept by rounding to ten-thousandths, and trailing zeros are dropped,
    // so 1.5 ends with a single fraction digit and its unit.
    qint64 fixed = std::llround(amount * 10000.0);
    const bool negative = fixed < 0;
    if (negative)
        fixed = -fixed;
    const qint64 whole = fixed / 10000;
    int frac = int(fixed % 10000);
    if (whole > 2147483647LL)
        throw ConvertError(QStringLiteral("金额超出范围"));
    QString out = integerWords(whole);
    if (frac == 0) {
        out += QStringLiteral("整");
    } else {
        QString f = PadNumber(frac, 4);
        while (f.endsWith(u'0'))
            f.chop(1);
        for (int i = 0; i < f.size(); ++i)
            out += QString::fromUtf16(kDigit[f[i].digitValue()]) + QString::fromUtf16(kFracUnit[i]);
    }
    return negative ? QStringLiteral("负") + out : out;
}

} // namespace zova
