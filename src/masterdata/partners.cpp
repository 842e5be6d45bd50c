/*
 * Holds the customer and supplier master data, which share one code path. BuyerSide and SellerSide
 * give each side its table, column names and code length, and the free functions use them to
 * propose a code, check, save, log, find uses of and delete a row in the main database.
 * PartnerList keeps one category's rows in a RowSet, with a current row and a browse, edit or
 * insert state. append, edit and setValue leave browse state. post checks the row, converts its
 * amounts and saves it, then reads the list again. remove drops any pending change, then deletes
 * the row.
 */
#include "masterdata/partners.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/schema.h"

namespace zova {

namespace {
// A null or missing column reads as empty text, so CheckPartner refuses it as an empty code or
// name.
QString text(const QVariantMap& row, const QString& column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

// A null amount is logged as 0.
QString number(const QVariantMap& row, const QString& column)
{
    const QVariant v = row.value(column);
    return FloatToText(v.isNull() ? 0.0 : v.toDouble());
}
} // namespace

const PartnerSide& BuyerSide()
{
    // Built once on the first call. The code lengths are functions, so SystemParams is read each
    // time codeLength() is called, not when the side is built. Only the customer side sets
    // creditLimit.
    static const PartnerSide side{QStringLiteral("buyer"), QStringLiteral("buyerno"), QStringLiteral("buyername"),
                                  QStringLiteral("buyertype"), QStringLiteral("客户"), true,
                                  [] { return SystemParams.BuyerTypeLen; }, [] { return SystemParams.BuyerNoLen; }};
    return side;
}

const PartnerSide& SellerSide()
{
    // creditLimit is false here, so suppliers have no xyed in their amounts or log line, and
    // PartnerUse looks in other tables for them.
    static const PartnerSide side{QStringLiteral("seller"), QStringLiteral("sellerno"), QStringLiteral("sellername"),
                                  QStringLiteral("sellertype"), QStringLiteral("厂商"), false,
                                  [] { return SystemParams.SellerTypeLen; }, [] { return SystemParams.SellerNoLen; }};
    return side;
}

QString ProposePartnerCode(const PartnerSide& side, const QString& category)
{
    // codes of an imported book need not be numbers: those are passed over
    qint64 largest = 0;
    Query q = Db::main().query(QStringLiteral("select %1 from %2 where %3=:t").arg(side.codeColumn, side.table, side.typeColumn),
                         {{QStringLiteral("t"), category}});
    for (; !q.eof(); q.next()) {
        const QString code = q.str(0).trimmed();
        bool ok = false;
        const qint64 n = code.toLongLong(&ok);
        if (ok && !code.isEmpty() && IsAllDigits(code) && n > largest)
            largest = n;
    }
    // Without any numeric code above zero (an empty category, or only non-digit codes), the
    // proposal is the category code followed by serial 1, padded to noLen.
    if (largest != 0)
        return PadNumber(largest + 1, side.codeLength());
    return category + PadNumber(1, side.noLen());
}

// The checks run in order and the first one that fails is the result. The code must be non-empty,
// exactly codeLength() long and all digits, and the name must be non-empty.
QString CheckPartner(const PartnerSide& side, const QVariantMap& row, bool isNew, const QString& oldCode)
{
    const QString code = text(row, side.codeColumn);
    if (code.isEmpty())
        return QStringLiteral("编码不能为空");
    if (code.size() != side.codeLength())
        return QStringLiteral("编码必须是%1位").arg(side.codeLength());
    if (!IsAllDigits(code))
        return QStringLiteral("编码必须是数字");
    if (text(row, side.nameColumn).isEmpty())
        return QStringLiteral("名称不能为空");
    // An edited row that keeps its code would find itself, so the duplicate query runs only for
    // new rows or changed codes.
    if (isNew || code != oldCode) {
        if (!Db::main().query(QStringLiteral("select %1 from %2 where %1=:c").arg(side.codeColumn, side.table), {{QStringLiteral("c"), code}}).eof())
            return QStringLiteral("编码已存在");
    }
    return {};
}

QString PartnerLogLine(const PartnerSide& side, const QString& verb, const QVariantMap& row, const QString& category)
{
    QString line = verb + side.word + u'[' + text(row, side.codeColumn) + u']' + text(row, side.nameColumn)
        + QStringLiteral(";类别:") + category + QStringLiteral(";折扣点%") + number(row, QStringLiteral("zkd"))
        + QStringLiteral(";期初预付") + number(row, QStringLiteral("qcje")) + QStringLiteral(";期初返利")
        + number(row, QStringLiteral("qcfl"));
    // Only customers log their credit limit.
    if (side.creditLimit)
        line += QStringLiteral(";信用额度") + number(row, QStringLiteral("xyed"));
    return line;
}

// row is taken by value, so setting the category column does not touch the caller's map. The
// checks run again here, so a direct caller gets them as well.
QString SavePartner(const PartnerSide& side, QVariantMap row, bool isNew, const QString& oldCode, const QString& category)
{
    if (const QString r = CheckPartner(side, row, isNew, oldCode); !r.isEmpty())
        return r;
    row.insert(side.typeColumn, category);
    // only the columns this window edits; the running totals stay as the books have them
    QStringList columns;
    // Only schema columns present in the row are written, and hjje and hjfl are never written.
    for (const ColumnDef& c : FindTable(side.table)->columns) {
        const QString name = QString::fromLatin1(c.name);
        if (name != QLatin1String("hjje") && name != QLatin1String("hjfl") && row.contains(name))
            columns << name;
    }
    Params p;
    QStringList marks;
    QStringList sets;
    for (const QString& c : columns) {
        p.insert(c, row.value(c));
        marks << u':' + c;
        sets << c + QStringLiteral("=:") + c;
    }
    Transaction tx(Db::main());
    if (isNew) {
        Db::main().exec(QStringLiteral("insert into %1(%2) values(%3)").arg(side.table, columns.join(u','), marks.join(u',')), p);
    } else {
        p.insert(QStringLiteral("old_code"), oldCode);
        Db::main().exec(QStringLiteral("update %1 set %2 where %3=:old_code").arg(side.table, sets.join(u','), side.codeColumn), p);
    }
    // The log line is written inside the same transaction, and commit comes only after both the
    // row and the log line are written.
    WriteLog(PartnerLogLine(side, isNew ? QStringLiteral("新增") : QStringLiteral("修改"), row, category));
    tx.commit();
    return {};
}

QString PartnerUse(const PartnerSide& side, const QString& code)
{
    // Customers are looked up by buyerno in djm, djm11, djmfee, djmfee11 and operator. Suppliers
    // are looked up by sellerno in djm, djm11 and goods.
    return side.creditLimit
        ? FirstUse(Db::main(), {{"djm", "buyerno"}, {"djm11", "buyerno"}, {"djmfee", "buyerno"}, {"djmfee11", "buyerno"}, {"operator", "buyerno"}}, code)
        : FirstUse(Db::main(), {{"djm", "sellerno"}, {"djm11", "sellerno"}, {"goods", "sellerno"}}, code);
}

QString DeletePartner(const PartnerSide& side, const QString& code, bool* deleted)
{
    *deleted = false;
    // The name is read first for the log line. An unknown code returns empty with *deleted false
    // and no question asked.
    Query q = Db::main().query(QStringLiteral("select %1 from %2 where %3=:c").arg(side.nameColumn, side.table, side.codeColumn),
                         {{QStringLiteral("c"), code}});
    if (q.eof())
        return {};
    if (!Prompt::current().question(QStringLiteral("确定要删除吗？"), QStringLiteral("询问")))
        return {};
    Transaction tx(Db::main());
    // The use check runs inside the transaction, so it and the delete are done together.
    if (!PartnerUse(side, code).isEmpty())
        return QStringLiteral("删除失败，正在使用！");
    WriteLog(QStringLiteral("删除") + side.word + u'[' + code + u']' + q.str(0));
    Db::main().exec(QStringLiteral("delete from %1 where %2=:c").arg(side.table, side.codeColumn), {{QStringLiteral("c"), code}});
    tx.commit();
    *deleted = true;
    return {};
}

QList<CodeName> PartnerCategories(const PartnerSide& side)
{
    // The category table is named after the type column, has its code in a column of the same
    // name, and has its name in typename.
    return CodeNames(side.typeColumn, side.typeColumn, QStringLiteral("typename"));
}

QStringList PartnerList::amountColumns() const
{
    QStringList c{QStringLiteral("zkd"), QStringLiteral("qcje"), QStringLiteral("qcfl")};
    if (m_side.creditLimit)
        c << QStringLiteral("xyed");
    return c;
}

void PartnerList::open(const QString& category)
{
    m_category = category;
    m_state = State::Browse;
    if (category.isEmpty()) {
        // An empty category gives an empty row set for the table, with nothing read.
        m_rows = NoRows(m_side.table);
    } else {
        m_rows.load(Db::main(), QStringLiteral("select * from %1 where %2=:t order by %3").arg(m_side.table, m_side.typeColumn, m_side.codeColumn),
                    {{QStringLiteral("t"), category}});
    }
    // Reopening always returns to browse state on the first row, or -1 when the list is empty.
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
}

void PartnerList::setCurrent(int row)
{
    // Out-of-range rows are ignored, and so is any move while a row is pending.
    if (m_state == State::Browse && row >= 0 && row < m_rows.rowCount())
        m_current = row;
}

void PartnerList::locate(const QString& code)
{
    // When the code is not found the first row stays current. If the code appears more than once,
    // the last match wins.
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.str(r, m_side.codeColumn) == code)
            m_current = r;
}

int PartnerList::append()
{
    if (m_category.isEmpty() || m_state != State::Browse)
        return -1;
    const QString code = ProposePartnerCode(m_side, m_category);
    const int row = m_rows.append();
    m_rows.setValue(row, m_side.typeColumn, m_category);
    m_rows.setValue(row, m_side.codeColumn, code);
    for (const QString& c : amountColumns())
        m_rows.setValue(row, c, 0.0);
    // Kept so that cancel can return to the row that was current before the append.
    m_previous = m_current;
    m_current = row;
    m_state = State::Insert;
    return row;
}

void PartnerList::edit()
{
    // Outside browse state this does nothing, so repeated setValue calls keep the code recorded at
    // the first change.
    if (m_state != State::Browse || m_current < 0)
        return;
    m_state = State::Edit;
    // The stored code is the update key and the duplicate-check exception in post.
    m_originalCode = m_rows.str(m_current, m_side.codeColumn);
}

void PartnerList::setValue(const QString& column, const QVariant& value)
{
    if (m_current < 0)
        return;
    // Puts a browse row into edit state. A row already in insert or edit state stays as it is.
    edit();
    m_rows.setValue(m_current, column, value);
}

QString PartnerList::post()
{
    // Nothing is pending in browse state, so there is no refusal.
    if (m_state == State::Browse)
        return {};
    const bool isNew = m_state == State::Insert;
    QVariantMap row;
    for (const QString& c : m_rows.columns())
        row.insert(c, m_rows.value(m_current, c));
    if (const QString r = CheckPartner(m_side, row, isNew, m_originalCode); !r.isEmpty())
        return r;
    for (const QString& c : amountColumns()) {
        try {
            // A value that cannot be converted is refused with its message, and the row stays
            // pending. zkd keeps its full value, and the other amounts go through RoundAmount.
            const double v = VariantToFloat(row.value(c));
            row.insert(c, c == QLatin1String("zkd") ? v : RoundAmount(v));
        } catch (const ConvertError& e) {
            return e.message();
        }
    }
    if (const QString r = SavePartner(m_side, row, isNew, m_originalCode, m_category); !r.isEmpty())
        return r;
    // Reading again returns to browse state, with any values the database set. The saved row is
    // found by its new code.
    open(m_category);
    locate(row.value(m_side.codeColumn).toString());
    return {};
}

void PartnerList::cancel()
{
    if (m_state == State::Browse)
        return;
    m_rows.cancelChanges();
    if (m_state == State::Insert)
        m_current = m_previous < m_rows.rowCount() ? m_previous : m_rows.rowCount() - 1;
    m_state = State::Browse;
}

QString PartnerList::remove()
{
    if (m_current < 0)
        return {};
    // Pending changes are dropped first, so the stored code, not an edited one, is what gets
    // deleted.
    cancel();
    const int row = m_current;
    bool deleted = false;
    const QString refusal = DeletePartner(m_side, m_rows.str(row, m_side.codeColumn), &deleted);
    if (deleted) {
        open(m_category);
        // After a delete the same index stays current, clamped to the new last row, or -1 when the
        // list is empty.
        m_current = std::min(row, m_rows.rowCount() - 1);
    }
    return refusal;
}

} // namespace zova
