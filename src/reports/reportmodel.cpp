#include "reports/reportmodel.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "engine/balances.h"
#include "data/codelookup.h"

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
    const ConditionValue v = values.value(name);
    return !v.text.trimmed().isEmpty() || !v.code.isEmpty();
}

QStringList ReportRequest::codes(const QString& name) const
{
    QStringList out;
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

const ConditionSource* ConditionSourceOf(const QString& name)
{
    static const QMap<QString, ConditionSource> sources{
        {QStringLiteral("buyer"), {QStringLiteral("TfrmSelBuyer"), QStringLiteral("buyer"), QStringLiteral("buyerno"), QStringLiteral("buyername")}},
        {QStringLiteral("seller"), {QStringLiteral("TfrmSelSeller"), QStringLiteral("seller"), QStringLiteral("sellerno"), QStringLiteral("sellername")}},
        {QStringLiteral("bm"), {QStringLiteral("TfrmSelBm"), QStringLiteral("depart"), QStringLiteral("bmno"), QStringLiteral("bmname")}},
        {QStringLiteral("brand"), {QStringLiteral("TfrmSelBrand"), QStringLiteral("brand"), QStringLiteral("brandno"), QStringLiteral("brandname")}},
        {QStringLiteral("ck"), {QStringLiteral("TfrmSelCk"), QStringLiteral("store"), QStringLiteral("ckno"), QStringLiteral("ckname")}},
        {QStringLiteral("acc"), {QStringLiteral("TfrmSelAcc"), QStringLiteral("account"), QStringLiteral("accno"), QStringLiteral("accname")}},
        {QStringLiteral("jstype"), {QStringLiteral("TfrmSelJsType"), QStringLiteral("jstype"), QStringLiteral("jstype"), QStringLiteral("typename")}},
        {QStringLiteral("spno"), {QStringLiteral("TfrmSelGood"), QStringLiteral("goods"), QStringLiteral("spno"), QStringLiteral("spname")}},
    };
    auto it = sources.constFind(name);
    return it == sources.constEnd() ? nullptr : &it.value();
}

Result<QString> ConditionCodeName(const QString& name, const QString& code)
{
    const ConditionSource* src = ConditionSourceOf(name);
    const QVariantList row = src && !code.isEmpty()
                                 ? Db::main().firstRow(QStringLiteral("select %1 from %2 where %3=:c").arg(src->nameColumn, src->table, src->codeColumn),
                                                       {{QStringLiteral("c"), code}})
                                 : QVariantList();
    if (row.isEmpty())
        return Refuse(QStringLiteral("编号不存在"));
    return row.first().toString();
}

namespace {
QList<ReportDef>& registry()
{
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
    for (ReportDef& d : registry()) {
        if (d.className == def.className) {
            d = std::move(def);
            return;
        }
    }
    registry() << std::move(def);
}

// ---- one run

ReportModel::ReportModel(const ReportDef& def) : m_def(def)
{
    refreshColumns();
    presetDates();
}

void ReportModel::refreshColumns()
{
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
    close();
    if (m_def.makeColumns)
        refreshColumns();
    RowSet rows;
    if (m_def.compute) {
        rows = m_def.compute(m_request, progress);
    } else {
        Params params;
        const QString sql = statement(&params);
        rows.load(Db::main(), sql, params);
    }
    m_rows = std::move(rows);
    m_open = true;
    return true;
}

void ReportModel::close()
{
    m_open = false;
    m_rows = RowSet(fieldsOf(m_columns));
}

QString ReportModel::statement(Params* params) const
{
    QString sql = m_def.baseSql;
    if (m_def.hasDates()) {
        params->insert(QStringLiteral("sdt"), m_request.from);
        params->insert(QStringLiteral("edt"), m_request.to);
    }
    for (const ConditionDef& c : m_def.conditions) {
        if (c.column.isEmpty() || !m_request.inForce(c.name))
            continue;
        const QString p = QStringLiteral("c_") + c.name;
        if (c.kind == CondKind::Check) {
            continue; // check boxes change what a computed member shows, not a statement
        } else if (c.match == CondMatch::In || c.kind == CondKind::MultiPicker) {
            QStringList marks;
            const QStringList codes = m_request.codes(c.name);
            for (int i = 0; i < codes.size(); ++i) {
                marks << QStringLiteral(":%1_%2").arg(p).arg(i);
                params->insert(QStringLiteral("%1_%2").arg(p).arg(i), codes[i]);
            }
            sql += QStringLiteral(" and ") + c.column + QStringLiteral(" in (") + marks.join(u',') + u')';
        } else if (c.match == CondMatch::Prefix) {
            sql += QStringLiteral(" and lower(") + c.column + QStringLiteral(") like :") + p + QStringLiteral(" escape '\\'");
            params->insert(p, LikePrefixPattern(m_request.text(c.name)));
        } else {
            sql += QStringLiteral(" and ") + c.column + QStringLiteral("=:") + p;
            params->insert(p, c.kind == CondKind::Text ? m_request.text(c.name) : m_request.code(c.name));
        }
    }
    if (m_def.siteScope) {
        const SqlList scope = SiteScopeCondition(m_def.siteAlias);
        sql += scope.text;
        params->insert(scope.params);
    }
    return sql + m_def.groupOrder;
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
    if (m_rows.columns().contains(c.field, Qt::CaseInsensitive))
        for (int r = 0; r < m_rows.rowCount(); ++r)
            total += m_rows.num(r, c.field);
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
        line += label + (shown.isEmpty() ? QStringLiteral("全部") : shown);
    }
    return line;
}

TableOut ReportModel::table(const QList<int>& columns) const
{
    TableOut t;
    t.sheetName = m_def.title();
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
    return ReadIniString(windowKey, QStringLiteral("col%1").arg(position), QStringLiteral("1")).trimmed().toInt() == 1;
}

} // namespace zova::reports
