/*
 * Defines the nine code lists of the books and a model that edits one of them a row at a time.
 * Each CodeListDef names the table, key column, grid columns, code rule and the columns of other
 * tables that hold its codes. CodeListModel keeps its own copy of one def, loads rows into a
 * RowSet with open(), moves between browse, edit and insert as rows are appended or changed, and
 * writes the active row with post() or drops it with cancel(). Post and remove write inside a
 * transaction together with their log line, and remove first asks isInUse whether any usedBy table
 * still holds the code.
 */
#include "masterdata/codelist.h"

#include "base/pinyin.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/schema.h"

using namespace Qt::StringLiterals;

namespace zova {

namespace {

// Each document column is checked in both document tables, with no condition.
QList<CodeUse> docColumns(const QString& column)
{
    // live documents and the archive of voided ones
    return {{QStringLiteral("djm"), column, {}}, {QStringLiteral("djm11"), column, {}}};
}

} // namespace

// Empty parts are kept, so "a||b" gives three names, the middle one empty.
QStringList NameList(const char16_t* list) { return QString::fromUtf16(list).split(u'|'); }

// Table and column names go into the SQL text as given, not as bound values.
QList<CodeName> CodeNames(const QString& table, const QString& codeColumn, const QString& nameColumn)
{
    QList<CodeName> list;
    for (Query q = Db::main().query(QStringLiteral("select %1,%2 from %3 order by %1").arg(codeColumn, nameColumn, table)); !q.eof(); q.next())
        list << CodeName{q.str(0), q.str(1)};
    return list;
}

// A table FindTable does not know gives a row set with no columns.
RowSet NoRows(const QString& table)
{
    QStringList columns;
    if (const TableDef* t = FindTable(table))
        for (const ColumnDef& c : t->columns)
            columns << QString::fromLatin1(c.name);
    return RowSet(columns);
}

namespace {

// Every use built by uses has an empty condition; only the income/expense items narrow their uses
// by document type. The store list is checked in both the source and target store columns of
// documents.
QList<CodeListDef> buildDefs()
{
    const auto uses = [](std::initializer_list<std::pair<const char16_t*, const char16_t*>> columns) {
        QList<CodeUse> out;
        for (const auto& [table, column] : columns)
            out << CodeUse{QString::fromUtf16(table), QString::fromUtf16(column), {}};
        return out;
    };
    return {
        {.className = u"TfrmDepart"_s, .caption = u"部门设置"_s, .groupCaption = u"部门列表"_s,
         .table = u"depart"_s, .codeColumn = u"bmno"_s, .nameColumn = u"bmname"_s,
         .columns = NameList(u"bmno|hlpcode|bmname"), .titles = NameList(u"部门编码|拼音简码|部门名称"), .logWord = u"部门"_s,
         .usedBy = docColumns(u"bmno"_s) + uses({{u"djmfee", u"bmno"}, {u"djmfee11", u"bmno"}, {u"person", u"bmno"}})},
        {.className = u"TfrmBrand"_s, .caption = u"品牌设置"_s, .groupCaption = u"品牌列表"_s,
         .table = u"brand"_s, .codeColumn = u"brandno"_s, .nameColumn = u"brandname"_s,
         .columns = NameList(u"brandno|brandname"), .titles = NameList(u"品牌编码|品牌名称"), .logWord = u"品牌"_s,
         .usedBy = uses({{u"goods", u"brandno"}})},
        {.className = u"TfrmStore"_s, .caption = u"仓库设置"_s, .groupCaption = u"仓库列表"_s,
         .table = u"store"_s, .codeColumn = u"ckno"_s, .nameColumn = u"ckname"_s,
         .columns = NameList(u"ckno|hlpcode|ckname"), .titles = NameList(u"仓库编码|拼音简码|仓库名称"), .logWord = u"仓库"_s,
         .usedBy = docColumns(u"ckno1"_s) + docColumns(u"ckno2"_s) + uses({{u"bala", u"ckno"}})},
        {.className = u"TfrmAccount"_s, .caption = u"收付款帐户设置"_s, .groupCaption = u"帐户列表"_s,
         .table = u"account"_s, .codeColumn = u"accno"_s, .nameColumn = u"accname"_s,
         .columns = NameList(u"accno|accname|bankacc|qcje"), .titles = NameList(u"帐户编码|帐户名称|银行帐号|期初余额"),
         .newRow = {{u"qcje"_s, 0.0}},
         .amountColumns = {u"qcje"_s},
         .usedBy = docColumns(u"accno"_s)
                   + uses({{u"djmfee", u"accno"}, {u"djmfee", u"accno2"}, {u"djmfee11", u"accno"}, {u"djmfee11", u"accno2"},
                           {u"skmx", u"accno"}})},
        // an income item is used by other-income documents (701), an expense item by expense ones (702)
        {.className = u"TfrmFeeType"_s, .caption = u"收支项目设置"_s, .groupCaption = u"项目列表"_s,
         .table = u"fees"_s, .codeColumn = u"feeno"_s, .nameColumn = u"feename"_s,
         .columns = NameList(u"feeno|feename"), .titles = NameList(u"项目编码|项目名称"),
         .kindColumn = u"feetp"_s,
         .usedBy = {{u"djmfee"_s, u"feeno"_s, u"djtype=:djtype"_s}, {u"djmfee11"_s, u"feeno"_s, u"djtype=:djtype"_s}}},
        {.className = u"TfrmJsType"_s, .caption = u"结算方式设置"_s, .groupCaption = u"结算方式列表"_s,
         .table = u"jstype"_s, .codeColumn = u"jstype"_s, .nameColumn = u"typename"_s,
         .columns = NameList(u"jstype|typename"), .titles = NameList(u"方式编码|方式名称"), .logWord = u"结算方式"_s,
         .usedBy = docColumns(u"jstype"_s) + uses({{u"skmx", u"jstype"}})},
        {.className = u"TfrmFpType"_s, .caption = u"票据类型设置"_s, .groupCaption = u"票据类型列表"_s,
         .table = u"fptype"_s, .codeColumn = u"fptype"_s, .nameColumn = u"typename"_s,
         .columns = NameList(u"fptype|typename"), .titles = NameList(u"类型编码|类型名称"), .logWord = u"发票类型"_s,
         .usedBy = docColumns(u"fptype"_s) + uses({{u"djd", u"fptype"}, {u"djd11", u"fptype"}})},
        {.className = u"TfrmBuyerType"_s, .caption = u"客户类别维护"_s, .groupCaption = u"类别列表"_s,
         .table = u"buyertype"_s, .codeColumn = u"buyertype"_s, .nameColumn = u"typename"_s,
         .columns = NameList(u"buyertype|typename"), .titles = NameList(u"类别编码|类别名称"),
         .rule = CodeRule::BuyerTypeLen,
         .usedBy = uses({{u"buyer", u"buyertype"}}),
         .postOnClose = true},
        {.className = u"TfrmSellerType"_s, .caption = u"厂商类别维护"_s, .groupCaption = u"类别列表"_s,
         .table = u"sellertype"_s, .codeColumn = u"sellertype"_s, .nameColumn = u"typename"_s,
         .columns = NameList(u"sellertype|typename"), .titles = NameList(u"类别编码|类别名称"),
         .rule = CodeRule::SellerTypeLen,
         .usedBy = uses({{u"seller", u"sellertype"}}),
         .postOnClose = true},
    };
}

} // namespace

const QList<CodeListDef>& CodeListDefs()
{
    // Built once on first use and kept for the program's life, so FindCodeList can hand out
    // pointers into it.
    static const QList<CodeListDef> defs = buildDefs();
    return defs;
}

const CodeListDef* FindCodeList(const QString& className)
{
    for (const CodeListDef& d : CodeListDefs())
        if (d.className == className)
            return &d;
    return nullptr;
}

QString FeeKindOf(const QString& caption)
{
    return caption == QStringLiteral("费用支出项目") ? QStringLiteral("1") : QStringLiteral("0");
}

CodeListModel::CodeListModel(const CodeListDef& def, const QString& kind) : m_def(def), m_kind(kind) {}

// Bound as ":kind" in open() and check(); a list without a kind column binds nothing.
Params CodeListModel::kindParams() const
{
    if (m_def.kindColumn.isEmpty())
        return {};
    return {{QStringLiteral("kind"), m_kind}};
}

// Rows from an earlier open are replaced, unsaved changes included; without a kind the list gets
// the table's columns and no rows. For departments the SQL is "select * from depart order by
// bmno".
void CodeListModel::open()
{
    m_state = State::Browse;
    m_active = -1;
    if (!isOpen()) {
        m_rows = NoRows(m_def.table);
        return;
    }
    QString sql = QStringLiteral("select * from %1").arg(m_def.table);
    if (!m_def.kindColumn.isEmpty())
        sql += QStringLiteral(" where %1=:kind").arg(m_def.kindColumn);
    sql += QStringLiteral(" order by %1").arg(m_def.codeColumn);
    m_rows.load(Db::main(), sql, kindParams());
}

int CodeListModel::codeLength() const
{
    switch (m_def.rule) {
    case CodeRule::BuyerTypeLen:
        return SystemParams.BuyerTypeLen;
    case CodeRule::SellerTypeLen:
        return SystemParams.SellerTypeLen;
    case CodeRule::Free:
        break;
    }
    return 0;
}

// Reads every code of the table, not only those of one kind. Codes of 19 or more digits are
// skipped so toLongLong cannot overflow qint64. With codes "01", "02" and "A1" and a length of 2,
// the top is 2 and the result 3 padded to two places.
QString CodeListModel::nextCategoryCode() const
{
    // the largest numeric code, read from the table (codes that are not numbers count as none)
    qint64 top = 0;
    for (Query q = Db::main().query(QStringLiteral("select %1 from %2").arg(m_def.codeColumn, m_def.table)); !q.eof(); q.next()) {
        const QString c = q.str(0).trimmed();
        if (!c.isEmpty() && IsAllDigits(c) && c.size() < 19)
            top = std::max(top, c.toLongLong());
    }
    return PadNumber(top + 1, codeLength());
}

// Defaults go in first, then the kind, then the proposed code, so the kind and code win over a
// default for the same column.
int CodeListModel::append()
{
    if (!isOpen())
        return -1;
    const int row = m_rows.append();
    for (auto it = m_def.newRow.constBegin(); it != m_def.newRow.constEnd(); ++it)
        m_rows.setValue(row, it.key(), it.value());
    if (!m_def.kindColumn.isEmpty())
        m_rows.setValue(row, m_def.kindColumn, m_kind);
    if (m_def.rule != CodeRule::Free)
        m_rows.setValue(row, m_def.codeColumn, nextCategoryCode());
    m_state = State::Insert;
    m_active = row;
    return row;
}

// Ignored outside browse state or for a row out of range. The code is remembered so check() can
// tell whether it was changed.
void CodeListModel::edit(int row)
{
    if (m_state != State::Browse || row < 0 || row >= m_rows.rowCount())
        return;
    m_state = State::Edit;
    m_active = row;
    m_originalCode = m_rows.str(row, m_def.codeColumn);
}

void CodeListModel::setValue(int row, const QString& column, const QVariant& value)
{
    if (m_state == State::Browse)
        edit(row);
    // a help code left empty (or still the one proposed for the old name) follows the name
    const QString help = QStringLiteral("hlpcode");
    // This runs before the new name is written, so "now" is compared with the initials of the old
    // name: a help code typed by hand that differs from them is kept.
    if (column == m_def.nameColumn && m_def.columns.contains(help)) {
        const QString now = m_rows.str(row, help);
        if (now.isEmpty() || now == PinyinInitials(m_rows.str(row, column)))
            m_rows.setValue(row, help, PinyinInitials(value.toString()));
    }
    m_rows.setValue(row, column, value);
}

// The first failure is returned, in this order: empty code, then for category rules the length and
// digits (with length 3, "01" gives "编码必须是3位"), empty name, amounts that do not convert, and last
// a duplicate code.
QString CodeListModel::check() const
{
    if (m_active < 0)
        return {};
    const QString code = m_rows.str(m_active, m_def.codeColumn);
    if (code.trimmed().isEmpty())
        return QStringLiteral("编码不能为空");
    if (m_def.rule != CodeRule::Free) {
        const int n = codeLength();
        if (code.size() != n)
            return QStringLiteral("编码必须是") + QString::number(n) + QStringLiteral("位");
        if (!IsAllDigits(code))
            return QStringLiteral("编码必须是数字");
    }
    if (m_rows.str(m_active, m_def.nameColumn).trimmed().isEmpty())
        return QStringLiteral("名称不能为空");
    for (const QString& c : m_def.amountColumns) {
        try {
            VariantToFloat(m_rows.value(m_active, c));
        } catch (const ConvertError& e) {
            return e.message();
        }
    }
    // The duplicate query runs only for a new row or a changed code, so an edited row that keeps
    // its code does not find itself.
    const bool codeChanged = m_state == State::Insert
                             || m_rows.str(m_active, m_def.codeColumn) != m_originalCode;
    if (codeChanged) {
        QString sql = QStringLiteral("select count(*) from %1 where %2=:c").arg(m_def.table, m_def.codeColumn);
        Params p{{QStringLiteral("c"), code}};
        if (!m_def.kindColumn.isEmpty() && m_def.codeUniqueInKind) {
            sql += QStringLiteral(" and %1=:kind").arg(m_def.kindColumn);
            p.insert(kindParams());
        }
        if (Db::main().scalar(sql, p).toLongLong() > 0)
            return QStringLiteral("编码已存在");
    }
    return {};
}

QString CodeListModel::post()
{
    if (m_state == State::Browse)
        return {};
    const QString refusal = check();
    if (!refusal.isEmpty())
        return refusal;
    // Amount columns are stored as numbers, not as the text typed in the grid.
    for (const QString& c : m_def.amountColumns)
        m_rows.setValue(m_active, c, VariantToFloat(m_rows.value(m_active, c)));
    // The code, and the kind where there is one, identify the rows applyTo writes.
    QStringList keys{m_def.codeColumn};
    if (!m_def.kindColumn.isEmpty())
        keys << m_def.kindColumn;
    Db& db = Db::main();
    // The row and its log line share one transaction; the row set is accepted and the state reset
    // only after commit, so a throw keeps the row active for another post or cancel.
    Transaction tx(db);
    m_rows.applyTo(db, m_def.table, keys);
    const QString verb = m_state == State::Insert ? QStringLiteral("新增") : QStringLiteral("修改");
    if (m_def.logLine)
        WriteLog(m_def.logLine(verb, rowValues(m_active)));
    else if (!m_def.logWord.isEmpty())
        WriteLog(verb + m_def.logWord + u'[' + m_rows.str(m_active, m_def.codeColumn) + u']'
                 + m_rows.str(m_active, m_def.nameColumn));
    tx.commit();
    m_rows.acceptChanges();
    m_state = State::Browse;
    m_active = -1;
    return {};
}

void CodeListModel::cancel()
{
    // Returns the model to browse state with no active row, whatever state it was in.
    m_rows.cancelChanges();
    m_state = State::Browse;
    m_active = -1;
}

QVariantMap CodeListModel::rowValues(int row) const
{
    QVariantMap values;
    for (const QString& c : m_rows.columns())
        values.insert(c, m_rows.value(row, c));
    return values;
}

bool CodeListModel::isInUse(const QString& code, const QString& name) const
{
    // The def's own check comes first; any non-empty answer counts as in use.
    if (m_def.inUse && !m_def.inUse(code, name).isEmpty())
        return true;
    // The document type matters only for uses with a condition: kind "1" (expense items) checks
    // type 702, any other kind 701.
    const QString djtype = m_kind == QLatin1String("1") ? QStringLiteral("702") : QStringLiteral("701");
    for (const CodeUse& u : m_def.usedBy) {
        QString sql = QStringLiteral("select 1 from %1 where %2=:c").arg(u.table, u.column);
        Params p{{QStringLiteral("c"), code}};
        if (!u.condition.isEmpty()) {
            sql += QStringLiteral(" and ") + u.condition;
            p.insert(QStringLiteral("djtype"), djtype);
        }
        // One matching row is enough; limit 1 stops the query there.
        if (!Db::main().query(sql + QStringLiteral(" limit 1"), p).eof())
            return true;
    }
    return false;
}

QString CodeListModel::remove(int row)
{
    // A row out of range gives no refusal and changes nothing.
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    if (m_state == State::Insert && row == m_active) {
        cancel(); // a row never saved just goes
        return {};
    }
    // A pending edit of another row is dropped first, so applyTo below writes only the deletion.
    if (m_state != State::Browse)
        cancel();
    // the books declare no foreign keys: whether the code is still used is asked here
    const QString code = m_rows.str(row, m_def.codeColumn);
    const QString name = m_rows.str(row, m_def.nameColumn);
    if (isInUse(code, name))
        return QStringLiteral("删除失败，正在使用！");
    QStringList keys{m_def.codeColumn};
    if (!m_def.kindColumn.isEmpty())
        keys << m_def.kindColumn;
    Db& db = Db::main();
    // The row leaves the row set before the transaction; on a database error cancelChanges brings
    // it back and the same in-use refusal is returned.
    m_rows.remove(row);
    try {
        Transaction tx(db);
        if (!m_def.logWord.isEmpty())
            WriteLog(QStringLiteral("删除") + m_def.logWord + u'[' + code + u']' + name);
        m_rows.applyTo(db, m_def.table, keys);
        // Owned rows in other tables are deleted in the same transaction as the code.
        for (const CodeUse& o : m_def.ownedBy)
            db.exec(QStringLiteral("delete from %1 where %2=:c").arg(o.table, o.column), {{QStringLiteral("c"), code}});
        tx.commit();
    } catch (const DbError&) {
        m_rows.cancelChanges();
        return QStringLiteral("删除失败，正在使用！");
    }
    // Accepted only after commit, so the removal sticks in the row set.
    m_rows.acceptChanges();
    return {};
}

} // namespace zova
