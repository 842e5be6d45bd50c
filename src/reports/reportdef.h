#pragma once

#include "base/result.h"
#include "data/rowset.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace zova::reports {

/// The kinds of condition box of a report.
enum class CondKind {
    Picker,       ///< a code chosen in a picker; the box shows its name
    MultiPicker,  ///< several warehouses: codes and names joined by ","
    Text,         ///< a typed text
    Check,        ///< a check box
    Choice,       ///< a drop-down list: each entry adds its own fixed clause
};

/// How a direct member compares a condition with its column.
enum class CondMatch {
    Equal,
    Prefix,
    In,
    Contains, ///< the text anywhere in the column, as text (quotes, "%" and "_" are no wildcards)
    AtLeast,  ///< column >= value (the first of a range of numbers)
    AtMost,   ///< column <= value
};

/// One condition box. Its name is also its option in zova-cli report (--buyer, --ck, --spname);
/// what a picker of that name opens and where its names come from is fixed by the name
/// (ConditionSourceOf, masterdata/pickerdefs.h).
struct ConditionDef {
    QString name;
    CondKind kind = CondKind::Picker;
    QString label;           ///< the box's label ("客 户", "仓 库", "商品名称")
    QString column;          ///< the column a direct member compares; empty: the compute reads it
    CondMatch match = CondMatch::Equal;
    QString required;        ///< message when the box is empty ("请选择客户"); empty: optional
    QString requiredCaption = QStringLiteral("提示");
    bool checked = false;    ///< a check box checked when the window opens
    QStringList shows;       ///< a check box: the columns (fields) shown only while it is checked
    QStringList choices;     ///< a list: its entries, the first chosen when the window opens
    QStringList clauses;     ///< a list: the clause each entry adds (" and m.djtype='201'"; empty: none)
};

/// What a footer shows under a column.
enum class Footer { None, Caption, Sum };

/// One result column: field, centred title ("上|下" for two levels), width, number format, footer;
/// fixed columns (tag 1) are not governed by the display settings.
struct ReportColumn {
    QString field;
    QString title;
    int width = 80;
    QString format;
    Footer footer = Footer::None;
    bool fixed = false;
    int decimals = -1;        ///< rounded to this many decimals when read (the statements' round(…,2)); -1: as read
};

/// How the start date is preset.
enum class StartDate { None, Today, MonthStart };

/// The value of one condition box: the code(s) kept by the window and the text it shows. A
/// check box holds "1" in code when checked.
struct ConditionValue {
    QString code;
    QString text;
};

/// The month line of a chart summed in the member's own pass: each month's figure ("2025-03"), as
/// ChartTotal would give it over the member's rows of that month alone.
struct MonthLine {
    bool done = false; ///< the member filled it (one that cannot leaves it undone)
    QMap<QString, double> figures;
};

/// The conditions a report runs with.
struct ReportRequest {
    QDate from;
    QDate to;
    QMap<QString, ConditionValue> values;

    /// The box is in force: its shown text (or, for a text box, its text) is not empty.
    bool inForce(const QString& name) const;
    QString code(const QString& name) const { return values.value(name).code; }
    QString text(const QString& name) const { return values.value(name).text; }
    /// The codes of a multiple choice.
    QStringList codes(const QString& name) const;
    bool checked(const QString& name) const { return values.value(name).code == QLatin1String("1"); }

    /// Set for the run of a model whose chart's month line is wanted: a member that can sum its
    /// chart's amount by month while it reads its rows fills it.
    MonthLine* monthLine = nullptr;
};

/// Tells a long computation's progress (the window's progress bar): a new span, then steps in it.
struct ReportProgress {
    std::function<void(int maximum)> start;
    std::function<void(int value)> step;
    void begin(int maximum) const { if (start) start(maximum); }
    void at(int value) const { if (step) step(value); }
};

/// The "图表" view of a summary: the main amount of its rows as bars (the largest first, the rest
/// summed as "其他"), and over a range of more than one month the amount's total month by month as
/// a line. A member without an amount here has no chart.
struct ChartDef {
    QString amount;       ///< the amount field ("je", "mlje")
    QStringList labels;   ///< the fields naming a bar, joined by a blank where filled ("bmname", "spname")
    int top = 10;         ///< bars before "其他"
    bool byAmount = true; ///< false: the rows in their own order, none summed (the profit summary)
    /// Whether a row is a bar; none: every row (a summary with group or total rows names its own).
    std::function<bool(const RowSet& rows, int row)> bar;
    /// A month's figure on the line; none: the sum of the amount over the bars.
    std::function<double(const RowSet& rows)> total;

    bool isSet() const { return !amount.isEmpty(); }
};

struct ReportDef;
/// The rows of a computed member, given its declaration (its conditions) and the run's conditions.
using ComputeFn = std::function<RowSet(const ReportDef&, const ReportRequest&, const ReportProgress&)>;

/// One report window, as data: what the window shows, what zova-cli report runs and what the
/// print says. A direct member gives its statement; a computed member its compute function.
struct ReportDef {
    QString className;        ///< TfrmXsDay
    QString caption;          ///< window caption
    QString printTitle;       ///< print header; empty: the caption
    QString queryButton = QStringLiteral("查询");
    QString resultCaption = QStringLiteral("查询结果");
    QString areaCaption = QStringLiteral("操作区"); ///< the condition area's title
    bool printConditions = true; ///< the print shows the date and condition lines under the title
    StartDate startDate = StartDate::Today; ///< None: the report has no dates
    /// The end date covers its whole day: edt is bound as "yyyy-MM-dd 23:59:59" (date-time columns).
    bool wholeEndDay = false;
    QList<ConditionDef> conditions;
    /// Line 2 of the print: label and condition name, in order ("客户：", "buyer"), ("  部门：", "bm").
    QList<QPair<QString, QString>> printLine2;
    bool siteScope = false;
    QString siteAlias;        ///< the alias of the siteno column the scope applies to ("m"; empty: none)
    QString windowKey;        ///< display settings and LoadColumnVisibility; empty: none
    bool hasPrint = true;
    bool hasMenu = true;
    bool footer = true;       ///< the grid has a footer row
    bool sortable = false;    ///< a click on a title sorts
    bool fitToWidth = true;   ///< the print is scaled to the page width
    QList<ReportColumn> columns;
    /// Columns worked out when the window opens and at each query (one pair per warehouse …).
    std::function<QList<ReportColumn>()> makeColumns;

    // a direct member
    QString baseSql;          ///< with :sdt and :edt, joins and fixed filters
    QString groupOrder;       ///< " group by … order by …"
    // a computed member
    ComputeFn compute;

    /// What the window's status line says after a run (the margins of months not yet costed);
    /// empty text: nothing. zova-cli report prints it on standard error.
    std::function<QString(const ReportRequest&)> note;
    /// The chart of a summary (SummaryChart in memberkit.h); unset: none.
    ChartDef chart;

    QString title() const { return printTitle.isEmpty() ? caption : printTitle; }
    bool hasDates() const { return startDate != StartDate::None; }
    const ConditionDef* condition(const QString& name) const;
};

/// Every report member, in the order they were declared.
const QList<ReportDef>& ReportDefs();
/// A member by class name; nullptr when unknown.
const ReportDef* FindReport(const QString& className);
/// Adds a member (each group of reports adds its own from RegisterAllReports).
void AddReport(ReportDef def);

} // namespace zova::reports
