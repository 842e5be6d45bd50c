/*
 * Defines the customer and supplier settlement sides, which differ in type, charge type, party
 * table and columns, captions and flags. Also implements the list that loads, edits, prints and
 * sums one party's settlements over a date range. load fixes the party and range that append and
 * balances then use. balances derives opening, settled, charged and closing figures from the
 * party's opening amounts and sums over djm. countPrint raises a row's print counter in the
 * database and copies the new value into the row.
 */
#include "documents/settlements.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/balances.h"
#include "engine/numbering.h"
#include "data/codelookup.h"

namespace zova {

const SettlementSide& CustomerSettlement()
{
    static const SettlementSide s{QStringLiteral("401"), QStringLiteral("客户结算单"), QStringLiteral("buyerno"), QStringLiteral("buyer"),
                                  QStringLiteral("buyername"), QStringLiteral("201"), true, true, QStringLiteral("客户名称"), QStringLiteral("收款账户")};
    return s;
}

const SettlementSide& SupplierSettlement()
{
    static const SettlementSide s{QStringLiteral("402"), QStringLiteral("厂商结算单"), QStringLiteral("sellerno"), QStringLiteral("seller"),
                                  QStringLiteral("sellername"), QStringLiteral("101"), false, false, QStringLiteral("厂商名称"), QStringLiteral("付款账户")};
    return s;
}

SettlementList::SettlementList(const SettlementSide& side) : m_side(side) {}


void SettlementList::load(const QString& party, const QDate& from, const QDate& to)
{
    // Loading drops any row in edit without cancelling its changes.
    m_party = party;
    m_from = from;
    m_to = to;
    m_edit = -1;
    Params p{{QStringLiteral("t"), m_side.djtype}, {QStringLiteral("party"), party}, {QStringLiteral("s"), DateText(from)},
             {QStringLiteral("e"), DateText(to)}};
    QString where;
    // Only sides flagged siteFiltered limit rows to the operator's sites; the scope's parameters
    // join the query's.
    if (m_side.siteFiltered) {
        const SqlList scope = SiteScopeCondition(QStringLiteral("m"));
        where = scope.text;
        p.insert(scope.params);
    }
    // the names of the code columns come with the rows
    m_rows.load(Db::main(),
                QStringLiteral("select m.*,j.typename as _jsname,a.accname as _accname,f.typename as _fpname from djm m"
                               " left join jstype j on m.jstype=j.jstype left join account a on m.accno=a.accno"
                               " left join fptype f on m.fptype=f.fptype"
                               " where m.djtype=:t and m.%1=:party and m.djdate>=:s and m.djdate<=:e%2 order by m.djdate,m.pid")
                    .arg(m_side.partyColumn, where),
                p);
}

void SettlementList::nameCodes(int row)
{
    auto name = [&](const char* table, const char* code, const char* nameColumn) {
        return NameOfCode(QString::fromLatin1(table), QString::fromLatin1(code), QString::fromLatin1(nameColumn),
                      m_rows.str(row, QString::fromLatin1(code)));
    };
    m_rows.setCalculated(row, QStringLiteral("_jsname"), name("jstype", "jstype", "typename"));
    m_rows.setCalculated(row, QStringLiteral("_accname"), name("account", "accno", "accname"));
    m_rows.setCalculated(row, QStringLiteral("_fpname"), name("fptype", "fptype", "typename"));
}

int SettlementList::append()
{
    // Gives -1 when the list is not open or a row is in edit.
    if (!isOpen() || editing())
        return -1;
    // A new row is dated at the end of the loaded range and carries the loaded party.
    const int row = startRow(m_to);
    m_rows.setValue(row, QStringLiteral("flje"), 0.0);
    m_rows.setValue(row, m_side.partyColumn, m_party);
    nameCodes(row);
    return row;
}

qint64 SettlementList::nextPid() const { return NextDocPid(); }

// Only skje and flje are checked as amounts.
QString SettlementList::amountCaption(const QString& column) const
{
    if (column == QLatin1String("skje"))
        return QStringLiteral("结算金额");
    return column == QLatin1String("flje") ? QStringLiteral("结算返利") : QString();
}

QString SettlementList::logTail(int row) const
{
    return QStringLiteral(";结算金额") + FloatToText(m_rows.num(row, QStringLiteral("skje"))) + QStringLiteral(";结算返利")
        + FloatToText(m_rows.num(row, QStringLiteral("flje")));
}

QPair<QString, QString> SettlementList::balances() const
{
    if (!isOpen())
        return {};
    const Params party{{QStringLiteral("party"), m_party}};
    // A party not found opens at 0 for both the amount and the rebate.
    Query open = Db::main().query(QStringLiteral("select qcje,qcfl from %1 where %2=:party").arg(m_side.partyTable, m_side.partyColumn), party);
    double a = open.eof() ? 0 : open.num(0);
    double r = open.eof() ? 0 : open.num(1);
    // sums of one type before the range, or within it
    auto sums = [&](const QString& djtype, const char* x, const char* y, bool within) {
        Params p{{QStringLiteral("t"), djtype}, {QStringLiteral("party"), m_party}, {QStringLiteral("s"), DateText(m_from)}};
        QString range = QStringLiteral("djdate<:s");
        if (within) {
            range = QStringLiteral("djdate>=:s and djdate<=:e");
            p.insert(QStringLiteral("e"), DateText(m_to));
        }
        Query q = Db::main().query(QStringLiteral("select sum(%1),sum(%2) from djm where djtype=:t and %3=:party and %4")
                                 .arg(QLatin1String(x), QLatin1String(y), m_side.partyColumn, range),
                             p);
        return qMakePair(q.num(0), q.num(1));
    };
    const auto paidBefore = sums(m_side.djtype, "skje", "flje", false);
    const auto chargedBefore = sums(m_side.chargeType, "czje", "cflje", false);
    // Opening 1000, 400 paid and 600 charged before the range give an opening of 800; with 200
    // paid and 300 charged within it, the closing balance is 700.
    a += paidBefore.first - chargedBefore.first;
    r += paidBefore.second - chargedBefore.second;
    const auto paid = sums(m_side.djtype, "skje", "flje", true);
    const auto charged = sums(m_side.chargeType, "czje", "cflje", true);
    // Rounded, then shown with two decimals.
    auto n = [](double v) { return QString::number(RoundAmount(v), 'f', 2); };
    const QString gap = QStringLiteral("      ");
    return {QStringLiteral("期初：") + n(a) + gap + QStringLiteral("结算：") + n(paid.first) + gap + QStringLiteral("冲预收：")
                + n(charged.first) + gap + QStringLiteral("结存：") + n(a + paid.first - charged.first),
            QStringLiteral("期初：") + n(r) + gap + QStringLiteral("结算：") + n(paid.second) + gap + QStringLiteral("冲返利：")
                + n(charged.second) + gap + QStringLiteral("结存：") + n(r + paid.second - charged.second)};
}

print::ReportData SettlementList::printData(int row) const
{
    print::ReportData data;
    if (row < 0 || row >= m_rows.rowCount())
        return data;
    auto t = [&](const char* column) {
        const QVariant v = m_rows.value(row, QString::fromLatin1(column));
        // Doubles are formatted by FloatToText; other values are shown as their text.
        return v.metaType().id() == QMetaType::Double ? FloatToText(v.toDouble()) : v.toString();
    };
    data.setText(QStringLiteral("单据编号"), t("djno"));
    data.setText(QStringLiteral("单据日期"), t("djdate"));
    // The party's name is looked up by code rather than read from the row.
    data.setText(m_side.partyVariable, NameOfCode(m_side.partyTable, m_side.partyColumn, m_side.partyNameColumn, m_rows.str(row, m_side.partyColumn)));
    data.setText(QStringLiteral("结算方式"), t("_jsname"));
    data.setText(m_side.accountVariable, t("_accname"));
    data.setText(QStringLiteral("单据备注"), t("mm"));
    data.setText(QStringLiteral("结算金额"), t("skje"));
    data.setText(QStringLiteral("结算返利"), t("flje"));
    data.setText(QStringLiteral("制单"), t("psn1"));
    data.setText(QStringLiteral("收款"), t("psn2"));
    data.setText(QStringLiteral("付款"), t("psn3"));
    return data;
}

void SettlementList::countPrint(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // The counter is raised in djm by pid.
    const qint64 pid = m_rows.integer(row, QStringLiteral("pid"));
    IncrementDocCounter(pid, QStringLiteral("prtcs_dj"));
    // the row as read follows its own print, so that correcting it afterwards is no stale save
    m_rows.setCalculated(row, QStringLiteral("prtcs_dj"),
                         Db::main().scalar(QStringLiteral("select prtcs_dj from djm where pid=:p"), {{QStringLiteral("p"), pid}}));
}

} // namespace zova
