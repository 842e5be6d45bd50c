#pragma once

#include "documents/rowdocuments.h"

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
/// djm without lines.
class SettlementList : public RowDocumentList {
public:
    explicit SettlementList(const SettlementSide& side);

    const SettlementSide& side() const { return m_side; }
    QString caption() const override { return m_side.caption; }
    bool isOpen() const { return !m_party.isEmpty(); }
    const QString& party() const { return m_party; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    /// Reads the settlements of a party dated from..to (inclusive), ordered by date and id; the
    /// code columns get their names ("_jsname", "_accname", "_fpname").
    void load(const QString& party, const QDate& from, const QDate& to);
    void reload() override { load(m_party, m_from, m_to); }

    /// "增加": dated the end of the range, for the chosen party; -1 with no party.
    int append() override;

    /// "结存": the advance and rebate texts for the range ("期初：…      结存：…").
    QPair<QString, QString> balances() const;

    print::ReportData printData(int row) const override;
    /// After the preview of a row: one more print counted.
    void countPrint(int row);

protected:
    QString table() const override { return QStringLiteral("djm"); }
    QString djtype() const override { return m_side.djtype; }
    qint64 nextPid() const override;
    QString logTail(int row) const override;
    QString amountCaption(const QString& column) const override;
    ActionOutcome voidAsked(qint64 pid) override { return VoidDocumentAsked(pid); }
    void nameCodes(int row) override;

private:
    const SettlementSide& m_side;
    QString m_party;
    QDate m_from;
    QDate m_to;
};

} // namespace zova
