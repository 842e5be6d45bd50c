#pragma once

#include "base/tableexport.h"
#include "reports/reportmodel.h"

#include <QStringList>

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

} // namespace zova::test
