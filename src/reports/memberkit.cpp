/*
 * Builds the pieces that report members are declared from, and turns a member's condition boxes
 * plus a run request into SQL text with bound values. The column and box helpers take C strings,
 * reading field and column names as Latin-1 and titles, labels and messages as UTF-8.
 * ConditionsSql walks the boxes in declaration order, appends " and …" clauses, puts their values
 * into the caller's Params, then appends the site scope. RunParams binds the dates and every box
 * for computed statements. KeyedRows gives one RowSet row per key.
 */
#include "reports/memberkit.h"

#include "data/codelookup.h"
#include "engine/balances.h"
#include "reports/reportmodel.h"

#include <algorithm>

namespace zova::reports {

// ---- columns and condition boxes

ReportColumn TextColumn(const char* field, const char* title, int width, Footer footer)
{
    // A text column gets an empty format, so its values show as they are read.
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, {}, footer};
}

ReportColumn NumberColumn(const char* field, const char* title, const char* format, Footer footer, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, QString::fromLatin1(format), footer};
}

ReportColumn AmountColumn(const char* field, const char* title, Footer footer, int width)
{
    // Besides the "0.00" display format, decimals is set to 2, which is what makes an amount round
    // to the cent.
    ReportColumn c = NumberColumn(field, title, "0.00", footer, width);
    c.decimals = 2;
    return c;
}

ConditionDef PickerBox(const char* name, const char* label, const char* column)
{
    return {.name = QString::fromLatin1(name), .kind = CondKind::Picker, .label = QString::fromUtf8(label),
            .column = QString::fromLatin1(column)};
}

ConditionDef RequiredPicker(const char* name, const char* label, const char* message, const char* caption)
{
    // No column is passed, so the box adds no condition of its own unless a source's columns map
    // names one for it.
    ConditionDef d = PickerBox(name, label);
    d.required = QString::fromUtf8(message);
    d.requiredCaption = QString::fromUtf8(caption);
    return d;
}

ConditionDef MultiPickerBox(const char* name, const char* label, const char* column)
{
    ConditionDef d = PickerBox(name, label, column);
    d.kind = CondKind::MultiPicker;
    return d;
}

ConditionDef TextBox(const char* name, const char* label, const char* column, CondMatch match)
{
    return {.name = QString::fromLatin1(name), .kind = CondKind::Text, .label = QString::fromUtf8(label),
            .column = QString::fromLatin1(column), .match = match};
}

ConditionDef CheckBox(const char* name, const char* label, bool checked, QStringList shows)
{
    return {.name = QString::fromLatin1(name), .kind = CondKind::Check, .label = QString::fromUtf8(label), .checked = checked,
            .shows = std::move(shows)};
}

ConditionDef ChoiceBox(const char* name, const char* label, QStringList entries, const char* column, CondMatch match)
{
    return {.name = QString::fromLatin1(name), .kind = CondKind::Choice, .label = QString::fromUtf8(label),
            .column = QString::fromLatin1(column), .match = match, .choices = std::move(entries)};
}

ConditionDef ChoiceBox(const char* name, const char* label, QList<QPair<QString, QString>> entries)
{
    ConditionDef d{.name = QString::fromLatin1(name), .kind = CondKind::Choice, .label = QString::fromUtf8(label)};
    // Entries and clauses are kept parallel by index, because ConditionsSql finds the chosen
    // entry's clause by its position in choices.
    for (const auto& [entry, clause] : entries) {
        d.choices << entry;
        d.clauses << clause;
    }
    return d;
}

QString InList(const QString& prefix, const QStringList& codes, Params* params)
{
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i) {
        // Placeholders are the prefix plus an index: prefix "c_ck_" with codes {"01","02"} gives
        // "(:c_ck_0,:c_ck_1)" and binds c_ck_0="01" and c_ck_1="02".
        marks << QStringLiteral(":%1%2").arg(prefix).arg(i);
        params->insert(prefix + QString::number(i), codes[i]);
    }
    return u'(' + marks.join(u',') + u')';
}

