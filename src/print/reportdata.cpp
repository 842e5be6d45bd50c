/*
 * Supplies the values a template prints and turns bracket placeholders into text. ReportData holds
 * string expressions in named categories plus one dataset; ResolveText scans a text for [..],
 * splits each into expression and format, and resolves it in a fixed order: page marks, variables,
 * SUM over the dataset, row number, print date and time, then a field of the current row.
 * FormatValue picks capital-amount, number or date formatting and falls back to plainText. Page
 * number and count come out as mark characters that the renderer replaces once pages are counted.
 */
#include "print/reportdata.h"

#include "print/reporttemplate.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/rowset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace zova::print {

namespace {

// Values from data may contain the mark characters; stripping them leaves 页码 and 总页数 as the only
// sources of page numbers.
QString withoutMarks(QString s)
{
    s.remove(PageNumberMark);
    s.remove(PageCountMark);
    return s;
}

// Numeric variant types convert directly, anything else is parsed from its trimmed text; NaN and
// infinities count as not a number and fall back to plain text.
bool toNumber(const QVariant& v, double* out)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *out = v.toDouble();
        return std::isfinite(*out);
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    *out = s.toDouble(&ok);
    return ok && std::isfinite(*out);
}

// Null prints empty, doubles go through FloatToText, dates use fixed patterns and booleans print 1
// or 0.
QString plainText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Text is tried against four patterns in order and the first valid one wins; a text with only a
// date part matches just the last and gets midnight.
bool toDateTime(const QVariant& v, QDateTime* out)
{
    if (v.typeId() == QMetaType::QDate) {
        *out = QDateTime(v.toDate(), QTime(0, 0));
        return v.toDate().isValid();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        *out = v.toDateTime();
        return out->isValid();
    }
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        *out = QDateTime::fromString(s, QLatin1String(f));
        if (out->isValid())
            return true;
    }
    return false;
}

/// "¥#,##0.00元": prefix, the number pattern, suffix.
bool splitNumberFormat(const QString& f, QString* prefix, QString* pattern, QString* suffix)
{
    // Prefix and suffix hold no pattern characters; a middle part without any 0 or #, such as "."
    // alone, is rejected so the format is tried as a date or ignored.
    static const QRegularExpression re(QStringLiteral("^([^#0.,]*)([#0,]*(?:\\.[#0]*)?)([^#0.,]*)$"));
    const auto m = re.match(f);
    if (!m.hasMatch() || !(m.captured(2).contains(u'0') || m.captured(2).contains(u'#')))
        return false;
    *prefix = m.captured(1);
    *pattern = m.captured(2);
    *suffix = m.captured(3);
    return true;
}

