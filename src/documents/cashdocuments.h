#pragma once

#include "documents/rowdocuments.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace zova {

/// The cash documents of one kind ("701" other income, "702" expense, "703" fund transfer), rows of
/// djmfee with their own ids.
class CashDocumentList : public RowDocumentList {
public:
    explicit CashDocumentList(const QString& djtype);

    bool isTransfer() const { return m_djtype == QLatin1String("703"); }
    /// "其它收入单", "费用支出单", "资金转账单".
    QString caption() const override;
    /// The kind of items the documents take: "0" income, "1" expense; empty for transfers.
    QString itemKind() const;

    /// Every document of the kind within the operator's sites, by date.
    void load();
    /// "过滤": the documents dated from..to, of one item (code, or empty for any) and handled by
    /// one of the persons (none: anyone); every site.
    void loadFiltered(const QDate& from, const QDate& to, const QString& item, const QStringList& persons);
    void reload() override;

    /// "增加": dated today, with the customer the operator serves.
    int append() override;
    /// A code that its list does not have is refused ("编号不存在").
    bool setValue(int row, const QString& column, const QVariant& value) override;

    print::ReportData printData(int row) const override;

protected:
    QString table() const override { return QStringLiteral("djmfee"); }
    QString djtype() const override { return m_djtype; }
    qint64 nextPid() const override;
    bool fieldsAccepted(int row) override;
    QString logTail(int row) const override;
    QString amountCaption(const QString& column) const override
    {
        return column == QLatin1String("skje") ? QStringLiteral("金额") : QString();
    }
    ActionOutcome voidAsked(qint64 pid) override { return VoidCashDocumentAsked(pid); }
    void nameCodes(int row) override;

private:
    void readRows(const QString& where, const Params& params);
    QString m_djtype;
    std::function<void()> m_reload;
};

/// The voided cash documents of a kind dated from..to, from the archive, with their item and
/// account names ("feename", "accname", "accname2"), within the operator's sites.
RowSet VoidedCashDocuments(const QString& djtype, const QDate& from, const QDate& to);

} // namespace zova
