#pragma once

#include "data/rowset.h"
#include "engine/docrules.h"
#include "print/reportdata.h"

#include <QDate>

namespace zova {

/// Documents without lines that a window lists as rows of a grid and edits in place, one row at a
/// time: settlements (djm) and cash documents (djmfee). A new row is numbered when it is posted;
/// every message goes through Prompt.
class RowDocumentList {
public:
    virtual ~RowDocumentList() = default;

    /// The window caption: the title in log lines and the name of the print template.
    virtual QString caption() const = 0;
    const RowSet& rows() const { return m_rows; }

    int editRow() const { return m_edit; }
    bool editing() const { return m_edit >= 0; }
    /// The operator changed a value of the row being edited (a new row left as it came is not).
    bool touched() const { return editing() && m_touched; }
    /// "增加": a new row with its defaults; -1 while another row is being edited.
    virtual int append() = 0;
    /// "修改": the row goes into edit; false while another row is being edited.
    bool edit(int row);
    /// Changes a value of a row (the row goes into edit); false when refused.
    virtual bool setValue(int row, const QString& column, const QVariant& value);
    /// "保存": checks and writes the row being edited with its log line; false when refused.
    bool post();
    /// "取消"
    void cancel();
    /// "作废" of a row with its refusals and confirmation; the list is read again after it.
    ActionOutcome voidRow(int row);
    /// Reads the list again as it was last read.
    virtual void reload() = 0;

    /// What "打印" fills into rep/<caption>.fr3 for a row.
    virtual print::ReportData printData(int row) const = 0;

protected:
    /// The table ("djm", "djmfee"), the type and the id sequence of the documents.
    virtual QString table() const = 0;
    virtual QString djtype() const = 0;
    virtual qint64 nextPid() const = 0;
    /// Checks of the row's own fields, after its date and before who may change it.
    virtual bool fieldsAccepted(int row) { Q_UNUSED(row) return true; }
    /// The caption of a column that holds an amount ("结算金额"); empty for the other columns.
    virtual QString amountCaption(const QString& column) const = 0;
    /// The log line after "新增单据:" or "修改单据:", the caption and the number in brackets.
    virtual QString logTail(int row) const = 0;
    virtual ActionOutcome voidAsked(qint64 pid) = 0;
    /// Names of the row's codes, for display.
    virtual void nameCodes(int row) = 0;

    /// Starts a new row with the common defaults (type, number, operator, site); the row is in edit.
    int startRow(const QDate& date);
    /// Shows a refusal (caption "错误") and returns false.
    static bool refused(const QString& text);

    RowSet m_rows;
    int m_edit = -1;
    bool m_editNew = false;
    bool m_touched = false;
    QDate m_dateAsRead;
};

} // namespace zova
