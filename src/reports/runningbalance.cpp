/*
 * Builds running-balance statements. Statement turns a RunningStatement into a compute function
 * that reads opening amounts and movements from the database into a StatementTable, then asks the
 * table for the output rows. The table keeps each movement's date, document id, sequence, shown
 * values and one delta per balance. rows() sorts the movements, carries the balances forward and
 * appends opening, month, year and total rows. StatementRow lets a derive callback read and change
 * one output row, but only while rows() runs, because it goes through the table's current output
 * pointer.
 */
#include "reports/memberkit.h"

#include "base/utils.h"

#include <algorithm>

namespace zova::reports {

namespace {

// A negative count leaves the value unrounded, so a spec's -1 shows raw sums: rounded(2.345, -1)
// stays 2.345, while rounded(2.345, 2) goes through RoundAmount.
double rounded(double v, int decimals) { return decimals < 0 ? v : RoundAmount(v, decimals); }

/// The positions of names as declared and in lower case (PostgreSQL gives its column names so).
QHash<QString, int> positions(const QStringList& names)
{
    QHash<QString, int> p;
    // Each name is stored twice; where two names differ only in case, the later index takes the
    // lower-case key.
    for (int i = 0; i < names.size(); ++i) {
        p.insert(names[i], i);
        p.insert(names[i].toLower(), i);
    }
    return p;
}

// Exact spelling is tried first, then lower case, so "YE" finds a balance declared "ye"; -1 means
// not found, and the callers skip such names.
int positionIn(const QHash<QString, int>& positions, const QString& name)
{
    const auto it = positions.constFind(name);
    return it != positions.constEnd() ? it.value() : positions.value(name.toLower(), -1);
}

/// The statement of a source with the member's conditions, and its values.
QString statementOf(const StatementSource& s, const ReportDef& def, const ReportRequest& request, Params* params)
{
    // A source with its own builder writes the whole statement and its parameters. Otherwise the
    // member's conditions go between the statement and its tail, scoped to the site only when both
    // the report and the source ask for it, with the source's alias winning over the report's.
    if (s.make)
        return s.make(request, params);
    return s.sql
        + ConditionsSql(def, request, s.columns, def.siteScope && s.scoped, s.siteAlias.isEmpty() ? def.siteAlias : s.siteAlias,
                        params)
        + s.tail;
}

} // namespace

// Works out the name positions on each construction; Statement works them out once and uses the
// other constructor on every run.
StatementTable::StatementTable(const RunningStatement& spec) : StatementTable(spec, positions(spec.fields), positions(spec.balances)) {}

StatementTable::StatementTable(const RunningStatement& spec, const QHash<QString, int>& fields, const QHash<QString, int>& balances)
    : m_spec(spec), m_opening(size_t(spec.balances.size()), 0.0), m_fields(fields), m_balances(balances)
{
}

int StatementTable::field(const QString& name) const { return positionIn(m_fields, name); }

int StatementTable::balanceIndex(const QString& balance) const { return positionIn(m_balances, balance); }

// Unknown balance names are ignored, and repeated calls add up, so several opening sources sum
// into one opening.
void StatementTable::open(const QString& balance, double v)
{
    if (const int b = balanceIndex(balance); b >= 0)
        m_opening[size_t(b)] += v;
}

// Returns the new movement's index, which set and move take; its deltas start at zero, one per
// balance.
int StatementTable::add(const QString& date, qint64 pid, qint64 xh)
{
    Move& m = m_moves.emplace_back();
    m.date = date;
    m.pid = pid;
    m.xh = xh;
    m.deltas.resize(m_spec.balances.size());
    std::fill(m.deltas.begin(), m.deltas.end(), 0.0);
    return int(m_moves.size()) - 1;
}

void StatementTable::set(int movement, const QString& field, const QVariant& v)
{
    if (const int c = this->field(field); c >= 0)
        set(movement, c, v);
}

// Adds rather than replaces, so two columns moving one balance both count.
void StatementTable::move(int movement, const QString& balance, double v)
{
    if (const int b = balanceIndex(balance); b >= 0)
        m_moves[movement].deltas[b] += v;
}

RowSet StatementTable::rows(const QDate& start, const QDate& end, const ReportProgress& progress)
{
    const QString from = DateText(start);
    const QString to = DateText(end);
    // earlier movements move the opening in the order they were read; later ones are not listed
    std::vector<double> balance = m_opening;
    std::vector<int> order;
    order.reserve(size_t(m_moves.size()));
    for (int i = 0; i < int(m_moves.size()); ++i) {
        const Move& m = m_moves[i];
        // With foldEarlier off, every movement is listed whatever its date, so the sources must
        // keep to the range themselves. Dates compare as text against DateText's output, so they
        // need the same layout.
        if (m_spec.foldEarlier && m.date < from) {
            for (size_t b = 0; b < balance.size(); ++b)
                balance[b] += m.deltas[qsizetype(b)];
        } else if (!m_spec.foldEarlier || m.date <= to) {
            order.push_back(i);
        }
    }
    // The sort is stable, so movements with the same date, document and sequence keep the order
    // they were read in: first by source, then by row.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const Move& x = m_moves[a];
        const Move& y = m_moves[b];
        if (x.date != y.date)
            return x.date < y.date;
        if (x.pid != y.pid)
            return x.pid < y.pid;
        return x.xh < y.xh;
    });

    RowSet out(m_spec.fields);
    // StatementRow reads this local set only during the call; the pointer is reset before
    // returning, so a StatementRow is usable only inside derive.
    m_out = &out;
    std::vector<int> balanceColumns, totalColumns;
    for (const QString& b : m_spec.balances)
        balanceColumns.push_back(field(b));
    for (const QString& f : m_spec.totals)
        totalColumns.push_back(field(f));
    // Without a period field, no month or year rows are made and every movement row shows its
    // balances.
    const int periodColumn = m_spec.periodField.isEmpty() ? -1 : field(m_spec.periodField);
    const bool periods = periodColumn >= 0;
    // m_moved counts only listed movements, not the folded earlier ones; the account statement's
    // total reads it to get what came in less what went out.
    m_moved.assign(balance.size(), 0.0);

    auto label = [&](int r, const QList<FieldText>& texts) {
        for (const FieldText& t : texts)
            if (const int c = field(t.first); c >= 0)
                out.setValue(r, c, t.second);
    };
    auto showBalances = [&](int r) {
        for (size_t b = 0; b < balance.size(); ++b)
            if (balanceColumns[b] >= 0)
                out.setValue(r, balanceColumns[b], rounded(balance[b], m_spec.balanceDecimals));
    };
    auto derive = [&](int r, StatementRowKind kind) {
        if (!m_spec.derive)
            return;
        StatementRow row(this, r, kind);
        m_spec.derive(row);
    };
    auto sums = [&](int r, const std::vector<double>& t, int decimals) {
        for (size_t i = 0; i < t.size(); ++i)
            if (totalColumns[i] >= 0)
                out.setValue(r, totalColumns[i], rounded(t[i], decimals));
    };

    if (!m_spec.openingLabel.isEmpty()) {
        const int r = out.append();
        label(r, m_spec.openingLabel);
        showBalances(r);
        m_rowDate.clear();
        derive(r, StatementRowKind::Opening);
    }
    // Three running sums are kept per total column: the whole range, the current month and the
    // current year. The month and year rows show them unrounded.
    std::vector<double> all(totalColumns.size(), 0.0), month(all), year(all);
    progress.begin(int(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        const Move& m = m_moves[order[i]];
        for (size_t b = 0; b < balance.size(); ++b) {
            balance[b] += m.deltas[b];
            m_moved[b] += m.deltas[b];
        }
        const int r = out.append();
        for (const auto& [c, v] : m.values) {
            out.setValue(r, c, v);
            // Only values in a total column add up; a value that does not convert to a number adds
            // 0.
            const auto t = std::find(totalColumns.begin(), totalColumns.end(), c);
            if (t == totalColumns.end())
                continue;
            const double n = v.toDouble();
            const size_t at = size_t(t - totalColumns.begin());
            all[at] += n;
            month[at] += n;
            year[at] += n;
        }
        // a month closes with the last movement, or where the next one is of another month
        const bool last = i + 1 == order.size();
        const QString& next = last ? m.date : m_moves[order[i + 1]].date;
        // The year is read from the first four characters and the month from characters five and
        // six. Month 01 followed by month 02 of one year closes the month only, so the year sums
        // run on; December followed by January closes both.
        const bool closesYear = last || QStringView(next).left(4) != QStringView(m.date).left(4);
        const bool closesMonth = closesYear || QStringView(next).mid(5, 2) != QStringView(m.date).mid(5, 2);
        if (!periods || closesMonth)
            showBalances(r);
        m_rowDate = m.date;
        derive(r, StatementRowKind::Movement);
        // Each closing month gets a month row and then a year row; the year sums restart only when
        // the year closes.
        if (periods && closesMonth) {
            // Summary rows get an empty date, so derive can tell them from movement rows.
            m_rowDate.clear();
            const int mr = out.append();
            out.setValue(mr, periodColumn, QStringLiteral("本月合计"));
            sums(mr, month, -1);
            showBalances(mr);
            derive(mr, StatementRowKind::Month);
            std::fill(month.begin(), month.end(), 0.0);
            const int yr = out.append();
            out.setValue(yr, periodColumn, QStringLiteral("本年合计"));
            sums(yr, year, -1);
            showBalances(yr);
            derive(yr, StatementRowKind::Year);
            if (closesYear)
                std::fill(year.begin(), year.end(), 0.0);
        }
        progress.at(int(i) + 1);
    }
    if (!m_spec.totalLabel.isEmpty()) {
        const int r = out.append();
        label(r, m_spec.totalLabel);
        // Only the final total uses totalDecimals.
        sums(r, all, m_spec.totalDecimals);
        showBalances(r);
        m_rowDate.clear();
        derive(r, StatementRowKind::Total);
    }
    m_out = nullptr;
    return out;
}

