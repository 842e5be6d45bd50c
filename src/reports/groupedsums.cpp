#include "reports/memberkit.h"

#include "base/utils.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zova::reports {

/// The rows of a grouped summary while they are summed: texts and numbers of every field by
/// position, the detail rows by key in the order first met, then the group and total rows.
class SumTable {
public:
    SumTable(const GroupedSums& spec, bool detail) : m_spec(spec)
    {
        for (int i = 0; i < spec.fields.size(); ++i) {
            m_position.insert(spec.fields[i], i);
            m_position.insert(spec.fields[i].toLower(), i);
            m_isNumber.push_back(spec.numbers.contains(spec.fields[i], Qt::CaseInsensitive));
        }
        for (const QString& k : spec.key + (detail ? spec.detailKey : QStringList()))
            m_key.push_back(position(k));
    }

    /// By the name as declared, else letter case aside.
    int position(const QString& field) const
    {
        const auto it = m_position.constFind(field);
        if (it != m_position.constEnd())
            return it.value();
        // (a name in small letters that is not there is not there in any case)
        const bool small = std::none_of(field.begin(), field.end(), [](QChar c) { return c.isUpper(); });
        return small ? -1 : m_position.value(field.toLower(), -1);
    }
    int width() const { return int(m_isNumber.size()); }
    int rowCount() const { return int(m_kinds.size()); }

    /// The detail row of a key; -1 for a key not met when none may be added.
    int detailRow(const QString& key, bool adds) { return rowOf(m_index, key, adds); }
    /// In the month table: the row of a month ("2025-03") and a row of the summary; -1 for one
    /// not met when none may be added.
    int monthRow(const QString& month, int row, bool adds)
    {
        const qint64 m = month.left(4).toLongLong() * 12 + month.mid(5, 2).toLongLong();
        const int before = rowCount();
        const int r = rowOf(m_monthIndex, m << 32 | qint64(row), adds);
        if (r >= before)
            m_monthOf.push_back(month);
        return r;
    }
    /// The detail row of a key in an index, appended when it is new and may be.
    template <class Key>
    int rowOf(QHash<Key, int>& index, const Key& key, bool adds)
    {
        auto it = index.constFind(key);
        if (it != index.constEnd())
            return it.value();
        if (!adds)
            return -1;
        const int r = append(SumRowKind::Detail);
        index.insert(key, r);
        m_details.push_back(r);
        return r;
    }
    int append(SumRowKind kind)
    {
        m_kinds.push_back(kind);
        m_texts.resize(m_texts.size() + size_t(width()));
        m_nums.resize(m_nums.size() + size_t(width()), 0.0);
        return rowCount() - 1;
    }

    QString& text(int r, int c) { return m_texts[size_t(r) * size_t(width()) + size_t(c)]; }
    double& num(int r, int c) { return m_nums[size_t(r) * size_t(width()) + size_t(c)]; }

