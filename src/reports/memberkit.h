#pragma once

// The kit of report members: what a declaration of a member is made of (columns, condition boxes,
// the conditions of a statement) and the two shared computations, grouped sums and running-balance
// statements. A member is declared with designated initializers (ReportDef) and registered with
// AddReport; a summary or a statement is a configuration of one of the computations.

#include "reports/reportdef.h"

#include <QHash>
#include <QVarLengthArray>
#include <deque>
#include <vector>

namespace zova::reports {

// ---- columns and condition boxes

/// A text column: field, title ("上|下" for two levels), width, footer.
ReportColumn TextColumn(const char* field, const char* title, int width = 100, Footer footer = Footer::None);
/// A number column: "0.00" on amounts and prices, no format on quantities; summed in the footer
/// unless told otherwise.
ReportColumn NumberColumn(const char* field, const char* title, const char* format = "", Footer footer = Footer::Sum, int width = 80);

/// An amount ("0.00") rounded to the cent as it is read, where a statement of old said
/// round(sum(…),2) (PostgreSQL has no round of a double precision to places).
ReportColumn AmountColumn(const char* field, const char* title, Footer footer = Footer::Sum, int width = 80);

/// A picker box; column is what a statement compares its code with ("m.buyerno").
ConditionDef PickerBox(const char* name, const char* label, const char* column = "");
/// A picker box that must be filled: message and caption when it is empty ("请选择客户", "提示").
ConditionDef RequiredPicker(const char* name, const char* label, const char* message, const char* caption = "提示");
/// The warehouse box of several warehouses ("01,02"), compared with "in".
ConditionDef MultiPickerBox(const char* name, const char* label, const char* column = "");
/// A typed text compared as it is, or (Prefix) with the texts it begins, letter case aside.
ConditionDef TextBox(const char* name, const char* label, const char* column = "", CondMatch match = CondMatch::Equal);
/// A drop-down list of entries, each with the clause it adds (an empty one: none); the first
/// entry is chosen when the window opens.
ConditionDef ChoiceBox(const char* name, const char* label, QList<QPair<QString, QString>> entries);
/// A drop-down list whose entries but the first (no condition) are compared with column.
ConditionDef ChoiceBox(const char* name, const char* label, QStringList entries, const char* column, CondMatch match);
/// A check box (checked: "1"); shows, while checked, the columns named (the goods of a detail).
ConditionDef CheckBox(const char* name, const char* label, bool checked = false, QStringList shows = {});

/// The chart of a summary: its amount field and the fields naming a bar ("buyername"; the goods of
/// a detail: {"bmname", "spname"}), every row a bar.
ChartDef SummaryChart(const char* amount, QStringList labels);

/// A list of bound codes for "in": the text "(:p0,:p1)" with its values put into params.
QString InList(const QString& prefix, const QStringList& codes, Params* params);

/// The conditions of the boxes in force, as " and …" with their bound values: each box compares
/// its column, or the column given for its name in columns (an empty one there: the box does not
/// apply). Check boxes and boxes without a column add nothing. The site scope follows when
/// siteScope (over siteAlias.siteno, or the bare column for an empty alias).
QString ConditionsSql(const ReportDef& def, const ReportRequest& request, const QHash<QString, QString>& columns,
                      bool siteScope, const QString& siteAlias, Params* params);

/// The values every statement of a computed member may use: the dates sdt and edt, last (the
/// later of the two: a statement that reads up to the end date whatever their order), and each
/// condition box as "c_" + its name (its code, the codes joined by "," or its text; empty when
/// not in force).
Params RunParams(const ReportDef& def, const ReportRequest& request);

/// A result row per key, in the order the keys were first met.
class KeyedRows {
public:
    explicit KeyedRows(const QStringList& fields) : rows(fields) {}
    /// The row of key (keyField set to it), appended when it is new.
    int row(const QString& key, const char* keyField);
    void add(int r, const QString& field, double v) { rows.setValue(r, field, rows.num(r, field) + v); }
    RowSet rows;
    QHash<QString, int> index;
};

// ---- grouped sums

/// A statement of a grouped summary. Its columns go to the fields of their names (letter case
/// aside; name expressions "as …"): the key fields find or make the row, numbers are added (times
/// sign), texts are set where the row has none yet; other columns are left alone. The member's
/// conditions in force and its site scope are added to the statement, then tail.
struct SumSource {
    QString sql;                     ///< select … from … where … (RunParams bound)
    QString tail;                    ///< " group by … order by …"
    double sign = 1;
    bool addsRows = true;            ///< false: a key not met before is passed over
    bool endDay = false;             ///< run for the end date alone (:sdt bound to the end date too)
    QHash<QString, QString> columns; ///< a condition compared with another column here ("ck" → "b.ckno"); empty: not here
    bool scoped = true;              ///< the member's site scope applies here
    QString siteAlias;               ///< the alias of siteno here when not the member's
    /// Instead of the columns by name: where a row's values go (the row found by the key columns).
    std::function<void(const Query& q, class SumRow& row)> route;
    /// Instead of sql, tail and the conditions: the statement made for the run, with its values.
    std::function<QString(const ReportRequest& request, Params* params)> make;
    /// The date its rows are dated by ("m.djdate"; neither with route nor make): a run that wants
    /// the chart's month line groups by its month as well and sums the chart's amount month by
    /// month in the same pass. A source without it adds nothing to the month line.
    QString month;
    /// Names read apart (SumLookup): the codes its rows are found by ({"spno"}); it adds no rows
    /// and no sums, and runs without the member's conditions.
    QStringList lookup;
};

/// Names read apart from the grouping, so that a summary groups by codes alone: after the other
/// sources each row takes the other columns of the row of its codes here (texts where it has none,
/// numbers as they are); a row whose codes are empty or not here is left as it is.
SumSource SumLookup(const char* sql, QStringList codes);

/// The rows of a grouped summary: details, group rows and the total.
enum class SumRowKind { Detail, Group, Total };

/// A row of a grouped summary as the computation fills and derives it: its fields by name.
class SumRow {
public:
    SumRowKind kind() const { return m_kind; }
    QString text(const QString& field) const;
    double num(const QString& field) const;
    void setText(const QString& field, const QString& v);
    void set(const QString& field, double v);
    void add(const QString& field, double v);
    /// A field's position, for adding by position in a long loop (add(int, double)).
    int position(const QString& field) const;
    void add(int position, double v);
    double num(int position) const;

private:
    friend class SumTable;
    SumRow(class SumTable* t, int row, SumRowKind kind) : m_t(t), m_row(row), m_kind(kind) {}
    class SumTable* m_t;
    int m_row;
    SumRowKind m_kind;
};

/// Where a group's row stands: none, before its rows (a heading with their sums), after them (a
/// subtotal).
enum class GroupRow { None, Before, After };

/// A field and the text a group or total row shows in it.
using FieldText = QPair<QString, QString>;

/// A grouped summary: the rows of its sources summed by key, optionally in groups with a heading
/// or subtotal row each, and a total row; derived fields worked out when the rows are made.
struct GroupedSums {
    QStringList fields;           ///< the result's fields in order (hidden ones too)
    QStringList numbers;          ///< those that are numbers (sums); the others are texts
    QStringList key;              ///< the fields that tell the rows apart
    QList<SumSource> sources;     ///< run in order
    /// The check box of the details: while it is not checked the detail rows are left out (only
    /// the group rows show) or, in a summary without groups, the statements group without the
    /// detail: "{detail}" in their text stands for detailColumns while it is checked, nothing
    /// else, and detailKey joins the key.
    QString detailCheck;
    QString detailColumns;        ///< ",d.spno,g.spname,g.spmodal"
    QStringList detailKey;        ///< {"spno"}
    QStringList groupBy;          ///< a change of these between consecutive rows starts a group
    GroupRow groupRow = GroupRow::None;
    QStringList groupTexts;       ///< texts a group row takes from its first row, besides groupBy
    QList<FieldText> groupLabel;  ///< texts written on a group row ({"sp", "小计"})
    /// Fields a group row fills from another field of its first row ({"xno", "buyertype"}: the
    /// category's code where its customers show theirs).
    QList<FieldText> groupFrom;
    bool groupNeedsKey = false;   ///< a group whose groupBy fields are empty has no group row
    QList<FieldText> totalLabel;  ///< the total row's texts ({"buyername", "合计"}); none: no total row
    bool totalAlways = false;     ///< a total row also when there is no other row
    QString sortBy;               ///< sorts the rows (the total stays last) by this field, letter case aside
    /// Derived fields of every row once its sums are complete (group and total rows included); a
    /// number set to NaN shows as an empty cell.
    std::function<void(SumRow& row)> derive;
};

/// The compute function of a grouped summary.
ComputeFn Grouped(GroupedSums spec);

// ---- running-balance statements

/// The kinds of row of a statement.
enum class StatementRowKind { Opening, Movement, Month, Year, Total };

/// A row of a statement as it is made: its fields by name, its date and the balances.
class StatementRow {
public:
    StatementRowKind kind() const { return m_kind; }
    /// The date the row is ordered by ("yyyy-MM-dd"; empty on the opening and total rows).
    QString date() const;
    bool has(const QString& field) const;
    QString text(const QString& field) const;
    double num(const QString& field) const;
    void set(const QString& field, const QVariant& v);
    /// The same by a field's position in RunningStatement::fields.
    bool has(int field) const;
    double num(int field) const;
    QString text(int field) const;
    void set(int field, const QVariant& v);
    /// On the total row: what a balance moved by over the listed rows.
    double moved(const QString& balance) const;

private:
    friend class StatementTable;
    StatementRow(class StatementTable* t, int row, StatementRowKind kind) : m_t(t), m_row(row), m_kind(kind) {}
    class StatementTable* m_t;
    int m_row;
    StatementRowKind m_kind;
};

/// A statement of movements. Its columns: sortdate, pid, xh (the order of the rows), the fields
/// shown by their names, and for each balance "d_" + its field: what the row moves it by. The
/// member's conditions and site scope are added as for grouped sums.
struct StatementSource {
    QString sql;
    QString tail;
    QHash<QString, QString> columns;
    bool scoped = true;
    QString siteAlias;
    /// Instead of the columns by name: the movements of one row (none, one or more), added
    /// through the statement's table.
    std::function<void(const Query& q, class StatementTable& t)> read;
    /// Instead of sql, tail and the conditions: the statement made for the run, with its values.
    std::function<QString(const ReportRequest& request, Params* params)> make;
};

/// A statement with running balances: an opening, the movements in the order of date, id and line,
/// each balance carried from row to row, and a total row.
struct RunningStatement {
    QStringList fields;               ///< the result's fields in order
    QStringList balances;             ///< the fields that carry a balance ("ysye", "flye")
    int balanceDecimals = 2;          ///< a balance is rounded to this when written; -1: as it is
    /// Statements of one row each: what every balance starts from, in columns named as the
    /// balances (the rows of all are added).
    QList<StatementSource> opening;
    QList<StatementSource> movements;
    /// Movements dated before the start date move the opening instead of being listed (a ledger that
    /// reads its whole history in one statement).
    bool foldEarlier = false;
    QList<FieldText> openingLabel;    ///< the opening row's texts ({"mm", "期初"}); none: no opening row
    QList<FieldText> totalLabel;      ///< the total row's texts ({"spmodal", "合计"}); none: no total row
    QStringList totals;               ///< the fields the total row (and month and year rows) sum
    int totalDecimals = 2;            ///< the total row's sums are rounded to this; -1: as they are
    /// Month and year total rows ("本月合计", "本年合计" in this field) after the last movement of
    /// each month; the balances are then shown on those rows and on the movement that closes the
    /// month only. Empty: none.
    QString periodField;
    /// Derived fields of each row once it is complete.
    std::function<void(StatementRow& row)> derive;
};

/// A statement's rows as they are read: the movements before the balances are run.
class StatementTable {
public:
    explicit StatementTable(const RunningStatement& spec);
    /// With the positions of the fields and balances by name worked out before.
    StatementTable(const RunningStatement& spec, const QHash<QString, int>& fields, const QHash<QString, int>& balances);
    /// Adds to the opening of a balance.
    void open(const QString& balance, double v);
    void open(int balance, double v) { m_opening[size_t(balance)] += v; }
    /// A new movement, ordered by date, pid and xh; fill it with set() and move().
    int add(const QString& date, qint64 pid, qint64 xh);
    void set(int movement, const QString& field, const QVariant& v);
    /// The same by the field's position in RunningStatement::fields.
    void set(int movement, int field, const QVariant& v) { m_moves[movement].values.emplace_back(field, v); }
    void move(int movement, const QString& balance, double v);
    /// The same by the balance's position in RunningStatement::balances.
    void move(int movement, int balance, double v) { m_moves[movement].deltas[balance] += v; }
    /// The rows: the opening, the movements from start to end (earlier ones folded into the
    /// opening when the statement says so, later ones left out), the balances, the period rows and
    /// the total.
    RowSet rows(const QDate& start, const QDate& end, const ReportProgress& progress);
    /// The position of a field (letter case aside); -1 for none.
    int field(const QString& name) const;

private:
    friend class StatementRow;
    struct Move {
        QString date;
        qint64 pid = 0, xh = 0;
        QVarLengthArray<std::pair<int, QVariant>, 10> values; ///< the fields set, by position
        QVarLengthArray<double, 4> deltas;
    };
    const RunningStatement& m_spec;
    std::vector<double> m_opening;
    QHash<QString, int> m_fields, m_balances;
    std::deque<Move> m_moves; ///< a deque: a long statement does not copy its movements as it grows
    RowSet* m_out = nullptr;
    QString m_rowDate;
    std::vector<double> m_moved;
    int balanceIndex(const QString& balance) const;
};

/// The compute function of a running-balance statement.
ComputeFn Statement(RunningStatement spec);

} // namespace zova::reports