// Trace "#,##0.00" with 1234.5: decimals 2 required and 2 at most, grouping on, one required
// integer digit; digits "1234.50", whole "1234", frac "50" kept, grouped "1,234", result
// "1,234.50". With "0.##", 2.50 keeps "5" and prints "2.5".
QString formatNumber(double v, const QString& prefix, const QString& pattern, const QString& suffix)
{
    const int dot = pattern.indexOf(u'.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Decimals are capped at 10 and required integer digits at 30.
    const int maxDec = std::min(int(decPart.size()), 10);
    const int minDec = std::min(int(decPart.count(u'0')), maxDec);
    const bool group = intPart.contains(u',');
    const int minInt = std::min(int(intPart.count(u'0')), 30);

    const double r = RoundAmount(v, maxDec);
    QString digits = QString::number(std::fabs(r), 'f', maxDec);
    QString whole = digits, frac;
    if (maxDec > 0) {
        whole = digits.section(u'.', 0, 0);
        frac = digits.section(u'.', 1);
        while (frac.size() > minDec && frac.endsWith(u'0'))
            frac.chop(1);
    }
    // Without a 0 in the integer part a zero whole part is dropped: 0.5 with "#.00" prints ".50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (group) {
        // Commas are inserted from the right every three digits: "1234567" gets one at 4, then at
        // 1, giving "1,234,567".
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += u'.' + frac;
    // The minus goes after the prefix and only when a non-zero digit remains, so -0.001 with
    // "0.00" prints "0.00" and -5 with "¥0.00" prints "¥-5.00".
    const bool negative = r < 0 && (out.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

bool isDateFormat(const QString& f)
{
    return f.contains(u'y') || f.contains(u'd') || f.contains(u'H') || f.contains(QLatin1String("MM"));
}

/// Splits "expr:format" at the first colon outside double quotes.
void splitPlaceholder(const QString& inner, QString* expr, QString* format)
{
    // A colon inside double quotes does not split; [时间:HH:mm] splits at the first colon into 时间
    // and "HH:mm".
    bool quoted = false;
    for (int i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'"')
            quoted = !quoted;
        else if (inner[i] == u':' && !quoted) {
            *expr = inner.left(i).trimmed();
            *format = inner.mid(i + 1);
            return;
        }
    }
    *expr = inner.trimmed();
    format->clear();
}

/// "单据明细."sl"" or "单据明细.sl": dataset and field.
bool fieldRef(const QString& expr, QString* dataset, QString* field)
{
    // The lazy first group splits at the first dot, and optional quotes around the field are
    // dropped: both forms give 单据明细 and sl.
    static const QRegularExpression re(QStringLiteral("^(.+?)\\.\"?([^\"]+)\"?$"));
    const auto m = re.match(expr);
    if (!m.hasMatch())
        return false;
    *dataset = m.captured(1).trimmed();
    *field = m.captured(2).trimmed();
    return true;
}

} // namespace

// An exact column match wins, then the first case-insensitive one; -1 when neither exists.
int ReportDataset::columnIndex(const QString& column) const
{
    int i = int(columns.indexOf(column));
    if (i < 0) {
        for (int k = 0; k < columns.size(); ++k)
            if (columns[k].compare(column, Qt::CaseInsensitive) == 0)
                return k;
    }
    return i;
}

QVariant ReportDataset::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    // An out-of-range row or column, or a short row, gives a null value, which FormatValue prints
    // empty.
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c];
}

ReportDataset ReportDataset::fromRowSet(const QString& name, const RowSet& rs)
{
    ReportDataset d;
    d.name = name;
    d.columns = rs.columns();
    for (int r = 0; r < rs.rowCount(); ++r) {
        QVariantList row;
        // Every column the RowSet reports is copied cell by cell, so each row has as many values
        // as columns.
        for (int c = 0; c < d.columns.size(); ++c)
            row << rs.value(r, c);
        d.rows << row;
    }
    return d;
}

void ReportData::setVariable(const QString& category, const QString& name, const QString& expression)
{
    // Setting a name again in the same category replaces it; the same name in another category is
    // kept separately.
    m_vars[category][name] = expression;
}

void ReportData::setText(const QString& name, const QString& text)
{
    // Single quotes around the text make variable() return it unchanged, inner quotes included.
    setVariable(MasterCategory(), name, u'\'' + text + u'\'');
}

bool ReportData::hasVariable(const QString& name) const
{
    for (auto it = m_vars.cbegin(); it != m_vars.cend(); ++it)
        if (it->contains(name))
            return true;
    return false;
}

// The master category wins when several hold the name; otherwise the first category in the map's
// key order does. An unset name yields an empty text.
QString ReportData::variable(const QString& name) const
{
    QString expr;
    if (m_vars.value(MasterCategory()).contains(name)) {
        expr = m_vars.value(MasterCategory()).value(name);
    } else {
        for (auto it = m_vars.cbegin(); it != m_vars.cend(); ++it)
            if (it->contains(name)) {
                expr = it->value(name);
                break;
            }
    }
    // a quoted text prints what is between the outer quotes, inner quotes and all
    if (expr.size() >= 2 && expr.startsWith(u'\'') && expr.endsWith(u'\''))
        return expr.mid(1, expr.size() - 2);
    return expr;
}