    /// Runs one statement and adds its rows up; with months (the table of the chart's month line)
    /// a source that names its date is grouped by month as well, and its numbers go to the rows
    /// of month and key there too.
    void read(const SumSource& source, const ReportDef& def, const ReportRequest& request, bool detail, SumTable* months)
    {
        Params params = RunParams(def, request);
        if (source.endDay)
            params.insert(QStringLiteral("sdt"), request.to);
        const bool split = months && !source.month.isEmpty() && !source.make && !source.route;
        QString sql;
        if (source.make) {
            sql = source.make(request, &params);
        } else {
            const QString detailText = detail ? m_spec.detailColumns : QString();
            QString head = QString(source.sql).replace(QLatin1String("{detail}"), detailText);
            QString tail = QString(source.tail).replace(QLatin1String("{detail}"), detailText);
            if (split) {
                // the month first in the select list and last in the grouping, which still sorts
                // by the summary's key first
                const QString month = QStringLiteral("substr(%1,1,7)").arg(source.month);
                if (!head.startsWith(QLatin1String("select "), Qt::CaseInsensitive))
                    throw DbError(QStringLiteral("按月汇总的语句须以 select 开头"));
                head.replace(0, 7, QStringLiteral("select %1 as zmonth,").arg(month));
                if (const qsizetype g = tail.indexOf(QLatin1String(" group by "), 0, Qt::CaseInsensitive); g >= 0) {
                    qsizetype end = tail.indexOf(QLatin1String(" order by "), g, Qt::CaseInsensitive);
                    if (end < 0)
                        end = tail.size();
                    tail.insert(end, u',' + month);
                }
            }
            sql = head
                + ConditionsSql(def, request, source.columns, def.siteScope && source.scoped,
                                source.siteAlias.isEmpty() ? def.siteAlias : source.siteAlias, &params)
                + tail;
        }
        Query q = Db::main().query(sql, params);
        const std::vector<int> to = fieldsOf(q);
        std::vector<int> keyColumns;
        for (int k : m_key)
            keyColumns.push_back(columnOf(to, k, QStringLiteral("汇总语句缺少键列 %1").arg(m_spec.fields.value(k))));
        std::vector<int> numbers;
        for (int i = 0; i < int(to.size()); ++i)
            if (const int c = to[size_t(i)]; c >= 0 && m_isNumber[size_t(c)])
                numbers.push_back(i);
        std::vector<double> values(numbers.size());
        QString key;
        for (; !q.eof(); q.next()) {
            keyOf(&key, keyColumns, [&](int c) { return q.str(c); });
            const int r = detailRow(key, source.addsRows);
            if (r < 0)
                continue;
            if (source.route) {
                SumRow row(this, r, SumRowKind::Detail);
                source.route(q, row);
                continue;
            }
            for (size_t n = 0; n < numbers.size(); ++n) {
                values[n] = source.sign * q.num(numbers[n]);
                num(r, to[size_t(numbers[n])]) += values[n];
            }
            for (int i = 0; i < int(to.size()); ++i)
                if (const int c = to[size_t(i)]; c >= 0 && !m_isNumber[size_t(c)] && text(r, c).isEmpty())
                    text(r, c) = q.str(i);
            if (!split)
                continue;
            // its row of the month (a source that adds no rows: only one met in this month before)
            if (const int mr = months->monthRow(q.str(0), r, source.addsRows); mr >= 0)
                for (size_t n = 0; n < numbers.size(); ++n)
                    months->num(mr, to[size_t(numbers[n])]) += values[n];
        }
    }

    /// A table of names by codes: each detail row takes the columns it lacks from the row of its
    /// codes.
    void lookUp(const SumSource& source)
    {
        std::vector<int> codes;
        for (const QString& f : source.lookup)
            codes.push_back(position(f));
        Query q = Db::main().query(source.sql);
        const std::vector<int> to = fieldsOf(q);
        std::vector<int> codeColumns;
        for (int c : codes)
            codeColumns.push_back(columnOf(to, c, QStringLiteral("名称语句缺少编码列 %1").arg(source.lookup.join(u','))));
        // the rows waiting for names, by their codes
        QHash<QString, std::vector<int>> waiting;
        QString key;
        for (int r : m_details)
            if (keyOf(&key, codes, [&](int c) { return text(r, c); }, true))
                waiting[key].push_back(r);
        if (waiting.isEmpty())
            return;
        for (; !q.eof(); q.next()) {
            if (!keyOf(&key, codeColumns, [&](int c) { return q.str(c); }, true))
                continue;
            const auto it = waiting.constFind(key);
            if (it == waiting.constEnd())
                continue;
            for (int i = 0; i < int(to.size()); ++i) {
                const int c = to[size_t(i)];
                if (c < 0 || std::find(codes.begin(), codes.end(), c) != codes.end())
                    continue;
                for (int r : it.value()) {
                    if (m_isNumber[size_t(c)])
                        num(r, c) = q.num(i);
                    else if (text(r, c).isEmpty())
                        text(r, c) = q.str(i);
                }
            }
        }
    }

