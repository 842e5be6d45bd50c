/*
 * Lists, edits and prints cash documents of one type held in djmfee, on top of RowDocumentList.
 * readRows joins the code tables so each row arrives with the names of its item, department,
 * customer and accounts in underscored columns. load and loadFiltered store themselves in
 * m_reload, so reload repeats the last query with the same arguments. kCodeLists ties each code
 * column to its shown column and lookup table; setValue uses it to check typed codes and nameCodes
 * uses it to refill names. Transfers (703) differ throughout: no item check, the department shown
 * as its code, and two accounts.
 */
#include "documents/cashdocuments.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/balances.h"
#include "engine/numbering.h"
#include "data/codelookup.h"

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }

/// Where a code column of the documents finds its names.
struct CodeList {
    const char* column;
    const char* shown;
    const char* table;
    const char* code;
    const char* name;
};
// Each entry gives the document column, the calculated column that shows its name, and the table,
// code column and name column to look it up in. accno2 reuses account.
const CodeList kCodeLists[] = {
    {"feeno", "_feename", "fees", "feeno", "feename"},        {"bmno", "_bmname", "depart", "bmno", "bmname"},
    {"buyerno", "_buyername", "buyer", "buyerno", "buyername"}, {"accno", "_accname", "account", "accno", "accname"},
    {"accno2", "_accname2", "account", "accno", "accname"},
};

} // namespace

CashDocumentList::CashDocumentList(const QString& djtype) : m_djtype(djtype) {}

QString CashDocumentList::caption() const
{
    if (m_djtype == QLatin1String("702"))
        return QStringLiteral("费用支出单");
    if (isTransfer())
        return QStringLiteral("资金转账单");
    return QStringLiteral("其它收入单");
}

QString CashDocumentList::itemKind() const
{
    if (isTransfer())
        return {};
    return m_djtype == QLatin1String("702") ? QStringLiteral("1") : QStringLiteral("0");
}

void CashDocumentList::readRows(const QString& where, const Params& params)
{
    // Set to -1 before loading, as the rows it indexed are replaced.
    m_edit = -1;
    // the names of the code columns come with the rows; a transfer shows its department's code
    m_rows.load(Db::main(),
                QStringLiteral("select m.*,f.feename as _feename,%1 as _bmname,b.buyername as _buyername,a.accname as _accname,"
                               "a2.accname as _accname2 from djmfee m left join fees f on m.feeno=f.feeno"
                               " left join depart d on m.bmno=d.bmno left join buyer b on m.buyerno=b.buyerno"
                               " left join account a on m.accno=a.accno left join account a2 on m.accno2=a2.accno"
                               " where m.djtype=:t")
                        .arg(isTransfer() ? QStringLiteral("m.bmno") : QStringLiteral("d.bmname"))
                    + where + QStringLiteral(" order by m.djdate,m.pid"),
                params);
}

void CashDocumentList::load()
{
    // The lambda captures this, so the list must outlive any later reload call.
    m_reload = [this] { load(); };
    Params p{{QStringLiteral("t"), m_djtype}};
    const SqlList scope = SiteScopeCondition(QStringLiteral("m"));
    p.insert(scope.params);
    readRows(scope.text, p);
}

void CashDocumentList::loadFiltered(const QDate& from, const QDate& to, const QString& item, const QStringList& persons)
{
    // The filter values are captured by copy, so a later reload repeats the same filter.
    m_reload = [this, from, to, item, persons] { loadFiltered(from, to, item, persons); };
    Params p{{QStringLiteral("t"), m_djtype}, {QStringLiteral("s"), DateText(from)}, {QStringLiteral("e"), DateText(to)}};
    QString where = QStringLiteral(" and m.djdate between :s and :e");
    // Transfers have no item, so the item filter is ignored for them.
    if (!isTransfer() && !item.isEmpty()) {
        where += QStringLiteral(" and m.feeno=:item");
        p.insert(QStringLiteral("item"), item);
    }
    if (!persons.isEmpty()) {
        // the persons as bound values: one of them handled the document
        QStringList marks;
        // For example, two persons give " and m.psn2 in (:psn0,:psn1)" with each name bound
        // separately rather than pasted into the text.
        for (int i = 0; i < persons.size(); ++i) {
            marks << QStringLiteral(":psn%1").arg(i);
            p.insert(QStringLiteral("psn%1").arg(i), persons[i]);
        }
        where += QStringLiteral(" and m.psn2 in (") + marks.join(u',') + u')';
    }
    readRows(where, p);
}

void CashDocumentList::reload()
{
    // Before any load, reload does nothing.
    if (m_reload)
        m_reload();
}

void CashDocumentList::nameCodes(int row)
{
    for (const CodeList& c : kCodeLists) {
        const QString code = m_rows.str(row, QString::fromLatin1(c.column));
        QString name;
        // a transfer shows its department as the code itself
        if (isTransfer() && QLatin1String(c.column) == QLatin1String("bmno"))
            name = code;
        else
            name = NameOfCode(QString::fromLatin1(c.table), QString::fromLatin1(c.code), QString::fromLatin1(c.name), code);
        m_rows.setCalculated(row, QString::fromLatin1(c.shown), name);
    }
}