void ReportData::addSystemVariables()
{
    // Nothing is added while the main database is closed, and a value a caller already set is
    // never replaced.
    if (!Db::main().isOpen())
        return;
    // Catching here keeps a failing parameter lookup from also losing the operator's name.
    try {
        if (!hasVariable(QStringLiteral("单位名称")))
            setText(QStringLiteral("单位名称"), GetParam(18));
    } catch (const std::exception&) {
        // no parameter table: the name prints empty
    }
    if (!hasVariable(QStringLiteral("操作员")))
        setText(QStringLiteral("操作员"), LoginState.OperName);
}

QString FormatValue(const QVariant& value, const QString& format)
{
    // Null and empty text print empty under any format, so "0.00" never turns an empty cell into
    // "0.00".
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    const QString f = format.trimmed();
    if (f.isEmpty())
        return plainText(value);
    double n = 0;
    // The capital format is checked first, number formats next and date formats last; a
    // non-numeric value under a number format prints plain without trying a date.
    if (f == QStringLiteral("大写"))
        return toNumber(value, &n) ? AmountToChinese(n) : plainText(value);
    QString prefix, pattern, suffix;
    if (splitNumberFormat(f, &prefix, &pattern, &suffix))
        return toNumber(value, &n) ? formatNumber(n, prefix, pattern, suffix) : plainText(value);
    QDateTime dt;
    if (isDateFormat(f) && toDateTime(value, &dt))
        return dt.toString(f);
    return plainText(value);
}

QString ResolveText(const QString& text, const ReportData& data, const ResolveContext& ctx, const QString& defaultFormat)
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(u'[', i));
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        const int close = int(text.indexOf(u']', open + 1));
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        // i moves past the closing bracket before resolving, so brackets inside a resolved value
        // are appended and never scanned.
        i = close + 1;

        QString expr, format;
        splitPlaceholder(text.mid(open + 1, close - open - 1), &expr, &format);
        if (format.isEmpty())
            format = defaultFormat;
        QString dataset, field;
        const ReportDataset& ds = data.dataset();
        if (expr == QStringLiteral("页码")) {
            out += PageNumberMark;
        } else if (expr == QStringLiteral("总页数")) {
            out += PageCountMark;
        } else if (data.hasVariable(expr)) {
            // Variables come before SUM and the built-in names, so a variable called 行号 or 打印日期
            // replaces the built-in value.
            out += withoutMarks(FormatValue(data.variable(expr), format));
        } else if (expr.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && expr.endsWith(u')')) {
            // Only the dataset named in the reference is summed, skipping cells that are not
            // numbers; another dataset name prints nothing. The sum goes through RoundAmount with
            // 8 before formatting.
            if (fieldRef(expr.mid(4, expr.size() - 5).trimmed(), &dataset, &field) && dataset == ds.name) {
                double sum = 0, v = 0;
                for (int r = 0; r < ds.rows.size(); ++r)
                    if (toNumber(ds.value(r, field), &v))
                        sum += v;
                out += FormatValue(RoundAmount(sum, 8), format);
            }
        } else if (expr == QStringLiteral("行号")) {
            // The row is counted from zero and printed from one; outside the master band it prints
            // nothing.
            if (ctx.row >= 0)
                out += QString::number(ctx.row + 1);
        } else if (expr == QStringLiteral("打印日期")) {
            out += FormatValue(QDate::currentDate(), format);
        } else if (expr == QStringLiteral("打印时间")) {
            out += FormatValue(QDateTime::currentDateTime(), format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm") : format);
        } else if (fieldRef(expr, &dataset, &field)) {
            // A field prints only for the current dataset and inside the master band; elsewhere it
            // prints empty.
            if (dataset == ds.name && ctx.row >= 0)
                out += withoutMarks(FormatValue(ds.value(ctx.row, field), format));
        }
        // anything else is a variable this document does not pass: it prints empty
    }
    return out;
}

// Each bracket pair without a bracket inside counts once; its format part is dropped and only the
// expression kept.
QStringList Placeholders(const QString& text)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        QString expr, format;
        splitPlaceholder(it.next().captured(1), &expr, &format);
        out << expr;
    }
    return out;
}

} // namespace zova::print