    /// The field of each column of a statement (-1: none).
    std::vector<int> fieldsOf(const Query& q) const
    {
        std::vector<int> to(size_t(q.columnCount()), -1);
        for (int i = 0; i < q.columnCount(); ++i)
            to[size_t(i)] = position(q.columnName(i));
        return to;
    }
    /// The column of a field among them; a statement without it is refused with message.
    static int columnOf(const std::vector<int>& to, int field, const QString& message)
    {
        const auto at = std::find(to.begin(), to.end(), field);
        if (field < 0 || at == to.end())
            throw DbError(message);
        return int(at - to.begin());
    }
    /// The key of a row: the texts of its key columns (one alone as it is, several each ended by
    /// a separator); false when whole is asked for and one of them is empty.
    template <class TextOf>
    static bool keyOf(QString* key, const std::vector<int>& columns, TextOf&& textOf, bool whole = false)
    {
        if (columns.size() == 1 && !whole) {
            *key = textOf(columns.front());
            return true;
        }
        key->clear();
        for (int c : columns) {
            const QString t = textOf(c);
            if (whole && t.isEmpty())
                return false;
            *key += t + u'\x1f';
        }
        return true;
    }

    /// As the month table: each month's figure of the chart, the sum of its rows' amount once
    /// derived and rounded as the report rounds it, as the member run over that month gives it.
    void fillMonthLine(const ReportDef& def, MonthLine* line)
    {
        const int amount = position(def.chart.amount);
        int decimals = -1;
        for (const ReportColumn& c : def.columns)
            if (c.field.compare(def.chart.amount, Qt::CaseInsensitive) == 0)
                decimals = c.decimals;
        for (size_t i = 0; i < m_details.size(); ++i) {
            const int r = m_details[i];
            if (m_spec.derive) {
                SumRow row(this, r, SumRowKind::Detail);
                m_spec.derive(row);
            }
            double v = amount < 0 ? 0.0 : num(r, amount);
            if (std::isnan(v))
                continue;
            line->figures[m_monthOf[i]] += decimals >= 0 ? RoundAmount(v, decimals) : v;
        }
        for (double& v : line->figures)
            v = RoundAmount(v, 2);
        line->done = true;
    }

    /// The group rows and the total row; the order of the rows shown.
    std::vector<int> shape(bool detailShown)
    {
        std::vector<int> order;
        std::vector<int> groupBy;
        for (const QString& f : m_spec.groupBy)
            groupBy.push_back(position(f));
        const bool grouped = m_spec.groupRow != GroupRow::None && !groupBy.empty();
        const bool showDetails = detailShown || !grouped;
        auto groupOf = [&](int r) {
            QString g;
            for (int c : groupBy)
                g += text(r, c) + u'\x1f';
            return g;
        };
        int total = -1;
        const bool anyRow = !m_details.empty();
        if (!m_spec.totalLabel.isEmpty() && (anyRow || m_spec.totalAlways))
            total = append(SumRowKind::Total);
        size_t i = 0;
        while (i < m_details.size()) {
            // one group: the consecutive rows of the same groupBy texts
            size_t end = i + 1;
            const QString g = grouped ? groupOf(m_details[i]) : QString();
            while (grouped && end < m_details.size() && groupOf(m_details[end]) == g)
                ++end;
            int head = -1;
            const bool keyless = g.count(u'\x1f') == g.size();
            if (grouped && !(m_spec.groupNeedsKey && keyless)) {
                head = append(SumRowKind::Group);
                const int first = m_details[i];
                for (int c : groupBy)
                    text(head, c) = text(first, c);
                for (const QString& f : m_spec.groupTexts)
                    if (const int c = position(f); c >= 0)
                        text(head, c) = text(first, c);
                for (const FieldText& l : m_spec.groupLabel)
                    if (const int c = position(l.first); c >= 0)
                        text(head, c) = l.second;
                for (const auto& [field, from] : m_spec.groupFrom)
                    if (const int c = position(field), f = position(from); c >= 0 && f >= 0)
                        text(head, c) = text(first, f);
            }
            if (head >= 0 && m_spec.groupRow == GroupRow::Before)
                order.push_back(head);
            for (size_t j = i; j < end; ++j) {
                const int r = m_details[j];
                for (int c = 0; c < width(); ++c) {
                    if (!m_isNumber[size_t(c)])
                        continue;
                    if (head >= 0)
                        num(head, c) += num(r, c);
                    if (total >= 0)
                        num(total, c) += num(r, c);
                }
                if (showDetails)
                    order.push_back(r);
            }
            if (head >= 0 && m_spec.groupRow == GroupRow::After)
                order.push_back(head);
            i = end;
        }
        if (total >= 0) {
            for (const FieldText& l : m_spec.totalLabel)
                if (const int c = position(l.first); c >= 0)
                    text(total, c) = l.second;
        }
        if (m_spec.derive)
            for (int r = 0; r < rowCount(); ++r) {
                SumRow row(this, r, m_kinds[size_t(r)]);
                m_spec.derive(row);
            }
        if (!m_spec.sortBy.isEmpty()) {
            const int c = position(m_spec.sortBy);
            const bool number = c >= 0 && m_isNumber[size_t(c)];
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return number ? num(a, c) < num(b, c) : text(a, c).compare(text(b, c), Qt::CaseInsensitive) < 0;
            });
        }
        if (total >= 0)
            order.push_back(total);
        return order;
    }

    RowSet rows(const std::vector<int>& order, const ReportProgress& progress)
    {
        RowSet out(m_spec.fields);
        out.reserve(int(order.size()));
        progress.begin(int(order.size()));
        int done = 0;
        for (int r : order) {
            const int o = out.append();
            for (int c = 0; c < width(); ++c) {
                if (m_isNumber[size_t(c)])
                    out.setValue(o, c, std::isnan(num(r, c)) ? QVariant() : QVariant(num(r, c)));
                else
                    out.setValue(o, c, text(r, c));
            }
            progress.at(++done);
        }
        return out;
    }

