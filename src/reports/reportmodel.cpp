/*
 * Keeps the table of report members and runs one report. AddReport and FindReport work on a single
 * static list keyed by class name. ReportModel holds its own copy of a member, the conditions of
 * the run and the result. run checks required boxes, then calls the compute function or loads the
 * direct statement, rounds columns that declare decimals, and only then stores the rows, month
 * line and note. Footers, print lines and table export read that stored result; the free functions
 * decide column visibility from zova.ini and check boxes.
 */
#include "reports/reportmodel.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "base/utils.h"
#include "engine/balances.h"
#include "data/codelookup.h"
#include "reports/memberkit.h"

namespace zova::reports {

namespace {

QStringList fieldsOf(const QList<ReportColumn>& columns)
{
    QStringList f;
    for (const ReportColumn& c : columns)
        f << c.field;
    return f;
}

} // namespace

// ---- the member table

bool ReportRequest::inForce(const QString& name) const
{
    // A box counts as in force when its trimmed text or its code is not empty, so a check box
    // holding "1" counts even with no text.
    const ConditionValue v = values.value(name);
    return !v.text.trimmed().isEmpty() || !v.code.isEmpty();
}

QStringList ReportRequest::codes(const QString& name) const
{
    QStringList out;
    // A code of "01, 02,,03" gives "01", "02", "03"; an empty code gives an empty list.
    for (const QString& c : code(name).split(u',', Qt::SkipEmptyParts))
        out << c.trimmed();
    return out;
}

const ConditionDef* ReportDef::condition(const QString& name) const
{
    for (const ConditionDef& c : conditions)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {
QList<ReportDef>& registry()
{
    // A function-local static is built on first use, so members can be added from any registration
    // function regardless of static initialisation order.
    static QList<ReportDef> defs;
    return defs;
}
} // namespace

const QList<ReportDef>& ReportDefs() { return registry(); }

const ReportDef* FindReport(const QString& className)
{
    for (const ReportDef& d : registry())
        if (d.className == className)
            return &d;
    return nullptr;
}

void AddReport(ReportDef def)
{
    // A member whose class name is already listed replaces the earlier one in place, keeping its
    // position; new names are appended.
    for (ReportDef& d : registry()) {
        if (d.className == def.className) {
            d = std::move(def);
            return;
        }
    }
    registry() << std::move(def);
}

QVariant EndParam(const ReportDef& def, const QDate& to)
{
    if (!def.wholeEndDay)
        return to;
    // Binds the end date as text with the day's last second, so rows stamped later that day still
    // pass "<= :edt".
    return DateText(to) + QStringLiteral(" 23:59:59");
}

// ---- one run

ReportModel::ReportModel(const ReportDef& def) : m_def(def)
{
    refreshColumns();
    presetDates();
    // Check boxes marked checked get code "1", and lists get their first entry as both code and
    // text, so a first run sees the same conditions the window shows when it opens.
    for (const ConditionDef& c : m_def.conditions)
        if (c.kind == CondKind::Check && c.checked)
            m_request.values.insert(c.name, {QStringLiteral("1"), c.label});
        else if (c.kind == CondKind::Choice && !c.choices.isEmpty())
            m_request.values.insert(c.name, {c.choices.first(), c.choices.first()});
}

void ReportModel::refreshColumns()
{
    // makeColumns takes precedence over the fixed columns; the empty rows are reshaped only while
    // closed, so an open result is not thrown away.
    m_columns = m_def.makeColumns ? m_def.makeColumns() : m_def.columns;
    if (!m_open)
        m_rows = RowSet(fieldsOf(m_columns));
}

void ReportModel::presetDates(const QDate& today)
{
    m_request.to = today;
    m_request.from = m_def.startDate == StartDate::MonthStart ? QDate(today.year(), today.month(), 1) : today;
}

QString ReportModel::missingCondition(QString* caption) const
{
    for (const ConditionDef& c : m_def.conditions) {
        if (!c.required.isEmpty() && !m_request.inForce(c.name)) {
            if (caption)
                *caption = c.requiredCaption;
            return c.required;
        }
    }
    return {};
}

bool ReportModel::run(const ReportProgress& progress)
{
    QString caption;
    const QString missing = missingCondition(&caption);
    if (!missing.isEmpty()) {
        Prompt::current().error(missing, caption);
        return false;
    }
    // Closing before reading means a thrown database error leaves the result closed and empty; the
    // columns are refreshed after closing so the emptied rows take the new shape.
    close();
    if (m_def.makeColumns)
        refreshColumns();
    RowSet rows;
    MonthLine line;
    if (m_def.compute) {
        // The request is copied so the pointer to the local month line never stays in m_request
        // after the run.
        ReportRequest request = m_request;
        // Only a computed member with a chart is handed the line; direct members always leave it
        // undone.
        if (m_wantsMonthLine && m_def.chart.isSet())
            request.monthLine = &line;
        rows = m_def.compute(m_def, request, progress);
    } else {
        Params params;
        const QString sql = statement(&params);
        rows.load(Db::main(), sql, params);
    }
    // amounts rounded as they are read
    for (const ReportColumn& c : m_columns) {
        // Columns without decimals, or whose field the result lacks (compared without case), are
        // skipped; null values stay null rather than becoming 0.
        if (c.decimals < 0 || !rows.columns().contains(c.field, Qt::CaseInsensitive))
            continue;
        const int at = rows.columnIndex(c.field);
        for (int r = 0; r < rows.rowCount(); ++r)
            if (const QVariant v = rows.value(r, at); !v.isNull())
                rows.setCalculated(r, at, RoundAmount(v.toDouble(), c.decimals));
    }
    // Rows, month line and note are stored only after the whole run succeeded.
    m_rows = std::move(rows);
    m_monthLine = std::move(line);
    m_note = m_def.note ? m_def.note(m_request) : QString();
    m_open = true;
    return true;
}

void ReportModel::close()
{
    m_open = false;
    m_note.clear();
    m_monthLine = {};
    m_rows = RowSet(fieldsOf(m_columns));
}

QString ReportModel::statement(Params* params) const
{
    QString sql = m_def.baseSql;
    if (m_def.hasDates()) {
        params->insert(QStringLiteral("sdt"), m_request.from);
        params->insert(QStringLiteral("edt"), EndParam(m_def, m_request.to));
    }
    return sql + ConditionsSql(m_def, m_request, {}, m_def.siteScope, m_def.siteAlias, params) + m_def.groupOrder;
}

QVariant ReportModel::footerValue(int column) const
{
    if (!m_def.footer || column < 0 || column >= m_columns.size())
        return {};
    const ReportColumn& c = m_columns[column];
    if (c.footer == Footer::Caption)
        return QStringLiteral("合计：");
    if (c.footer != Footer::Sum)
        return {};
    double total = 0;
    // A sum column whose field is not in the rows shows 0.
    if (m_rows.columns().contains(c.field, Qt::CaseInsensitive)) {
        const int at = m_rows.columnIndex(c.field);
        for (int r = 0; r < m_rows.rowCount(); ++r)
            total += m_rows.num(r, at);
    }
    return total;
}

QString ReportModel::printLine1() const
{
    return QStringLiteral("日期：") + DateText(m_request.from) + QStringLiteral(" 至 ") + DateText(m_request.to);
}

QString ReportModel::printLine2() const
{
    QString line;
    for (const auto& [label, name] : m_def.printLine2) {
        const QString shown = m_request.text(name);
        // A label such as "客户：" with an empty box prints as "客户：全部"; labels are simply
        // concatenated, so spacing comes from the labels themselves.
        line += label + (shown.isEmpty() ? QStringLiteral("全部") : shown);
    }
    return line;
}

TableOut ReportModel::table(const QList<int>& columns) const
{
    TableOut t;
    t.sheetName = m_def.title();
    // The given positions index m_columns directly, so each must lie within it.
    for (int c : columns)
        t.columns << TableColumnOut{m_columns[c].title, m_columns[c].format};
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QVariantList row;
        for (int c : columns)
            row << m_rows.value(r, m_columns[c].field);
        t.rows << row;
    }
    if (m_def.footer) {
        QVariantList footer;
        for (int c : columns)
            footer << footerValue(c);
        t.footers << footer;
    }
    return t;
}

bool ColumnShownInIni(const QString& windowKey, int position)
{
    if (windowKey.isEmpty())
        return true;
    // A missing key reads as "1" and shows the column; any other trimmed value, such as "0" or
    // text that is not a number, hides it.
    return ReadIniString(windowKey, QStringLiteral("col%1").arg(position), QStringLiteral("1")).trimmed().toInt() == 1;
}

bool ShownByCheckBox(const ReportDef& def, const QString& field)
{
    for (const ConditionDef& box : def.conditions)
        if (box.kind == CondKind::Check && box.shows.contains(field, Qt::CaseInsensitive))
            return true;
    return false;
}

bool ColumnShown(const ReportDef& def, const QList<ReportColumn>& columns, int position,
                 const std::function<bool(const QString&)>& isChecked)
{
    const ReportColumn& c = columns[position];
    // Fixed columns skip the zova.ini test, but the check-box rule below still applies to them.
    if (!c.fixed && !ColumnShownInIni(def.windowKey, position))
        return false;
    for (const ConditionDef& box : def.conditions)
        if (box.kind == CondKind::Check && box.shows.contains(c.field, Qt::CaseInsensitive) && !isChecked(box.name))
            return false;
    return true;
}

} // namespace zova::reports
