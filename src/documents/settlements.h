#pragma once

#include "data/rowset.h"
#include "engine/docrules.h"
#include "print/reportdata.h"

#include <QDate>

namespace zova {

/// What differs between the customer and the supplier settlement.
struct SettlementSide {
    QString djtype;       ///< "401" or "402"
    QString caption;      ///< "客户结算单" or "厂商结算单"
    QString partyColumn;  ///< "buyerno" or "sellerno"
    QString partyTable;   ///< "buyer" or "seller"
    QString partyNameColumn; ///< "buyername" or "sellername"
    QString chargeType;   ///< the documents that draw on the balances: "201" or "101"
    bool siteFiltered;    ///< the list keeps to the operator's sites
    bool showsPrintCount; ///< the list shows how often each was printed (and is read again after a print)
    QString partyVariable;   ///< "客户名称" or "厂商名称"
    QString accountVariable; ///< "收款账户" or "付款账户"
};
const SettlementSide& CustomerSettlement();
const SettlementSide& SupplierSettlement();

/// The settlements of one customer or supplier within a date range, each row one document of
/// djm without lines, edited in place one row at a time. Every message goes through Prompt.
class SettlementList {
public:
    explicit SettlementList(const SettlementSide& side);

    const SettlementSide& side() const { return m_side; }
    const RowSet& rows() const { return m_rows; }
    bool isOpen() const { return !m_party.isEmpty(); }
    const QString& party() const { return m_party; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    /// Reads the settlements of a party dated from..to (inclusive), ordered by date and id; the
    /// code columns get their names ("_jsname", "_accname", "_fpname").
    void load(const QString& party, const QDate& from, const QDate& to);
    void reload() { load(m_party, m_from, m_to); }

    /// The row being added or changed, -1 when none.
    int editRow() const { return m_edit; }
    bool editing() const { return m_edit >= 0; }
    /// "增加": a new row with its defaults; -1 while another row is being edited or no party.
    int append();
    /// "修改": the row goes into edit; false while another row is being edited.
    bool edit(int row);
    /// Changes a value of a row (the row goes into edit); false while another row is being edited.
    bool setValue(int row, const QString& column, const QVariant& value);
    /// "保存": checks and writes the row being edited, with its log line; false when refused.
    bool post();
    /// "取消"
    void cancel();
    /// "作废" of a row, with the refusals and the confirmation; the list is read again after it.
    ActionOutcome voidRow(int row);

    /// "结存": the advance and rebate texts for the range ("期初：…      结存：…").
    QPair<QString, QString> balances() const;

    /// What "打印" fills into rep/<caption>.fr3 for a row.
    print::ReportData printData(int row) const;
    /// After the preview of a row: one more print counted.
    void countPrint(int row);

private:
    void nameCodes(int row);
    const SettlementSide& m_side;
    RowSet m_rows;
    QString m_party;
    QDate m_from;
    QDate m_to;
    int m_edit = -1;
    bool m_editNew = false;
    QDate m_dateAsRead;
};

} // namespace zova
