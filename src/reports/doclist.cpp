/*
 * Builds the document list and the voided-document queries and serves their rows. DocListStatement
 * turns a DocListFilter into a parameterised SQL statement over document lines, restricted to the
 * operator's sites. DocListModel runs that statement and reads it lazily in chunks through
 * canFetchMore/fetchMore or an idle timer, keeping one open Query until the result is exhausted.
 * The field and title lists pair by position and define the model's columns. The remaining
 * functions query the voided archive tables and look up live or voided documents by type and
 * number.
 */
#include "reports/doclist.h"

#include "data/doctypes.h"
#include "engine/balances.h"

#include <QTimer>

namespace zova {

namespace {

using namespace Qt::StringLiterals;

/// A condition in force adds its clause with the value bound.
void addIf(QString* sql, Params* params, const QString& value, const QString& clause, const QString& name)
{
    // An empty value means the condition is off, so neither the clause nor the parameter is added.
    if (value.isEmpty())
        return;
    *sql += clause + u':' + name;
    // The value is always bound, never written into the text, and the clause text ends just before
    // the ":name" placeholder.
    params->insert(name, value);
}

} // namespace

const QList<QPair<QString, QString>>& DocListTypes()
{
    // Built once on first use. "全部" has an empty code, which DocListStatement treats as the six
    // goods types, excluding 601.
    static const QList<QPair<QString, QString>> types{
        {u"全部"_s, {}},        {u"入库单"_s, u"101"_s}, {u"非购单"_s, u"102"_s}, {u"销售单"_s, u"201"_s},
        {u"非销单"_s, u"202"_s}, {u"调拨单"_s, u"301"_s}, {u"盘点单"_s, u"302"_s}, {u"零售单"_s, u"601"_s}};
    return types;
}

const QList<QPair<QString, QString>>& VoidedListTypes()
{
    // Adds the settlement and adjustment types (401, 402, 501, 502) that the live list lacks. "全部"
    // has an empty code, which VoidedDocuments turns into no type condition at all.
    static const QList<QPair<QString, QString>> types{
        {u"全部"_s, {}},           {u"入库单"_s, u"101"_s},   {u"非购入库单"_s, u"102"_s}, {u"销售单"_s, u"201"_s},
        {u"非销出库单"_s, u"202"_s}, {u"调拨单"_s, u"301"_s},   {u"盘点单"_s, u"302"_s},     {u"客户结算"_s, u"401"_s},
        {u"厂商结算"_s, u"402"_s},   {u"库存调整"_s, u"501"_s}, {u"销售调整"_s, u"502"_s},   {u"零售"_s, u"601"_s}};
    return types;
}

// Assumes the text starts with "[": the first character is skipped whatever it is. For example,
// "[A01]电视" gives close 4 and the code "A01".
QString GoodsCodeOfBoxText(const QString& text)
{
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return {};
    // A text starting "]" gives mid(1, -1) and so an empty code.
    return text.mid(1, close - 1);
}

QString DocListStatement(const DocListFilter& f, Params* params)
{
    // Starts from the line table djd and left-joins its master and the name tables, so each row is
    // one document line. The date range is inclusive at both ends.
    QString sql = u"select m.pid,m.djtype,m.verified,m.field1 as verified2,m.djdate,m.djno,f.typename as fptypename,"
                  "m.fpno,d.spno,g.spname,g.spmodal,br.brandname,d.sl,d.inprice,d.xsprice,d.zkd,d.je,d.zhje,"
                  "m.jstype,j.typename,d.cbje,d.pccode,m.buyerno,b.buyername,m.sellerno,s.sellername,m.bmno,p.bmname,"
                  "m.ckno1,s1.ckname as ckname1,m.ckno2,s2.ckname as ckname2,m.psn1,m.psn2,m.psn3,m.psn4,m.mm"
                  " from djd d left join goods g on d.spno=g.spno left join djm m on d.pid=m.pid"
                  " left join jstype j on m.jstype=j.jstype left join buyer b on m.buyerno=b.buyerno"
                  " left join seller s on m.sellerno=s.sellerno left join depart p on m.bmno=p.bmno"
                  " left join store s1 on m.ckno1=s1.ckno left join store s2 on m.ckno2=s2.ckno"
                  " left join fptype f on d.fptype=f.fptype left join brand br on g.brandno=br.brandno"
                  " where m.djdate between :sdt and :edt"_s;
    params->insert(u"sdt"_s, f.from);
    params->insert(u"edt"_s, f.to);
    QString code;
    // A type that is empty or not among the titles leaves the code empty and falls to the
    // goods-type set.
    for (const auto& [title, c] : DocListTypes())
        if (title == f.type)
            code = c;
    if (code.isEmpty()) {
        sql += u" and m.djtype in ('101','102','201','202','301','302')"_s;
    } else {
        sql += u" and m.djtype=:djtype"_s;
        params->insert(u"djtype"_s, code);
    }
    // Number and invoice ranges compare as text, so "10" sorts before "9".
    addIf(&sql, params, f.djno, u" and m.djno>="_s, u"djno1"_s);
    addIf(&sql, params, f.djno2, u" and m.djno<="_s, u"djno2"_s);
    addIf(&sql, params, f.fpno, u" and m.fpno>="_s, u"fpno1"_s);
    addIf(&sql, params, f.fpno2, u" and m.fpno<="_s, u"fpno2"_s);
    addIf(&sql, params, f.fptype, u" and d.fptype="_s, u"fptype"_s);
    addIf(&sql, params, f.jstype, u" and m.jstype="_s, u"jstype"_s);
    addIf(&sql, params, f.buyerno, u" and m.buyerno="_s, u"buyerno"_s);
    addIf(&sql, params, f.sellerno, u" and m.sellerno="_s, u"sellerno"_s);
    addIf(&sql, params, f.bmno, u" and m.bmno="_s, u"bmno"_s);
    addIf(&sql, params, f.ckno1, u" and m.ckno1="_s, u"ckno1"_s);
    addIf(&sql, params, f.ckno2, u" and m.ckno2="_s, u"ckno2"_s);
    // The goods condition is tested for presence, not emptiness: an empty code is still bound as
    // "d.spno=''".
    if (f.spno) {
        sql += u" and d.spno=:spno"_s;
        params->insert(u"spno"_s, *f.spno);
    }
    addIf(&sql, params, f.brandno, u" and g.brandno="_s, u"brandno"_s);
    addIf(&sql, params, f.psn1, u" and m.psn1="_s, u"psn1"_s);
    addIf(&sql, params, f.psn2, u" and m.psn2="_s, u"psn2"_s);
    addIf(&sql, params, f.psn3, u" and m.psn3="_s, u"psn3"_s);
    addIf(&sql, params, f.psn4, u" and m.psn4="_s, u"psn4"_s);
    // Verified is stored as 2. "No" takes 1 and also null, so documents never marked count as
    // unverified.
    if (f.verified == DocListFilter::Verified::Yes)
        sql += u" and m.verified=2"_s;
    else if (f.verified == DocListFilter::Verified::No)
        sql += u" and (m.verified=1 or m.verified is null)"_s;
    addIf(&sql, params, f.mm, u" and m.mm="_s, u"mm"_s);
    addIf(&sql, params, f.pccode, u" and d.pccode="_s, u"pccode"_s);
    // The site restriction is appended last among the conditions, with its own bound values merged
    // into the same map.
    const SqlList scope = SiteScopeCondition(u"m"_s);
    sql += scope.text;
    params->insert(scope.params);
    // The line number d.xh keeps a document's lines in entry order within each date and pid.
    return sql + u" order by m.djdate,m.pid,d.xh"_s;
}

const QStringList& DocListFields()
{
    // The order must match DocListTitles entry for entry. psn3 comes before psn2 here so that it
    // sits under 经办 and psn2 under 保管, as in the voided list.
    static const QStringList f{"djtype", "djdate",   "djno",     "fptypename", "fpno",      "spno",      "spname",    "spmodal",
                               "brandname", "sl",    "inprice",  "xsprice",    "zkd",       "je",        "zhje",      "cbje",
                               "pccode", "typename", "buyername", "sellername", "bmname",   "ckname1",   "ckname2",   "psn1",
                               "psn3",   "psn2",     "psn4",     "verified2",  "mm"};
    return f;
}

const QStringList& DocListTitles()
{
    static const QStringList t{"单据类型", "单据日期", "单据编号", "票据类型", "发票编号", "商品编码", "商品名称", "商品型号",
                               "品牌",     "数量",     "进货单价", "销售单价", "折扣点(%)", "金额",   "折后金额", "成本金额",
                               "商品批号", "结算方式", "客户名称", "厂商名称", "部门名称", "仓库名称", "调入仓库", "制单",
                               "经办",     "保管",     "交货/提货", "是否审核", "备注"};
    return t;
}

// ---- the model

DocListModel::DocListModel(QObject* parent) : QAbstractTableModel(parent) {}

// close() runs before the query, so if the query throws, the model is already empty and stays
// closed.
void DocListModel::open(const DocListFilter& filter)
{
    close();
    Params params;
    const QString sql = DocListStatement(filter, &params);
    Query q = Db::main().query(sql, params);
    m_at.clear();
    for (const QString& f : DocListFields())
        m_at.push_back(f == QLatin1String("verified2") ? -1 : q.indexOf(f));
    m_pidAt = q.indexOf(QStringLiteral("pid"));
    m_typeAt = q.indexOf(QStringLiteral("djtype"));
    m_verifiedAt = q.indexOf(QStringLiteral("verified"));
    m_query = std::move(q);
    m_open = true;
    // The first chunk of 500 is read at once; later chunks come through fetchMore or the idle
    // fill.
    m_more = !m_query.eof();
    readChunk(kChunk);
}

void DocListModel::close()
{
    // The reset brackets the clearing so attached views drop every row before the query is
    // released.
    beginResetModel();
    m_rows.clear();
    m_query = Query();
    m_open = false;
    m_more = false;
    endResetModel();
}

// Reads up to the given number of rows and appends them as one insertion, then schedules idle
// filling if more remain.
void DocListModel::readChunk(int rows)
{
    if (!m_more)
        return;
    // Rows are gathered first so that beginInsertRows can be given the exact range.
    std::vector<Row> chunk;
    chunk.reserve(size_t(rows));
    const int n = int(m_at.size());
    for (; !m_query.eof() && int(chunk.size()) < rows; m_query.next()) {
        Row r;
        r.pid = m_query.integer(m_pidAt);
        r.djtype = m_query.str(m_typeAt);
        r.values.reserve(n);
        for (int i = 0; i < n; ++i) {
            const int at = m_at[size_t(i)];
            // The type column shows DocTypeTitle of the code instead of the raw code; the raw code
            // stays in Row::djtype.
            if (at == m_typeAt)
                r.values << DocTypeTitle(r.djtype);
            else if (at < 0)
                r.values << (m_query.integer(m_verifiedAt) == 2 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
            else
                r.values << m_query.value(at);
        }
        // The verified text is "已审核" only when verified equals 2; any other value, null included,
        // reads "未审核".
        chunk.push_back(std::move(r));
    }
    m_more = !m_query.eof();
    // Releasing the query once it is done frees the statement while the rows stay.
    if (!m_more)
        m_query = Query(); // the statement is done: nothing stays open
    if (!chunk.empty()) {
        const int first = int(m_rows.size());
        // The new rows follow the existing ones. For example, with 500 rows already and a chunk of
        // 500, rows 500 to 999 are inserted.
        beginInsertRows({}, first, first + int(chunk.size()) - 1);
        for (Row& r : chunk)
            m_rows.push_back(std::move(r));
        endInsertRows();
    }
    // This makes idle filling continue: each chunk read schedules the next until m_more is false.
    scheduleFill();
}

void DocListModel::scheduleFill()
{
    // Nothing is scheduled unless idle fill is on and rows remain.
    if (!m_fillWhenIdle || !m_more)
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(0);
        // The zero-interval single-shot timer fires once the event loop is idle and reads 2000
        // rows, four chunks, per turn, so the interface stays responsive between turns.
        connect(m_timer, &QTimer::timeout, this, [this] { readChunk(kChunk * 4); });
    }
    m_timer->start();
}

void DocListModel::fetchAll()
{
    // Reads in steps of 10000 rows until the statement is exhausted; each step also schedules the
    // idle timer again.
    while (m_more)
        readChunk(kChunk * 20);
}

// Out-of-range rows give pid 0 and an empty type instead of failing.
qint64 DocListModel::pid(int row) const { return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].pid : 0; }

