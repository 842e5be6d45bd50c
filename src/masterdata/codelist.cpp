#include "masterdata/codelist.h"

#include "app/session.h"
#include "app/utils.h"
#include "data/schema.h"

namespace zova {

namespace {

QList<CodeUse> docColumns(const QString& column)
{
    // live documents and the archive of voided ones
    return {{QStringLiteral("djm"), column, {}}, {QStringLiteral("djm11"), column, {}}};
}

} // namespace

CodeListDef MakeCodeListDef(const char* cls, const char* caption, const char* box, const char* table, const char* code,
                            const char* name, const char* columns, const char* titles, const char* logWord)
{
    CodeListDef d;
    d.className = QString::fromUtf8(cls);
    d.caption = QString::fromUtf8(caption);
    d.groupCaption = QString::fromUtf8(box);
    d.table = QString::fromUtf8(table);
    d.codeColumn = QString::fromUtf8(code);
    d.nameColumn = QString::fromUtf8(name);
    d.columns = QString::fromUtf8(columns).split(u'|');
    d.titles = QString::fromUtf8(titles).split(u'|');
    d.logWord = QString::fromUtf8(logWord);
    return d;
}

QList<CodeName> CodeNames(const QString& table, const QString& codeColumn, const QString& nameColumn)
{
    QList<CodeName> list;
    for (Query q = Db::main().query(QStringLiteral("select %1,%2 from %3 order by %1").arg(codeColumn, nameColumn, table)); !q.eof(); q.next())
        list << CodeName{q.str(0), q.str(1)};
    return list;
}

RowSet NoRows(const QString& table)
{
    QStringList columns;
    if (const TableDef* t = FindTable(table))
        for (const ColumnDef& c : t->columns)
            columns << QString::fromLatin1(c.name);
    return RowSet(columns);
}

namespace {

QList<CodeListDef> buildDefs()
{
    const auto member = MakeCodeListDef;
    QList<CodeListDef> d;
    const auto S = [](const char* s) { return QString::fromUtf8(s); };

    CodeListDef depart = member("TfrmDepart", "部门设置", "部门列表", "depart", "bmno", "bmname", "bmno|hlpcode|bmname",
                                "部门编码|拼音简码|部门名称", "部门");
    depart.usedBy = docColumns(S("bmno"));
    depart.usedBy << CodeUse{S("djmfee"), S("bmno"), {}} << CodeUse{S("djmfee11"), S("bmno"), {}}
                  << CodeUse{S("person"), S("bmno"), {}};
    d << depart;

    CodeListDef brand = member("TfrmBrand", "品牌设置", "品牌列表", "brand", "brandno", "brandname", "brandno|brandname",
                               "品牌编码|品牌名称", "品牌");
    brand.usedBy = {{S("goods"), S("brandno"), {}}};
    d << brand;

    CodeListDef store = member("TfrmStore", "仓库设置", "仓库列表", "store", "ckno", "ckname", "ckno|hlpcode|ckname",
                               "仓库编码|拼音简码|仓库名称", "仓库");
    store.usedBy = docColumns(S("ckno1")) + docColumns(S("ckno2"));
    store.usedBy << CodeUse{S("bala"), S("ckno"), {}};
    d << store;

    CodeListDef account = member("TfrmAccount", "收付款帐户设置", "帐户列表", "account", "accno", "accname",
                                 "accno|accname|bankacc|qcje", "帐户编码|帐户名称|银行帐号|期初余额", "");
    account.newRow = {{S("qcje"), 0.0}};
    account.amountColumns = {S("qcje")};
    account.usedBy = docColumns(S("accno"));
    for (const char* t : {"djmfee", "djmfee11"})
        account.usedBy << CodeUse{S(t), S("accno"), {}} << CodeUse{S(t), S("accno2"), {}};
    account.usedBy << CodeUse{S("skmx"), S("accno"), {}};
    d << account;

    CodeListDef fees = member("TfrmFeeType", "收支项目设置", "项目列表", "fees", "feeno", "feename", "feeno|feename",
                              "项目编码|项目名称", "");
    fees.kindColumn = S("feetp");
    // an income item is used by other-income documents (701), an expense item by expense ones (702)
    fees.usedBy = {{S("djmfee"), S("feeno"), S("djtype=:djtype")}, {S("djmfee11"), S("feeno"), S("djtype=:djtype")}};
    d << fees;

    CodeListDef js = member("TfrmJsType", "结算方式设置", "结算方式列表", "jstype", "jstype", "typename", "jstype|typename",
                            "方式编码|方式名称", "结算方式");
    js.usedBy = docColumns(S("jstype"));
    js.usedBy << CodeUse{S("skmx"), S("jstype"), {}};
    d << js;

    CodeListDef fp = member("TfrmFpType", "票据类型设置", "票据类型列表", "fptype", "fptype", "typename", "fptype|typename",
                            "类型编码|类型名称", "发票类型");
    fp.usedBy = docColumns(S("fptype"));
    fp.usedBy << CodeUse{S("djd"), S("fptype"), {}} << CodeUse{S("djd11"), S("fptype"), {}};
    d << fp;

    CodeListDef buyer = member("TfrmBuyerType", "客户类别维护", "类别列表", "buyertype", "buyertype", "typename",
                               "buyertype|typename", "类别编码|类别名称", "");
    buyer.rule = CodeRule::BuyerTypeLen;
    buyer.usedBy = {{S("buyer"), S("buyertype"), {}}};
    buyer.postOnClose = true;
    d << buyer;

    CodeListDef seller = member("TfrmSellerType", "厂商类别维护", "类别列表", "sellertype", "sellertype", "typename",
                                "sellertype|typename", "类别编码|类别名称", "");
    seller.rule = CodeRule::SellerTypeLen;
    seller.usedBy = {{S("seller"), S("sellertype"), {}}};
    seller.postOnClose = true;
    d << seller;
    return d;
}

} // namespace

const QList<CodeListDef>& CodeListDefs()
{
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

Params CodeListModel::kindParams() const
{
    if (m_def.kindColumn.isEmpty())
        return {};
    return {{QStringLiteral("kind"), m_kind}};
}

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
    m_rows.setValue(row, column, value);
}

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
    for (const QString& c : m_def.amountColumns)
        m_rows.setValue(m_active, c, VariantToFloat(m_rows.value(m_active, c)));
    QStringList keys{m_def.codeColumn};
    if (!m_def.kindColumn.isEmpty())
        keys << m_def.kindColumn;
    Db& db = Db::main();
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
    if (m_def.inUse && !m_def.inUse(code, name).isEmpty())
        return true;
    const QString djtype = m_kind == QLatin1String("1") ? QStringLiteral("702") : QStringLiteral("701");
    for (const CodeUse& u : m_def.usedBy) {
        QString sql = QStringLiteral("select 1 from %1 where %2=:c").arg(u.table, u.column);
        Params p{{QStringLiteral("c"), code}};
        if (!u.condition.isEmpty()) {
            sql += QStringLiteral(" and ") + u.condition;
            p.insert(QStringLiteral("djtype"), djtype);
        }
        if (!Db::main().query(sql + QStringLiteral(" limit 1"), p).eof())
            return true;
    }
    return false;
}

QString CodeListModel::remove(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    if (m_state == State::Insert && row == m_active) {
        cancel(); // a row never saved just goes
        return {};
    }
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
    m_rows.remove(row);
    try {
        Transaction tx(db);
        if (!m_def.logWord.isEmpty())
            WriteLog(QStringLiteral("删除") + m_def.logWord + u'[' + code + u']' + name);
        m_rows.applyTo(db, m_def.table, keys);
        for (const CodeUse& o : m_def.ownedBy)
            db.exec(QStringLiteral("delete from %1 where %2=:c").arg(o.table, o.column), {{QStringLiteral("c"), code}});
        tx.commit();
    } catch (const DbError&) {
        m_rows.cancelChanges();
        return QStringLiteral("删除失败，正在使用！");
    }
    m_rows.acceptChanges();
    return {};
}

} // namespace zova