// The date is empty on opening, month, year and total rows, and is the movement's date otherwise.
QString StatementRow::date() const { return m_t->m_rowDate; }

// Returns false for an unknown field as well as for a null value.
bool StatementRow::has(const QString& field) const
{
    const int c = m_t->field(field);
    return c >= 0 && !m_t->m_out->value(m_row, c).isNull();
}

QString StatementRow::text(const QString& field) const
{
    const int c = m_t->field(field);
    return c < 0 ? QString() : m_t->m_out->value(m_row, c).toString();
}

double StatementRow::num(const QString& field) const
{
    const int c = m_t->field(field);
    return c < 0 ? 0.0 : m_t->m_out->value(m_row, c).toDouble();
}

void StatementRow::set(const QString& field, const QVariant& v)
{
    if (const int c = m_t->field(field); c >= 0)
        m_t->m_out->setValue(m_row, c, v);
}

// The int overloads take a column position and do not check it.
bool StatementRow::has(int field) const { return !m_t->m_out->value(m_row, field).isNull(); }

double StatementRow::num(int field) const { return m_t->m_out->value(m_row, field).toDouble(); }

QString StatementRow::text(int field) const { return m_t->m_out->value(m_row, field).toString(); }

void StatementRow::set(int field, const QVariant& v) { m_t->m_out->setValue(m_row, field, v); }