QString ConditionsSql(const ReportDef& def, const ReportRequest& request, const QHash<QString, QString>& columns, bool siteScope,
                      const QString& siteAlias, Params* params)
{
    QString sql;
    for (const ConditionDef& c : def.conditions) {
        const auto own = columns.constFind(c.name);
        // A name found in columns overrides the box's own column, and an empty override makes the
        // box be skipped below.
        const QString column = own == columns.constEnd() ? c.column : own.value();
        if (c.kind == CondKind::Choice) {
            // an entry's own fixed clause (the dates it may name are bound already), or, for a
            // list without clauses, every entry but the first compared with the column
            const qsizetype at = c.choices.indexOf(request.code(c.name));
            if (at >= 0 && at < c.clauses.size())
                sql += c.clauses[at];
            // A list with clauses never compares its column. A list without clauses goes on to the
            // comparison only when the chosen entry's index is 1 or more; the first entry (0) and
            // an unknown text (-1) add nothing.
            if (!c.clauses.isEmpty() || at <= 0)
                continue;
        }
        if (column.isEmpty() || c.kind == CondKind::Check || !request.inForce(c.name))
            continue; // check boxes change what a computed member shows, not a statement
        // The parameter is named "c_" plus the box name, the same name RunParams binds.
        const QString p = QStringLiteral("c_") + c.name;
        if (c.match == CondMatch::In || c.kind == CondKind::MultiPicker) {
            sql += QStringLiteral(" and ") + column + QStringLiteral(" in ") + InList(p + u'_', request.codes(c.name), params);
        } else if (c.match == CondMatch::Prefix) {
            // Prefix and Contains both lowercase the column and use a backslash as the LIKE
            // escape. Contains differs only in the leading '%' it puts before the pattern.
            sql += QStringLiteral(" and lower(") + column + QStringLiteral(") like :") + p + QStringLiteral(" escape '\\'");
            params->insert(p, LikePrefixPattern(request.text(c.name)));
        } else if (c.match == CondMatch::Contains) {
            sql += QStringLiteral(" and lower(") + column + QStringLiteral(") like :") + p + QStringLiteral(" escape '\\'");
            params->insert(p, u'%' + LikePrefixPattern(request.text(c.name)));
        } else {
            // Any other match is a plain comparison: AtLeast gives ">=", AtMost gives "<=", and
            // anything else gives "=". Text and choice boxes bind their text, while pickers bind
            // their code.
            const char* op = c.match == CondMatch::AtLeast ? ">=:" : c.match == CondMatch::AtMost ? "<=:" : "=:";
            sql += QStringLiteral(" and ") + column + QLatin1String(op) + p;
            params->insert(p, c.kind == CondKind::Text || c.kind == CondKind::Choice ? request.text(c.name) : request.code(c.name));
        }
    }
    // The site scope comes after all box clauses, and its own parameters are merged into the same
    // Params.
    if (siteScope) {
        const SqlList scope = SiteScopeCondition(siteAlias);
        sql += scope.text;
        params->insert(scope.params);
    }
    return sql;
}

Params RunParams(const ReportDef& def, const ReportRequest& request)
{
    // last is the later date whatever the order: from 10 March and to 1 March gives 10 March.
    Params p{{QStringLiteral("sdt"), request.from},
             {QStringLiteral("edt"), EndParam(def, request.to)},
             {QStringLiteral("last"), std::max(request.from, request.to)}};
    // Every box is bound, in force or not; RunParams does not check inForce.
    for (const ConditionDef& c : def.conditions)
        p.insert(QStringLiteral("c_") + c.name, c.kind == CondKind::Text ? request.text(c.name) : request.code(c.name));
    return p;
}

// The lookup comes first so a key keeps its first row; keyField is written only when the row is
// created.
int KeyedRows::row(const QString& key, const char* keyField)
{
    auto it = index.constFind(key);
    if (it != index.constEnd())
        return it.value();
    const int r = rows.append();
    rows.setValue(r, QString::fromLatin1(keyField), key);
    index.insert(key, r);
    return r;
}

SumSource SumLookup(const char* sql, QStringList codes)
{
    SumSource s;
    s.sql = QString::fromUtf8(sql);
    // A lookup source adds no rows and ignores the member's site scope.
    s.addsRows = false;
    s.scoped = false;
    s.lookup = std::move(codes);
    return s;
}

// Only the amount and label fields are set; the rest of the ChartDef keeps its defaults.
ChartDef SummaryChart(const char* amount, QStringList labels)
{
    ChartDef c;
    c.amount = QString::fromUtf8(amount);
    c.labels = std::move(labels);
    return c;
}

} // namespace zova::reports
