#pragma once

#include "reports/reportdef.h"
#include "base/tableexport.h"

#include <functional>

namespace zova::reports {

/// One report as it runs: its member, the conditions of this run, and the result (empty and
/// closed until the first query). Used by the report window and by zova-cli report alike.
class ReportModel {
public:
    explicit ReportModel(const ReportDef& def);

    const ReportDef& def() const { return m_def; }
    /// The columns of the result in design order (worked out again by refreshColumns for members
    /// whose columns follow the books).
    const QList<ReportColumn>& columns() const { return m_columns; }
    void refreshColumns();

    ReportRequest& request() { return m_request; }
    const ReportRequest& request() const { return m_request; }
    /// Presets the dates by the member's rule (today, the first day of the month).
    void presetDates(const QDate& today = QDate::currentDate());

    /// The message of the first required condition that is empty (and its caption); empty text
    /// when every required box is filled.
    QString missingCondition(QString* caption = nullptr) const;

    /// Runs the query: says the missing condition through Prompt and returns false, or fills the
    /// result. Database errors are thrown (DbError) with the result left closed.
    bool run(const ReportProgress& progress = {});
    bool isOpen() const { return m_open; }
    /// Whether the runs also sum the chart's month line where the member can in the same pass.
    void setWantsMonthLine(bool wants) { m_wantsMonthLine = wants; }
    bool wantsMonthLine() const { return m_wantsMonthLine; }
    /// The month line of the last run (undone when not wanted or the member cannot).
    const MonthLine& monthLine() const { return m_monthLine; }
    /// The member's note on the last run (ReportDef::note); empty while closed.
    const QString& note() const { return m_note; }
    /// Empties and closes the result.
    void close();
    RowSet& rows() { return m_rows; }
    const RowSet& rows() const { return m_rows; }

    /// The statement of a direct member with the bound values of the conditions in force, the
    /// site scope and the dates.
    QString statement(Params* params) const;

    /// What the footer shows under a column: "合计：", the sum of the column, or null.
    QVariant footerValue(int column) const;

    /// "日期：" + start + " 至 " + end.
    QString printLine1() const;
    /// The member's line 2: each label with the shown text of its box, "全部" for an empty one.
    QString printLine2() const;

    /// The result as a table of the given columns (design positions), with the footer row.
    TableOut table(const QList<int>& columns) const;

private:
    ReportDef m_def;
    QList<ReportColumn> m_columns;
    ReportRequest m_request;
    RowSet m_rows;
    QString m_note;
    MonthLine m_monthLine;
    bool m_wantsMonthLine = false;
    bool m_open = false;
};

/// The value the end date is bound as: the date, or its last second for a member whose end date
/// covers its whole day.
QVariant EndParam(const ReportDef& def, const QDate& to);

/// Whether zova.ini shows a column of a window key (section key, "col" + position, missing = 1).
bool ColumnShownInIni(const QString& windowKey, int position);

/// Whether a check box of the report shows the field only while it is checked (ConditionDef::shows).
bool ShownByCheckBox(const ReportDef& def, const QString& field);

/// Whether a report shows its column at position: fixed or shown by zova.ini, and for a column
/// that check boxes show (ConditionDef::shows) only while each of them is checked (isChecked
/// answers for a box by its name), in the window and in zova-cli report alike.
bool ColumnShown(const ReportDef& def, const QList<ReportColumn>& columns, int position,
                 const std::function<bool(const QString&)>& isChecked);

} // namespace zova::reports