QString DocListModel::djtype(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].djtype : QString();
}

QVariant DocListModel::value(int row, const QString& field) const
{
    // Finds the column by field name, so an unknown field or a bad row gives an invalid QVariant.
    const int c = int(DocListFields().indexOf(field));
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    return m_rows[size_t(row)].values.value(c);
}

// The model is a flat table: any valid parent has no rows or columns.
int DocListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DocListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(DocListFields().size()); }

QVariant DocListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[size_t(index.row())].values.value(index.column());
    // Only the type column is centred; the other columns keep the view's default alignment.
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignCenter);
    return {};
}

QVariant DocListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return DocListTitles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Only the top level can fetch, and only while the statement has unread rows.
bool DocListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void DocListModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        readChunk(kChunk);
}

// ---- voided documents

RowSet VoidedDocuments(const QDate& from, const QDate& to, const QString& type, const QString& ckno)
{
    // The type is selected twice, so that djtype can be replaced by its title while djtypecode
    // keeps the code. Alias d here is the department table, not the lines.
    QString sql = u"select m.pid,m.djtype,m.djtype as djtypecode,m.djdate,m.djno,m.jstype,j.typename,"
                  "m.buyerno,b.buyername,m.sellerno,s.sellername,m.bmno,d.bmname,"
                  "m.ckno1,s1.ckname as ckname1,m.ckno2,s2.ckname as ckname2,"
                  "m.psn1,m.psn2,m.psn3,m.psn4,m.mm from djm11 m left join jstype j on m.jstype=j.jstype"
                  " left join buyer b on m.buyerno=b.buyerno left join seller s on m.sellerno=s.sellerno"
                  " left join depart d on m.bmno=d.bmno left join store s1 on m.ckno1=s1.ckno"
                  " left join store s2 on m.ckno2=s2.ckno where m.djdate between :sdt and :edt"_s;
    Params p{{u"sdt"_s, from}, {u"edt"_s, to}};
    QString code;
    // An unknown type title or "全部" leaves the code empty, and addIf then adds no type condition,
    // so every type is listed.
    for (const auto& [title, c] : VoidedListTypes())
        if (title == type)
            code = c;
    addIf(&sql, &p, code, u" and m.djtype="_s, u"djtype"_s);
    // The warehouse filter applies to ckno1 only, so a transfer is matched by its source
    // warehouse.
    addIf(&sql, &p, ckno, u" and m.ckno1="_s, u"ckno"_s);
    const SqlList scope = SiteScopeCondition(u"m"_s);
    sql += scope.text;
    p.insert(scope.params);
    // the order the archive was written in: by date and id, alike on both engines
    RowSet rows;
    // Unlike DocListModel, every row is loaded at once.
    rows.load(Db::main(), sql + u" order by m.djdate,m.pid"_s, p);
    // Each row's type is replaced by its title, read from the code column.
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setCalculated(r, u"djtype"_s, DocTypeTitle(rows.str(r, u"djtypecode"_s)));
    return rows;
}

