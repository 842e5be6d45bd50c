#pragma once

#include "data/rowset.h"
#include "engine/docrules.h"
#include "print/reportdata.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace zova {

/// The cash documents of one kind ("701" other income, "702" expense, "703" fund transfer), rows of
/// djmfee edited in place one at a time. Every message goes through Prompt.
class CashDocumentList {
public:
    explicit CashDocumentList(const QString& djtype);

    const QString& djtype() const { return m_djtype; }
    bool isTransfer() const { return m_djtype == QLatin1String("703"); }
    /// "其它收入单", "费用支出单", "资金转账单".
    QString caption() const;
    /// The kind of items the documents take: "0" income, "1" expense; empty for transfers.
    QString itemKind() const;
    const RowSet& rows() const { return m_rows; }

    /// Every document of the kind within the operator's sites, by date.
    void load();
    /// "过滤": the documents dated from..to, of one item (code, or empty for any) and handled by
    /// one of the persons (none: anyone); every site.
    void loadFiltered(const QDate& from, const QDate& to, const QString& item, const QStringList& persons);
    void reload();

    int editRow() const { return m_edit; }
    bool editing() const { return m_edit >= 0; }
    /// "增加": a new row with its defaults; -1 while another row is being edited.
    int append();
    /// "修改"
    bool edit(int row);
    /// Changes a value of a row; a code that its list does not have is refused ("编号不存在").
    bool setValue(int row, const QString& column, const QVariant& value);
    /// "保存": checks and writes the row being edited, with its log line.
    bool post();
    /// "取消"
    void cancel();
    /// "作废" of a row, with the refusals and the confirmation.
    ActionOutcome voidRow(int row);

    /// What "打印" fills into rep/<caption>.fr3 for a row.
    print::ReportData printData(int row) const;

private:
    void nameCodes(int row);
    void readRows(const QString& where, const Params& params);
    QString m_djtype;
    RowSet m_rows;
    std::function<void()> m_reload;
    int m_edit = -1;
    bool m_editNew = false;
    QDate m_dateAsRead;
};

} // namespace zova