// Gives the sum of the listed movements' deltas up to the current row; the total row gets the
// whole range's movement, and an unknown balance gets 0.
double StatementRow::moved(const QString& balance) const
{
    const int b = m_t->balanceIndex(balance);
    return b < 0 ? 0.0 : m_t->m_moved[size_t(b)];
}

ComputeFn Statement(RunningStatement spec)
{
    const QHash<QString, int> fields = positions(spec.fields), balances = positions(spec.balances);
    return [spec = std::move(spec), fields, balances](const ReportDef& def, const ReportRequest& request, const ReportProgress& progress) {
        StatementTable t(spec, fields, balances);
        for (const StatementSource& s : spec.opening) {
            // Each source gets fresh parameters, since building its statement adds the condition
            // values to them.
            Params params = RunParams(def, request);
            Query q = Db::main().query(statementOf(s, def, request, &params), params);
            // Every column of an opening row opens the balance of its name, so an opening
            // statement names its result after a balance, as "ye".
            for (; !q.eof(); q.next())
                for (int i = 0; i < q.columnCount(); ++i)
                    t.open(q.columnName(i), q.num(i));
        }
        for (const StatementSource& s : spec.movements) {
            Params params = RunParams(def, request);
            Query q = Db::main().query(statementOf(s, def, request, &params), params);
            // A reader callback takes the rows itself, calling add, set and move; no column is
            // looked up by name.
            if (s.read) {
                for (; !q.eof(); q.next())
                    s.read(q, t);
                continue;
            }
            // the columns by name: the order, the fields, the balances' movements
            const int sortdate = q.indexOf(QStringLiteral("sortdate")), pid = q.indexOf(QStringLiteral("pid")),
                      xh = q.indexOf(QStringLiteral("xh"));
            // (by position: a long statement looks no name up per row)
            QList<QPair<int, int>> fields, moves;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QString name = q.columnName(i);
                // A "d_" column moves the balance named after the prefix, so d_qkje moves qkje.
                // Other columns fill the field of their name, and a column matching neither is
                // dropped.
                if (name.startsWith(QLatin1String("d_"), Qt::CaseInsensitive)) {
                    if (const int b = positionIn(balances, name.mid(2)); b >= 0)
                        moves << qMakePair(i, b);
                } else if (const int f = t.field(name); f >= 0) {
                    fields << qMakePair(i, f);
                }
            }
            for (; !q.eof(); q.next()) {
                // Only the first ten characters of sortdate count, which drops a time part; a
                // missing pid or xh sorts as 0.
                const int m = t.add(q.str(sortdate).left(10), pid < 0 ? 0 : q.integer(pid), xh < 0 ? 0 : q.integer(xh));
                for (const auto& [i, f] : fields)
                    t.set(m, f, q.value(i));
                for (const auto& [i, b] : moves)
                    t.move(m, b, q.num(i));
            }
        }
        return t.rows(request.from, request.to, progress);
    };
}

} // namespace zova::reports