const QStringList& VoidedListFields()
{
    // Pairs by position with VoidedListTitles. Here psn2 is 保管 and psn3 is 经办.
    static const QStringList f{"djtype", "djdate", "djno", "typename", "buyername", "sellername", "bmname",
                               "ckname1", "ckname2", "psn1", "psn2", "psn3", "psn4", "mm"};
    return f;
}

const QStringList& VoidedListTitles()
{
    static const QStringList t{"单据类型", "单据日期", "单据编号", "结算方式", "客户名称", "厂商名称", "部门名称",
                               "仓库名称", "调入仓库", "制单", "保管", "经办", "交货/提货", "备注"};
    return t;
}

const QStringList& VoidedLineFields()
{
    // Pairs by position with VoidedLineTitles, twelve entries each.
    static const QStringList f{"spno", "_spname", "_spmodal", "_spdw", "sl", "inprice", "xsprice", "zkd", "tax", "je", "taxje", "zhje"};
    return f;
}

const QStringList& VoidedLineTitles()
{
    static const QStringList t{"商品编码", "商品名称", "商品型号", "商品单位", "数量", "进货单价", "销售单价", "折扣点(%)",
                               "税率(%)", "金额", "税额", "折后金额"};
    return t;
}

RowSet VoidedLines(qint64 pid)
{
    RowSet rows;
    // Every column of the archived lines, in their entry order xh.
    rows.load(Db::main(), u"select * from djd11 where pid=:pid order by xh"_s, {{u"pid"_s, pid}});
    return rows;
}

