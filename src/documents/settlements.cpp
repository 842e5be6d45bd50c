#include "documents/settlements.h"

#include "app/prompt.h"
#include "app/session.h"
#include "app/utils.h"
#include "data/db.h"
#include "engine/balances.h"
#include "engine/numbering.h"

namespace zova {

namespace {

Db& db() { return Db::main(); }
Prompt& prompt() { return Prompt::current(); }

QDate toDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return TextToDate(v.toString().left(10));
}

/// The name of a code in a code table; empty for none.
QString nameOf(const QString& table, const QString& code, const QString& name, const QString& value)
{
    if (value.isEmpty())
        return {};
    return db().query(QStringLiteral("select %1 from %2 where %3=:c").arg(name, table, code), {{QStringLiteral("c"), value}}).str(0);
}

} // namespace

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
    m_party = party;
    m_from = from;
    m_to = to;
    m_edit = -1;
    Params p{{QStringLiteral("t"), m_side.djtype}, {QStringLiteral("party"), party}, {QStringLiteral("s"), DateText(from)},
             {QStringLiteral("e"), DateText(to)}};
    QString where;
    if (m_side.siteFiltered) {
        const SqlList scope = SiteScopeCondition();
        where = scope.text;
        p.insert(scope.params);
    }
    m_rows.load(db(),
                QStringLiteral("select * from djm where djtype=:t and %1=:party and djdate>=:s and djdate<=:e%2 order by djdate,pid")
                    .arg(m_side.partyColumn, where),
                p);
    for (const char* c : {"_jsname", "_accname", "_fpname"})
        m_rows.addColumn(QString::fromLatin1(c));
    for (int r = 0; r < m_rows.rowCount(); ++r)
        nameCodes(r);
}

void SettlementList::nameCodes(int row)
{
    auto name = [&](const char* table, const char* code, const char* nameColumn) {
        return nameOf(QString::fromLatin1(table), QString::fromLatin1(code), QString::fromLatin1(nameColumn),
                      m_rows.str(row, QString::fromLatin1(code)));
    };
    m_rows.setCalculated(row, QStringLiteral("_jsname"), name("jstype", "jstype", "typename"));
    m_rows.setCalculated(row, QStringLiteral("_accname"), name("account", "accno", "accname"));
    m_rows.setCalculated(row, QStringLiteral("_fpname"), name("fptype", "fptype", "typename"));
}

int SettlementList::append()
{
    if (!isOpen() || editing())
        return -1;
    const int row = m_rows.append();
    m_rows.setValue(row, QStringLiteral("djtype"), m_side.djtype);
    m_rows.setValue(row, QStringLiteral("djdate"), DateText(m_to));
    m_rows.setValue(row, QStringLiteral("djno"), NextDocNo(m_side.djtype));
    m_rows.setValue(row, QStringLiteral("skje"), 0.0);
    m_rows.setValue(row, QStringLiteral("flje"), 0.0);
    m_rows.setValue(row, QStringLiteral("psn1"), LoginState.OperName);
    m_rows.setValue(row, m_side.partyColumn, m_party);
    m_rows.setValue(row, QStringLiteral("siteno"), LoginState.SiteNo);
    m_edit = row;
    m_editNew = true;
    m_dateAsRead = QDate();
    return row;
}

bool SettlementList::edit(int row)
{
    if (row < 0 || row >= m_rows.rowCount() || (editing() && row != m_edit))
        return false;
    if (!editing()) {
        m_edit = row;
        m_editNew = false;
        m_dateAsRead = toDate(m_rows.value(row, QStringLiteral("djdate")));
    }
    return true;
}

bool SettlementList::setValue(int row, const QString& column, const QVariant& value)
{
    if (!edit(row))
        return false;
    m_rows.setValue(row, column, value);
    nameCodes(row);
    return true;
}