private:
    friend class SumRow;
    const GroupedSums& m_spec;
    QHash<QString, int> m_position;
    std::vector<bool> m_isNumber;
    std::vector<int> m_key;
    QHash<QString, int> m_index;
    std::vector<int> m_details;
    QHash<qint64, int> m_monthIndex; ///< the month table's rows by month and row of the summary
    std::vector<QString> m_monthOf;  ///< the month of each detail row, in the month table
    std::vector<SumRowKind> m_kinds;
    std::vector<QString> m_texts;
    std::vector<double> m_nums;
};

QString SumRow::text(const QString& field) const
{
    const int c = m_t->position(field);
    return c < 0 ? QString() : m_t->text(m_row, c);
}

double SumRow::num(const QString& field) const
{
    const int c = m_t->position(field);
    return c < 0 ? 0.0 : m_t->num(m_row, c);
}

void SumRow::setText(const QString& field, const QString& v)
{
    if (const int c = m_t->position(field); c >= 0)
        m_t->text(m_row, c) = v;
}

void SumRow::set(const QString& field, double v)
{
    if (const int c = m_t->position(field); c >= 0)
        m_t->num(m_row, c) = v;
}

void SumRow::add(const QString& field, double v)
{
    if (const int c = m_t->position(field); c >= 0)
        m_t->num(m_row, c) += v;
}

int SumRow::position(const QString& field) const { return m_t->position(field); }

void SumRow::add(int position, double v)
{
    if (position >= 0)
        m_t->num(m_row, position) += v;
}

double SumRow::num(int position) const { return position < 0 ? 0.0 : m_t->num(m_row, position); }

ComputeFn Grouped(GroupedSums spec)
{
    return [spec = std::move(spec)](const ReportDef& def, const ReportRequest& request, const ReportProgress& progress) {
        const bool detail = spec.detailCheck.isEmpty() || request.checked(spec.detailCheck);
        SumTable t(spec, detail);
        // the chart's month line in the same pass, where a month's figure is the sum of its rows:
        // no group or total rows, every row a bar
        std::optional<SumTable> months;
        if (request.monthLine && def.chart.isSet() && !def.chart.bar && !def.chart.total && spec.groupRow == GroupRow::None
            && spec.totalLabel.isEmpty()
            && std::any_of(spec.sources.begin(), spec.sources.end(), [](const SumSource& s) { return !s.month.isEmpty(); }))
            months.emplace(spec, detail);
        for (const SumSource& s : spec.sources)
            if (s.lookup.isEmpty())
                t.read(s, def, request, detail, months ? &*months : nullptr);
        for (const SumSource& s : spec.sources)
            if (!s.lookup.isEmpty())
                t.lookUp(s);
        if (months)
            months->fillMonthLine(def, request.monthLine);
        return t.rows(t.shape(detail), progress);
    };
}

} // namespace zova::reports
