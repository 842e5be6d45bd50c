#include "reports/memberkit.h"

#include <algorithm>
#include <cmath>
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
        return it != m_position.constEnd() ? it.value() : m_position.value(field.toLower(), -1);
    }
    int width() const { return int(m_isNumber.size()); }
    int rowCount() const { return int(m_kinds.size()); }

    /// The detail row of a key; -1 for a key not met when none may be added.
    int detailRow(const QString& key, bool adds)
    {
        auto it = m_index.constFind(key);
        if (it != m_index.constEnd())
            return it.value();
        if (!adds)
            return -1;
        const int r = append(SumRowKind::Detail);
        m_index.insert(key, r);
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

    /// Runs one statement and adds its rows up.
    void read(const SumSource& source, const ReportDef& def, const ReportRequest& request, bool detail)
    {
        Params params = RunParams(def, request);
        if (source.endDay)
            params.insert(QStringLiteral("sdt"), request.to);
        QString sql;
        if (source.make) {
            sql = source.make(request, &params);
        } else {
            const QString detailText = detail ? m_spec.detailColumns : QString();
            sql = QString(source.sql).replace(QLatin1String("{detail}"), detailText)
                + ConditionsSql(def, request, source.columns, def.siteScope && source.scoped,
                                source.siteAlias.isEmpty() ? def.siteAlias : source.siteAlias, &params)
                + QString(source.tail).replace(QLatin1String("{detail}"), detailText);
        }
        Query q = Db::main().query(sql, params);
        // the position of each column's field, and which columns make the key
        std::vector<int> to(size_t(q.columnCount()), -1);
        for (int i = 0; i < q.columnCount(); ++i)
            to[size_t(i)] = position(q.columnName(i));
        std::vector<int> keyColumns;
        for (int k : m_key) {
            const auto at = std::find(to.begin(), to.end(), k);
            if (at == to.end())
                throw DbError(QStringLiteral("汇总语句缺少键列 %1").arg(m_spec.fields.value(k)));
            keyColumns.push_back(int(at - to.begin()));
        }
        QString key;
        for (; !q.eof(); q.next()) {
            if (keyColumns.size() == 1) {
                key = q.str(keyColumns.front());
            } else {
                key.clear();
                for (int c : keyColumns)
                    key += q.str(c) + u'\x1f';
            }
            const int r = detailRow(key, source.addsRows);
            if (r < 0)
                continue;
            if (source.route) {
                SumRow row(this, r, SumRowKind::Detail);
                source.route(q, row);
                continue;
            }
            for (int i = 0; i < int(to.size()); ++i) {
                const int c = to[size_t(i)];
                if (c < 0)
                    continue;
                if (m_isNumber[size_t(c)])
                    num(r, c) += source.sign * q.num(i);
                else if (text(r, c).isEmpty())
                    text(r, c) = q.str(i);
            }
        }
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
        for (const SumSource& s : spec.sources)
            t.read(s, def, request, detail);
        return t.rows(t.shape(detail), progress);
    };
}

} // namespace zova::reports