qint64 FindDocument(const QString& djtype, const QString& djno)
{
    // The pid of the matching live document in djm. No match gives a null result, which converts
    // to 0.
    return Db::main().scalar(u"select pid from djm where djtype=:t and djno=:n"_s, {{u"t"_s, djtype}, {u"n"_s, djno}}).toLongLong();
}

qint64 FindVoidedDocument(const QString& djtype, const QString& djno)
{
    // The same lookup as FindDocument, made in the voided archive djm11.
    return Db::main().scalar(u"select pid from djm11 where djtype=:t and djno=:n"_s, {{u"t"_s, djtype}, {u"n"_s, djno}}).toLongLong();
}

bool DocumentVoided(qint64 pid, bool cash)
{
    // Cash documents are looked up in djmfee11 and goods documents in djm11; any matching row
    // counts as voided.
    return Db::main().scalar(cash ? u"select count(*) from djmfee11 where pid=:p"_s : u"select count(*) from djm11 where pid=:p"_s,
                             {{u"p"_s, pid}}).toLongLong() > 0;
}

QString VoidedDocumentText() { return QStringLiteral("单据已作废"); }

// Costs a query to tell a voided document from one that never existed or was removed.
QString MissingDocumentText(qint64 pid, bool cash)
{
    return DocumentVoided(pid, cash) ? VoidedDocumentText() : QStringLiteral("单据不存在");
}

// Counts only the live table djm, so a voided document gives false.
bool GoodsDocumentExists(qint64 pid)
{
    return Db::main().scalar(u"select count(*) from djm where pid=:p"_s, {{u"p"_s, pid}}).toLongLong() > 0;
}

} // namespace zova
