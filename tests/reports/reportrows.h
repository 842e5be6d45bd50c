#pragma once

#include "base/session.h"
#include "base/tableexport.h"
#include "common/testdb.h"
#include "reports/reportmodel.h"

#include <QStringList>
#include <QTest>
#include <functional>

namespace zova::test {

/// The rows of a report as the grid shows them, the cells of each row joined by "|"; only the
/// named fields when some are given.
inline QStringList ReportRows(const reports::ReportModel& m, const QStringList& fields = {})
{
    QStringList out;
    for (int r = 0; r < m.rows().rowCount(); ++r) {
        QStringList cells;
        for (const reports::ReportColumn& c : m.columns())
            if (fields.isEmpty() || fields.contains(c.field))
                cells << FormatCellText(m.rows().value(r, c.field), c.format);
        out << cells.join(u'|');
    }
    return out;
}

/// The footer row as the grid shows it, its cells joined by "|"; empty for a grid without one.
inline QString ReportFooter(const reports::ReportModel& m)
{
    if (!m.def().footer)
        return {};
    QStringList cells;
    for (int c = 0; c < m.columns().size(); ++c)
        cells << FormatCellText(m.footerValue(c), m.columns()[c].format);
    return cells.join(u'|');
}

/// Runs a member for a range with its condition boxes ("name=code"; the code is also the text
/// shown; a check box "name=1") at the login site (site scope on for a site other than "001").
inline QStringList RunReport(reports::ReportModel& m, const QDate& from, const QDate& to, const QStringList& boxes)
{
    m.request().from = from;
    m.request().to = to;
    m.request().values.clear();
    for (const QString& b : boxes) {
        const QString name = b.section(u'=', 0, 0), code = b.section(u'=', 1);
        m.request().values.insert(name, {code, code});
    }
    if (!m.run())
        return {QStringLiteral("(not run)")};
    return ReportRows(m);
}

/// The columns of a table of member cases: engine, member, from, to, boxes, site, expected rows,
/// footer.
inline void AddMemberCaseColumns()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("footer");
}

/// One case: a member over a range with its boxes at a login site, its rows and footer.
inline void AddMemberCase(DbEngine e, const char* name, const char* member, const QDate& from, const QDate& to, const QStringList& boxes,
                          const QString& site, const QStringList& expected, const QString& footer = {})
{
    QTest::addRow("%s %s %s", e == DbEngine::Sqlite ? "sqlite" : "postgresql", member, name)
        << int(e) << QString::fromLatin1(member) << from << to << boxes << site << expected << footer;
}

/// Adds the cases of one engine: add("march", "TfrmXsDay", from, to, boxes, site, rows, footer).
struct MemberCases {
    DbEngine engine;
    void operator()(const char* name, const char* member, const QDate& from, const QDate& to, const QStringList& boxes,
                    const QString& site, const QStringList& expected, const QString& footer = {}) const
    {
        AddMemberCase(engine, name, member, from, to, boxes, site, expected, footer);
    }
};

/// Runs the current case on fresh books filled by fixture; the rows are compared by the fields
/// fieldsOf gives for the member (all when none).
inline void CheckMemberCase(const std::function<void()>& fixture, const std::function<QStringList(const QString&)>& fieldsOf = {})
{
    ZOVA_OPEN_BOOKS();
    QFETCH(QString, member);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, boxes);
    QFETCH(QString, site);
    QFETCH(QStringList, expected);
    QFETCH(QString, footer);
    fixture();
    if (!site.isEmpty()) {
        SystemParams.SiteLimit = 1;
        LogInAs(QStringLiteral("chief"), QStringLiteral("管理员"), site);
    }
    reports::ReportModel m(*reports::FindReport(member));
    RunReport(m, from, to, boxes);
    QCOMPARE(ReportRows(m, fieldsOf ? fieldsOf(member) : QStringList()), expected);
    QCOMPARE(ReportFooter(m), footer);
}

} // namespace zova::test