bool CashDocumentList::setValue(int row, const QString& column, const QVariant& value)
{
    // A row that cannot be edited takes no value.
    if (!edit(row))
        return false;
    const QString code = value.toString();
    for (const CodeList& c : kCodeLists) {
        // Only the code columns are checked, and an empty code is let through, so a column can be
        // cleared.
        if (column != QLatin1String(c.column) || code.isEmpty())
            continue;
        // a transfer checks neither item nor department
        if (isTransfer() && (column == QLatin1String("feeno") || column == QLatin1String("bmno")))
            break;
        // For example, column accno2 runs "select accno from account where accno=:c".
        QString sql = QStringLiteral("select %1 from %2 where %1=:c").arg(QLatin1String(c.code), QLatin1String(c.table));
        Params p{{QStringLiteral("c"), code}};
        // An item must also be of the list's kind: an income document accepts only items with
        // feetp "0".
        if (column == QLatin1String("feeno")) {
            sql += QStringLiteral(" and feetp=:k");
            p.insert(QStringLiteral("k"), itemKind());
        }
        // When no row matches, the error is shown and the value is not written.
        if (Db::main().query(sql, p).eof()) {
            prompt().error(QStringLiteral("编号不存在"), QStringLiteral("错误"));
            return false;
        }
    }
    return RowDocumentList::setValue(row, column, value);
}

int CashDocumentList::append()
{
    // No new row is started while another is being edited; -1 tells the caller.
    if (editing())
        return -1;
    const int row = startRow(QDate::currentDate());
    // the customer the operator serves
    const QString shop = Db::main().query(QStringLiteral("select buyerno from operator where operno=:o"), {{QStringLiteral("o"), LoginState.OperCode}}).str(0);
    if (!shop.isEmpty())
        m_rows.setValue(row, QStringLiteral("buyerno"), shop);
    // Names are filled at once so the new row shows its customer's name.
    nameCodes(row);
    return row;
}

qint64 CashDocumentList::nextPid() const { return NextCashDocPid(); }

bool CashDocumentList::fieldsAccepted(int row)
{
    // A code of only spaces counts as empty.
    auto empty = [&](const char* column) { return m_rows.str(row, QString::fromLatin1(column)).trimmed().isEmpty(); };
    if (!isTransfer()) {
        if (empty("feeno"))
            return refused(QStringLiteral("请选择项目"));
        if (empty("accno"))
            return refused(QStringLiteral("请选择帐户"));
        return true;
    }
    if (empty("accno") || empty("accno2"))
        return refused(QStringLiteral("请选择转出、转入帐户"));
    // Transferring from an account to itself is refused.
    if (m_rows.str(row, QStringLiteral("accno")) == m_rows.str(row, QStringLiteral("accno2")))
        return refused(QStringLiteral("转出和转入帐户不能相同"));
    return true;
}

QString CashDocumentList::logTail(int row) const
{
    const QString amount = QStringLiteral(";金额") + FloatToText(m_rows.num(row, QStringLiteral("skje")));
    if (!isTransfer())
        return amount + QStringLiteral(";项目名称:") + m_rows.str(row, QStringLiteral("_feename")) + QStringLiteral(";账户：")
            + m_rows.str(row, QStringLiteral("_accname"));
    return amount + QStringLiteral(";转出账户:") + m_rows.str(row, QStringLiteral("_accname")) + QStringLiteral(";转入账户:")
        + m_rows.str(row, QStringLiteral("_accname2"));
}

RowSet VoidedCashDocuments(const QString& djtype, const QDate& from, const QDate& to)
{
    Params p{{QStringLiteral("t"), djtype}, {QStringLiteral("s"), DateText(from)}, {QStringLiteral("e"), DateText(to)}};
    QString sql;
    // Voided documents are read from djmfee11. Transfers have no item, so feename is blank and
    // both account names are joined.
    if (djtype == QLatin1String("703")) {
        sql = QStringLiteral("select m.djdate,m.djno,'' as feename,m.mm,m.skje,m.psn1,m.psn2,a.accname,b.accname as accname2"
                             " from djmfee11 m left join account a on m.accno=a.accno left join account b on m.accno2=b.accno"
                             " where m.djdate>=:s and m.djdate<=:e and m.djtype=:t");
    } else {
        sql = QStringLiteral("select m.djdate,m.djno,f.feename,m.mm,m.skje,m.psn1,m.psn2,a.accname,'' as accname2"
                             " from djmfee11 m left join fees f on m.feeno=f.feeno left join account a on m.accno=a.accno"
                             " where m.djdate>=:s and m.djdate<=:e and f.feetp=:k and m.djtype=:t");
        // Same kind code as itemKind: "1" for 702, else "0".
        p.insert(QStringLiteral("k"), djtype == QLatin1String("702") ? QStringLiteral("1") : QStringLiteral("0"));
    }
    const SqlList scope = SiteScopeCondition(QStringLiteral("m"));
    p.insert(scope.params);
    RowSet rows;
    rows.load(Db::main(), sql + scope.text, p);
    return rows;
}

print::ReportData CashDocumentList::printData(int row) const
{
    print::ReportData data;
    // A row out of range gives empty report data.
    if (row < 0 || row >= m_rows.rowCount())
        return data;
    auto t = [&](const char* column) { return m_rows.str(row, QString::fromLatin1(column)); };
    data.setText(QStringLiteral("单据标题"), caption());
    data.setText(QStringLiteral("单据编号"), t("djno"));
    data.setText(QStringLiteral("单据日期"), t("djdate"));
    data.setText(QStringLiteral("客户名称"), t("_buyername"));
    data.setText(QStringLiteral("部门名称"), t("_bmname"));
    data.setText(QStringLiteral("项目名称"), t("_feename"));
    data.setText(QStringLiteral("账户名称"), t("_accname"));
    data.setText(QStringLiteral("转入账户"), t("_accname2"));
    data.setText(QStringLiteral("单据备注"), t("mm"));
    data.setText(QStringLiteral("金额"), FloatToText(m_rows.num(row, QStringLiteral("skje"))));
    data.setText(QStringLiteral("制单"), t("psn1"));
    data.setText(QStringLiteral("经办"), t("psn2"));
    return data;
}

} // namespace zova