bool SettlementList::post()
{
    if (!editing())
        return true;
    const int row = m_edit;
    auto refuse = [](const QString& text) {
        prompt().error(text, QStringLiteral("错误"));
        return false;
    };
    const QDate date = toDate(m_rows.value(row, QStringLiteral("djdate")));
    if (!date.isValid())
        return refuse(QStringLiteral("请填写单据日期"));
    if (!m_editNew && SystemParams.EditAfterSave != 1)
        return refuse(QStringLiteral("不能修改单据"));
    if (m_rows.str(row, QStringLiteral("psn1")) != LoginState.OperName && LoginState.OperName.toLower() != QLatin1String("chief"))
        return refuse(QStringLiteral("不能修改别人的单据"));
    const QDate closed = LastClosedDate();
    if ((!m_editNew && !(m_dateAsRead > closed)) || !(date > closed))
        return refuse(ClosedPeriodText(closed, QStringLiteral("以前的单据已结帐，不允许修改")));
    try {
        Transaction tx(db());
        m_rows.setValue(row, QStringLiteral("djdate"), DateText(date));
        if (m_editNew) {
            // the id and number current now, not those shown while the row was typed
            m_rows.setValue(row, QStringLiteral("djno"), NextDocNo(m_side.djtype));
            m_rows.setValue(row, QStringLiteral("pid"), NextDocPid());
        }
        m_rows.applyTo(db(), QStringLiteral("djm"), {QStringLiteral("pid")});
        const QString djno = m_rows.str(row, QStringLiteral("djno"));
        if (m_editNew)
            ConfirmDocNo(m_side.djtype, StrToIntSafe(djno));
        WriteLog((m_editNew ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("单据:") + m_side.caption + u'[' + djno
                 + QStringLiteral("];结算金额") + FloatToText(m_rows.num(row, QStringLiteral("skje"))) + QStringLiteral(";结算返利")
                 + FloatToText(m_rows.num(row, QStringLiteral("flje"))));
        tx.commit();
    } catch (const DbError& e) {
        prompt().error(e.message(), QStringLiteral("错误"));
        return false;
    }
    m_rows.acceptChanges();
    m_edit = -1;
    return true;
}

void SettlementList::cancel()
{
    if (!editing())
        return;
    m_rows.cancelChanges();
    m_edit = -1;
}

ActionOutcome SettlementList::voidRow(int row)
{
    if (editing() || row < 0 || row >= m_rows.rowCount())
        return ActionOutcome::Refused;
    const ActionOutcome done = VoidDocumentAsked(m_rows.integer(row, QStringLiteral("pid")));
    if (done == ActionOutcome::Done)
        reload();
    return done;
}

QPair<QString, QString> SettlementList::balances() const
{
    if (!isOpen())
        return {};
    const Params party{{QStringLiteral("party"), m_party}};
    Query open = db().query(QStringLiteral("select qcje,qcfl from %1 where %2=:party").arg(m_side.partyTable, m_side.partyColumn), party);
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
        Query q = db().query(QStringLiteral("select sum(%1),sum(%2) from djm where djtype=:t and %3=:party and %4")
                                 .arg(QLatin1String(x), QLatin1String(y), m_side.partyColumn, range),
                             p);
        return qMakePair(q.num(0), q.num(1));
    };
    const auto paidBefore = sums(m_side.djtype, "skje", "flje", false);
    const auto chargedBefore = sums(m_side.chargeType, "czje", "cflje", false);
    a += paidBefore.first - chargedBefore.first;
    r += paidBefore.second - chargedBefore.second;
    const auto paid = sums(m_side.djtype, "skje", "flje", true);
    const auto charged = sums(m_side.chargeType, "czje", "cflje", true);
    auto n = [](double v) { return FloatToText(RoundAmount(v)); };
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
        return v.metaType().id() == QMetaType::Double ? FloatToText(v.toDouble()) : v.toString();
    };
    data.setText(QStringLiteral("单据编号"), t("djno"));
    data.setText(QStringLiteral("单据日期"), t("djdate"));
    data.setText(m_side.partyVariable, nameOf(m_side.partyTable, m_side.partyColumn, m_side.partyNameColumn, m_rows.str(row, m_side.partyColumn)));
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
    if (row >= 0 && row < m_rows.rowCount())
        IncrementDocCounter(m_rows.integer(row, QStringLiteral("pid")), QStringLiteral("prtcs_dj"));
}

} // namespace zova
