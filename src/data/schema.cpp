/*
 * Describes the books' tables, indexes, sequences and shipped rows, and turns that description
 * into statements for SQLite or PostgreSQL. CreateSchema runs every statement and inserts the
 * fixed rows in one transaction. CheckSchema compares the stored tables, columns, objects and
 * fixed rows with the description and returns readable differences. UpgradeSchema brings older
 * books forward by appending missing trailing columns, indexes, sequences and the cost-carry
 * objects: the cbqc table and its triggers on djm and djd, which delete stored sums made stale by
 * a change. foreignObjects compares the engine's catalog with the objects these functions make.
 */
#include "data/schema.h"

#include "data/db.h"
#include "data/password.h"

#include <QHash>
#include <QSet>

namespace zova {

namespace {

using C = ColType;

/// The indexes, triggers, views and rules of the books that are not ours, or ours changed: one
/// line each (defined with the stored opening's triggers below).
QStringList foreignObjects(Db& db);

// The column order matters: CheckSchema demands the stored columns in exactly this order, and
// UpgradeSchema adds only a missing tail, so a new column must go at the end. The live table djm
// and its archive djm11 share this list.
QList<ColumnDef> djmColumns()
{
    return {
        {"pid", C::Integer},     {"djtype", C::Text},    {"djno", C::Text},       {"djdate", C::Date},
        {"siteno", C::Text},     {"buyerno", C::Text},   {"sellerno", C::Text},   {"bmno", C::Text},
        {"ckno1", C::Text},      {"ckno2", C::Text},     {"jstype", C::Text},     {"fptype", C::Text},
        {"fpno", C::Text},       {"accno", C::Text},     {"psn1", C::Text},       {"psn2", C::Text},
        {"psn3", C::Text},       {"psn4", C::Text},      {"hjje", C::Real},       {"zkje", C::Real},
        {"ysje", C::Real},       {"skje", C::Real},      {"skje2", C::Real},      {"flje", C::Real},
        {"czje", C::Real},       {"cflje", C::Real},     {"mm", C::Text},         {"verified", C::Integer},
        {"v_psn", C::Text},      {"isbad", C::Flag},     {"prtcs_dj", C::Integer}, {"prtcs_sh", C::Integer},
        {"prtcs_az", C::Integer}, {"sh_buyer", C::Text}, {"sh_tel", C::Text},     {"sh_addr", C::Text},
        {"sh_psn", C::Text},
        // planned delivery and installation times are free text ("下午", "3日前")
        {"sh_shdate", C::Text},  {"sh_azdate", C::Text}, {"sh_mm", C::Text},
        {"js_cpdate", C::Date},  {"js_dzdate", C::Date}, {"js_pjno", C::Text},    {"field1", C::Text},
        // ours, appended (older books get them when opened, UpgradeSchema):
        // on a red copy the pid of the document it reverses, NULL on every other document
        {"hc_pid", C::Integer},
        // 1 while the document's lines are in the stock balances, 0 while not (a receipt waiting
        // for verification, a voided document); NULL where a program that knew no such column
        // wrote the row
        {"kc_posted", C::Integer},
    };
}

// Shared by djd and its archive djd11, with the same rule: new columns only at the end.
QList<ColumnDef> djdColumns()
{
    return {
        {"pid", C::Integer},      {"xh", C::Integer},        {"spno", C::Text},       {"_spname", C::Text},
        {"_spmodal", C::Text},    {"_spdw", C::Text},        {"sl", C::Real},         {"inprice", C::Real},
        {"xsprice", C::Real},     {"zkd", C::Real},          {"tax", C::Real},        {"je", C::Real},
        {"taxje", C::Real},       {"zhje", C::Real},         {"cbje", C::Real},       {"fptype", C::Text},
        {"_fptypename", C::Text}, {"pccode", C::Text},       {"pid2", C::Integer},    {"xh2", C::Integer},
        {"outsl", C::Real},       {"sh_flag", C::Flag},      {"sh_ysflag", C::Flag},  {"sh_shpsn", C::Text},
        {"sh_shdate", C::DateTime}, {"sh_azflag", C::Flag},  {"sh_yzflag", C::Flag},  {"sh_azpsn", C::Text},
        {"sh_azdate", C::DateTime}, {"sh_qsflag", C::Flag},  {"sh_qsdate", C::DateTime}, {"sh_qspsn", C::Text},
    };
}

// Shared by djmfee and djmfee11.
QList<ColumnDef> djmfeeColumns()
{
    return {
        {"pid", C::Integer}, {"djtype", C::Text}, {"djno", C::Text},   {"djdate", C::Date},  {"siteno", C::Text},
        {"feeno", C::Text},  {"accno", C::Text},  {"accno2", C::Text}, {"skje", C::Real},    {"bmno", C::Text},
        {"buyerno", C::Text}, {"psn1", C::Text},  {"psn2", C::Text},   {"mm", C::Text},
    };
}

// This order is the order of the CREATE TABLE statements and of the table differences CheckSchema
// reports.
QList<TableDef> buildTables()
{
    QList<TableDef> t;
    t << TableDef{"djm", djmColumns()};
    t << TableDef{"djd", djdColumns()};
    t << TableDef{"djmfee", djmfeeColumns()};
    // xid is the engine-numbered key, so RowSet leaves it out when it inserts.
    t << TableDef{"skmx", {{"xid", C::Autonumber}, {"pid", C::Integer}, {"djtype", C::Text}, {"skdate", C::Date},
                           {"skje", C::Real}, {"jstype", C::Text}, {"accno", C::Text}}};
    // archives of voided documents repeat their live tables column for column
    t << TableDef{"djm11", djmColumns()};
    t << TableDef{"djd11", djdColumns()};
    t << TableDef{"djmfee11", djmfeeColumns()};
    t << TableDef{"bala", {{"ckno", C::Text}, {"spno", C::Text}, {"qcsl", C::Real}, {"qcje", C::Real},
                           {"grsl", C::Real}, {"fgsl", C::Real}, {"zrsl", C::Real}, {"pdsl", C::Real},
                           {"xssl", C::Real}, {"fxsl", C::Real}, {"lssl", C::Real}, {"zcsl", C::Real},
                           {"pccode", C::Text}, {"pcno", C::Integer}, {"outsl", C::Real}}};
    t << TableDef{"djparams", {{"djtype", C::Text}, {"maxno", C::Integer}}};
    t << TableDef{"cbcalc", {{"pid", C::Autonumber}, {"xyear", C::Integer}, {"xmonth", C::Integer}, {"sdate", C::Date},
                             {"edate", C::Date}, {"cbflag", C::Text}, {"endflag", C::Text}}};
    t << TableDef{"goods", {{"spno", C::Text}, {"hlpcode", C::Text}, {"spname", C::Text}, {"spmodal", C::Text},
                            {"spdw", C::Text}, {"brandno", C::Text}, {"sellerno", C::Text}, {"gys", C::Text},
                            {"jyfs", C::Text}, {"barcode", C::Text}, {"mm", C::Text}, {"inprice", C::Real},
                            {"xsprice", C::Real}, {"lsprice", C::Real}, {"lprice1", C::Real}, {"lprice2", C::Real},
                            {"lprice3", C::Real}, {"cbsl", C::Real}, {"cbje", C::Real}, {"qcsl", C::Real},
                            {"qcje", C::Real}, {"grade", C::Text}}};
    t << TableDef{"buyertype", {{"buyertype", C::Text}, {"typename", C::Text}}};
    t << TableDef{"sellertype", {{"sellertype", C::Text}, {"typename", C::Text}}};
    t << TableDef{"buyer", {{"buyerno", C::Text}, {"buyername", C::Text}, {"buyertype", C::Text}, {"hlpcode", C::Text},
                            {"zkd", C::Real}, {"xyed", C::Real}, {"qcje", C::Real}, {"qcfl", C::Real},
                            {"hjje", C::Real}, {"hjfl", C::Real}, {"tyno", C::Text}, {"addr", C::Text},
                            {"postno", C::Text}, {"phone", C::Text}, {"psn", C::Text}, {"bank", C::Text},
                            {"accno", C::Text}, {"taxno", C::Text}, {"mm", C::Text}}};
    t << TableDef{"seller", {{"sellerno", C::Text}, {"sellername", C::Text}, {"sellertype", C::Text}, {"hlpcode", C::Text},
                             {"zkd", C::Real}, {"qcje", C::Real}, {"qcfl", C::Real}, {"qcbzj", C::Real},
                             {"hjje", C::Real}, {"hjfl", C::Real}, {"addr", C::Text}, {"postno", C::Text},
                             {"phone", C::Text}, {"psn", C::Text}, {"bank", C::Text}, {"accno", C::Text},
                             {"taxno", C::Text}, {"mm", C::Text}}};
    t << TableDef{"brand", {{"brandno", C::Text}, {"brandname", C::Text}}};
    t << TableDef{"store", {{"ckno", C::Text}, {"ckname", C::Text}, {"hlpcode", C::Text}}};
    t << TableDef{"depart", {{"bmno", C::Text}, {"bmname", C::Text}, {"hlpcode", C::Text}}};
    t << TableDef{"person", {{"psno", C::Text}, {"psname", C::Text}, {"bmno", C::Text}, {"addr", C::Text},
                             {"phone", C::Text}, {"mm", C::Text}}};
    t << TableDef{"account", {{"accno", C::Text}, {"accname", C::Text}, {"bankacc", C::Text}, {"qcje", C::Real}}};
    t << TableDef{"fees", {{"feeno", C::Text}, {"feename", C::Text}, {"feetp", C::Text}}};
    t << TableDef{"fptype", {{"fptype", C::Text}, {"typename", C::Text}}};
    t << TableDef{"jstype", {{"jstype", C::Text}, {"typename", C::Text}}};
    t << TableDef{"sites", {{"siteno", C::Text}, {"sitename", C::Text}, {"limited", C::Flag}, {"lindex", C::Integer},
                            {"inprice_hide", C::Flag}}};
    t << TableDef{"sitefs", {{"siteno", C::Text}, {"fsno", C::Text}}};
    t << TableDef{"operator", {{"operno", C::Text}, {"opername", C::Text}, {"operlevel", C::Text}, {"siteno", C::Text},
                               {"pwd", C::Text}, {"buyerno", C::Text}}};
    t << TableDef{"roles", {{"roleid", C::Integer}, {"pid", C::Integer}, {"rolename", C::Text}, {"imgindex", C::Integer},
                            {"frmname", C::Text}, {"showtype", C::Text}, {"shareinfo", C::Text}, {"flag", C::Integer}}};
    t << TableDef{"roles2", {{"roleid", C::Integer}, {"roleid2", C::Integer}, {"rolename2", C::Text}}};
    t << TableDef{"rolelist", {{"opername", C::Text}, {"roleid", C::Integer}}};
    t << TableDef{"rolelist2", {{"opername", C::Text}, {"roleid", C::Integer}, {"roleid2", C::Integer}}};
    t << TableDef{"params", {{"pid", C::Integer}, {"pvalue", C::Text}}};
    t << TableDef{"xlog", {{"xid", C::Autonumber}, {"dt", C::DateTime}, {"opername", C::Text}, {"mm", C::Text}}};
    return t;
}

// columns is a comma-separated list pasted as it stands into CREATE INDEX and into the text that
// foreignObjects expects to find.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
    bool unique;
};

// Lookups the program makes: documents by pid, type and date; lines by (pid, xh) and goods;
// balances by (warehouse, goods) and batch.
const IndexDef kIndexes[] = {
    {"ux_djm_pid", "djm", "pid", true},
    {"ix_djm_type", "djm", "djtype", false},
    {"ix_djm_date", "djm", "djdate", false},
    {"ux_djd_line", "djd", "pid,xh", true},
    {"ix_djd_spno", "djd", "spno", false},
    {"ux_djmfee_pid", "djmfee", "pid", true},
    {"ix_djmfee_type", "djmfee", "djtype", false},
    {"ix_djmfee_date", "djmfee", "djdate", false},
    {"ix_skmx_pid", "skmx", "pid", false},
    {"ux_djm11_pid", "djm11", "pid", true},
    {"ix_djm11_type", "djm11", "djtype", false},
    {"ix_djm11_date", "djm11", "djdate", false},
    {"ix_djd11_line", "djd11", "pid,xh", false},
    {"ix_djd11_spno", "djd11", "spno", false},
    {"ux_djmfee11_pid", "djmfee11", "pid", true},
    {"ux_bala_ck_sp", "bala", "ckno,spno", true},
    {"ix_bala_pc", "bala", "pccode", false},
    {"ix_djd_pc", "djd", "pccode", false},
    {"ix_goods_spno", "goods", "spno", false},
    // a scanned bar code finds its goods item
    {"ix_goods_barcode", "goods", "barcode", false},
    {"ix_xlog_dt", "xlog", "dt", false},
    {"ix_djm_hc", "djm", "hc_pid", false},
    // a customer's or supplier's balance sums his documents of each type
    {"ix_djm_buyer", "djm", "buyerno,djtype", false},
    {"ix_djm_seller", "djm", "sellerno,djtype", false},
    // the reports join each document's customer or supplier for the name
    {"ix_buyer_no", "buyer", "buyerno", false},
    {"ix_seller_no", "seller", "sellerno", false},
};

// PostgreSQL: where the ids of documents come from, so that saves at once never wait for each
// other to number their rows (Db::nextId)
const char* const kSequences[] = {"zova_docpid", "zova_cashpid"};

// Dates and times are stored as TEXT on both engines. The Flag text carries a %1 that callers fill
// with the column name, so isbad becomes "INTEGER DEFAULT 0 CHECK (isbad IN (0,1))". Autonumber
// becomes the table's primary key.
QString sqlType(const Db& db, ColType t)
{
    const bool pg = db.engine() == DbEngine::Postgres;
    switch (t) {
    case C::Text:
    case C::Date:
    case C::DateTime:
        return QStringLiteral("TEXT");
    case C::Integer:
        return QStringLiteral("INTEGER");
    case C::Real:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case C::Flag:
        return QStringLiteral("INTEGER DEFAULT 0 CHECK (%1 IN (0,1))");
    case C::Autonumber:
        return pg ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return QStringLiteral("TEXT");
}

// One navigator entry. showtype and shareinfo go into the roles table as they stand.
struct RoleDef {
    int roleid;
    const char* rolename;
    const char* frmname;
    const char* showtype;
    const char* shareinfo;
};

// The navigator: tab = roleid / 100. Entries with shareinfo are dispatched by the main window.
const RoleDef kRoles[] = {
    {1001, "商品目录", "TfrmGoods", "0", ""},
    {1002, "客户档案", "TfrmBuyer", "0", ""},
    {1003, "厂商档案", "TfrmSeller", "0", ""},
    {1004, "仓库设置", "TfrmStore", "0", ""},
    {1005, "部门设置", "TfrmDepart", "0", ""},
    {1006, "人员设置", "TfrmPerson", "0", ""},
    {1007, "品牌设置", "TfrmBrand", "0", ""},
    {1008, "收支帐户", "TfrmAccount", "0", ""},
    {1009, "结算方式", "TfrmJsType", "0", ""},
    {1010, "发票类型", "TfrmFpType", "0", ""},
    {1011, "其它收入项目", "TfrmFeeType", "1", "其它收入项目"},
    {1012, "费用支出项目", "TfrmFeeType", "1", "费用支出项目"},
    {1013, "站点设置", "TfrmSite", "0", ""},
    {1014, "期初余额", "TfrmQcye", "0", ""},

    {1101, "入库单", "TfrmDjCg", "0", "入库单"},
    {1102, "非购单", "TfrmDjCg", "0", "非购单"},
    {1103, "厂商结算单", "TfrmDjSellerJs", "0", ""},
    {1104, "商品入库汇总表", "TfrmCgSum", "0", ""},
    {1105, "厂商供货汇总表", "TfrmCgSeller", "0", ""},
    {1106, "厂商对账", "TfrmSellerDz", "0", ""},
    {1107, "厂商余额", "TfrmSellerYe", "0", ""},

    {1201, "销售单", "TfrmDjXs", "0", "销售单"},
    {1202, "非销单", "TfrmDjXs", "0", "非销单"},
    {1203, "客户结算单", "TfrmDjBuyerJs", "0", ""},
    {1204, "商品销售汇总表", "TfrmXsDay", "0", ""},
    {1205, "业务员销售汇总表", "TfrmXsPsn", "0", ""},
    {1206, "客户购货汇总表", "TfrmXsBuyer", "0", ""},
    {1207, "客户购货明细表", "TfrmXsBSum", "0", ""},
    {1208, "客户类别汇总表", "TfrmXsWLDay", "0", ""},
    {1209, "客户对账", "TfrmBuyerDz", "0", ""},
    {1210, "客户余额", "TfrmBuyerYe", "0", ""},
    {1211, "客户结算汇总表", "TfrmXsTj", "0", ""},
    {1212, "客户结算明细表", "TfrmXsJsQry", "0", ""},
    {1213, "客户往来汇总表", "TfrmXsHkDay", "0", ""},

    {1301, "零售单", "TfrmDjLs", "0", "零售单"},
    {1302, "零售余款管理", "TfrmYkgl", "0", ""},
    {1303, "零售余款查询", "TfrmYkQry", "0", ""},
    {1304, "零售客户汇总表", "TfrmLsSum", "0", ""},
    {1305, "零售客户对账", "TfrmLsDz", "0", ""},
    {1306, "零售收款明细表", "TfrmSkDay", "0", ""},

    {1401, "调拨单", "TfrmDjDb", "0", "调拨单"},
    {1402, "盘点单", "TfrmDjPd", "0", "盘点单"},
    {1403, "单据列表", "TfrmDjQry", "0", ""},
    {1404, "作废单据查询", "TfrmZfQry", "0", ""},
    {1405, "商品库存分布表", "TfrmKcfb", "0", ""},
    {1406, "品牌库存分布表", "TfrmBrandKcfb", "0", ""},
    {1407, "库存商品明细帐", "TfrmBook", "0", ""},
    {1408, "商品进销存汇总表", "TfrmJxcSl", "0", ""},
    {1409, "商品进销存成本汇总表", "TfrmJxcJe", "0", ""},

    {1501, "其它收入单", "TfrmDjInOut", "0", "其它收入单"},
    {1502, "费用支出单", "TfrmDjInOut", "0", "费用支出单"},
    {1503, "资金转账单", "TfrmDjInOut", "0", "资金转帐单"},
    {1504, "收支作废单据", "TfrmInOutZf", "0", ""},
    {1505, "帐户查询", "TfrmAccQuery", "0", ""},

    {1601, "库存成本调整单", "TfrmDjCb", "0", "库存成本调整单"},
    {1602, "销售成本调整单", "TfrmDjCb", "0", "销售成本调整单"},
    {1603, "成本计算", "TfrmCbCalc", "0", ""},
    {1604, "月末结账", "TfrmEndAcc", "1", "月末结账"},
    {1605, "月末反结账", "TfrmEndAcc", "1", "月末反结账"},
    {1606, "商品成本毛利表", "TfrmCbMlb", "0", ""},
    {1607, "部门成本毛利表", "TfrmBmMlb", "0", ""},
    {1608, "客户成本毛利表", "TfrmBuyerMlb", "0", ""},
    {1609, "业务员成本毛利表", "TfrmPsnMlb", "0", ""},
    {1610, "收支利润汇总表", "TfrmProfit", "0", ""},

    {1701, "仓库送货", "TfrmSh", "0", ""},
    {1702, "售后安装", "TfrmServ", "0", ""},
    {1703, "送单附表", "TfrmSdfbQry", "0", ""},
    {1704, "品牌安装信息", "TfrmInstallQry", "0", ""},
    {1705, "安装卡签收查询", "TfrmShqsQry", "0", ""},

    {1801, "参数设置", "TfrmParams", "1", ""},
    {1802, "操作员设置", "TfrmOperator", "0", ""},
    {1803, "权限设定", "TfrmOperatorRole", "0", ""},
    {1804, "修改密码", "TfrmOperatorPwd", "1", ""},
    {1805, "数据备份", "TfrmBackup", "1", "数据备份"},
    {1806, "数据库备份", "TfrmBackup2", "1", ""},
    {1807, "数据恢复", "TfrmRestore", "1", ""},
    {1808, "数据初始化", "TfrmInit", "1", ""},
    {1809, "操作日志", "TfrmLog", "0", ""},
    {1810, "库存余额维护", "Yewh", "0", "库存余额维护"},
    {1811, "批次余额维护", "YewhPc", "0", "批次余额维护"},
    {1812, "关于", "TfrmAbout", "1", ""},
};

} // namespace

const QList<TableDef>& SchemaTables()
{
    // Built once on first use, so the TableDef pointers that FindTable and shortTables hand out
    // stay valid for the life of the process.
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef* FindTable(const QString& name)
{
    // A linear scan with an exact, case-sensitive name match. An unknown name gives nullptr, and
    // RowSet then asks the engine for the columns instead.
    for (const TableDef& t : SchemaTables())
        if (t.name == name)
            return &t;
    return nullptr;
}

// Tables, then indexes, then, on PostgreSQL only, the document id sequences. None of them uses "if
// not exists", so the list is meant for books without these objects.
QStringList SchemaStatements(const Db& db)
{
    QStringList out;
    for (const TableDef& t : SchemaTables()) {
        QStringList cols;
        for (const ColumnDef& c : t.columns) {
            QString type = sqlType(db, c.type);
            if (c.type == C::Flag)
                type = type.arg(QString::fromLatin1(c.name));
            cols << QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name), type);
        }
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
    }
    for (const IndexDef& ix : kIndexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), QString::fromLatin1(ix.name),
                        QString::fromLatin1(ix.table), QString::fromLatin1(ix.columns));
    if (db.engine() == DbEngine::Postgres)
        for (const char* seq : kSequences)
            out << QStringLiteral("CREATE SEQUENCE %1").arg(QString::fromLatin1(seq));
    return out;
}

QList<FixedRow> FixedRows()
{
    QList<FixedRow> rows;
    const QStringList paramCols{"pid", "pvalue"};
    // Parameter rows are (pid, pvalue) pairs inserted as they stand. CheckSchema later asks only
    // that each pid exists, because the values belong to the installation.
    const QList<QPair<int, QString>> params = {
        {1, "2"},  {2, "4"},  {3, "2"},  {4, "4"},   {5, "3"},  {7, "2"},  {8, "2"},  {9, "3"},
        {10, "0"}, {11, "0"}, {12, "0"}, {13, "6"},  {14, "100"}, {15, "0"}, {18, "晴鹭家电"},
        {20, "0"}, {21, "0"}, {24, "0"}, {28, "1"},  {30, "0"}, {31, "0"}, {32, "0"}, {34, "1"}, {35, "1"},
    };
    for (const auto& p : params)
        rows << FixedRow{"params", paramCols, {p.first, p.second}};

    // One running-number row per document type, each starting at 0.
    for (const char* t : {"101", "102", "201", "202", "301", "302", "401", "402", "501", "502", "601", "701", "702", "703"})
        rows << FixedRow{"djparams", {"djtype", "maxno"}, {QString::fromLatin1(t), 0}};

    const QStringList roleCols{"roleid", "pid", "rolename", "imgindex", "frmname", "showtype", "shareinfo", "flag"};
    int img = 0;
    for (const RoleDef& r : kRoles)
        rows << FixedRow{"roles", roleCols,
                         {r.roleid, r.roleid / 100, QString::fromUtf8(r.rolename), img++, QString::fromLatin1(r.frmname),
                          QString::fromLatin1(r.showtype), QString::fromUtf8(r.shareinfo), 0}};

    const QStringList role2Cols{"roleid", "roleid2", "rolename2"};
    rows << FixedRow{"roles2", role2Cols, {1101, 11, QStringLiteral("审核")}};
    rows << FixedRow{"roles2", role2Cols, {1101, 12, QStringLiteral("弃审")}};

    rows << FixedRow{"sites", {"siteno", "sitename", "limited", "lindex", "inprice_hide"},
                     {QStringLiteral("001"), QStringLiteral("总店"), 0, 1, 0}};
    rows << FixedRow{"operator", {"operno", "opername", "operlevel", "siteno", "pwd", "buyerno"},
                     {QStringLiteral("001"), QStringLiteral("chief"), QStringLiteral("管理员"), QStringLiteral("001"),
                      HashPassword(QString()), QString()}};
    return rows;
}

void CreateSchema(Db& db)
{
    // Tables, indexes, the cost-carry objects and the fixed rows are made in one transaction, so a
    // failure part-way leaves none of them.
    Transaction tx(db);
    for (const QString& s : SchemaStatements(db))
        db.exec(s);
    for (const QString& s : CostCarryStatements(db))
        db.exec(s);
    for (const FixedRow& r : FixedRows()) {
        QStringList marks;
        Params p;
        for (int i = 0; i < r.columns.size(); ++i) {
            marks << QLatin1Char(':') + r.columns[i];
            p.insert(r.columns[i], r.values[i]);
        }
        // Each fixed row becomes one named-parameter insert with a :column mark per column.
        db.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(r.table, r.columns.join(u','), marks.join(u',')), p);
    }
    tx.commit();
}

// Differences come in two passes. Structure comes first: tables, columns, extra tables and other
// objects. If that found anything, the fixed rows are not checked, since their queries could fail
// on a missing table or column.
QStringList CheckSchema(Db& db)
{
    QStringList diffs;
    const QStringList present = db.tables();
    QSet<QString> expected;
    for (const TableDef& t : SchemaTables()) {
        expected.insert(t.name);
        if (!present.contains(t.name)) {
            diffs << QStringLiteral("缺少表 %1").arg(t.name);
            continue;
        }
        QStringList want;
        for (const ColumnDef& c : t.columns)
            want << QString::fromLatin1(c.name);
        const QStringList have = db.columns(t.name);
        // Stored columns that match the start of the list count as "will be added", for example 44
        // stored against 46 expected. Any other difference in names, order or count is reported as
        // a mismatch.
        if (have.size() < want.size() && want.mid(0, have.size()) == have)
            diffs << QStringLiteral("表 %1 缺少列 %2（打开账套时会自动补上）").arg(t.name, want.mid(have.size()).join(u','));
        else if (have != want)
            diffs << QStringLiteral("表 %1 的列不符：应为 %2，实为 %3").arg(t.name, want.join(u','), have.join(u','));
    }
    for (const QString& t : present)
        if (!expected.contains(t) && !IsCostCarryTable(t))
            diffs << QStringLiteral("多余的表 %1").arg(t);
    // an object of someone else's acts behind every save (a trigger that empties the balances)
    diffs << foreignObjects(db);
    if (!diffs.isEmpty())
        return diffs;

    // Fixed rows: the navigator and sub-rights must be exactly as shipped; parameters and running
    // numbers must exist (their values belong to the installation).
    for (const FixedRow& r : FixedRows()) {
        if (r.table == QLatin1String("sites") || r.table == QLatin1String("operator"))
            continue; // the installation may rename its head site and operators
        Params p;
        QString where;
        QStringList keyCols;
        // params rows are matched by pid and djparams rows by djtype, so their values may differ.
        // Every other fixed row (roles, roles2) must match in every column.
        if (r.table == QLatin1String("params"))
            keyCols = {"pid"};
        else if (r.table == QLatin1String("djparams"))
            keyCols = {"djtype"};
        else
            keyCols = r.columns;
        for (const QString& c : keyCols) {
            where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + c + QStringLiteral("=:") + c;
            p.insert(c, r.values[r.columns.indexOf(c)]);
        }
        const qint64 n = db.scalar(QStringLiteral("select count(*) from %1 where %2").arg(r.table, where), p).toLongLong();
        // No match reports the row as missing; two or more matches report it as duplicated.
        if (n != 1) {
            QStringList shown;
            for (const QVariant& v : r.values)
                shown << v.toString();
            diffs << QStringLiteral("固定行%1：%2 (%3)").arg(n == 0 ? QStringLiteral("缺失") : QStringLiteral("重复"), r.table, shown.join(u','));
        }
    }
    // Extra navigator rows would pass the per-row check, so the total must also equal the number
    // shipped.
    const qint64 roles = db.scalar(QStringLiteral("select count(*) from roles")).toLongLong();
    int shipped = 0;
    for (const FixedRow& r : FixedRows())
        shipped += r.table == QLatin1String("roles");
    if (roles != shipped)
        diffs << QStringLiteral("表 roles 应有 %1 行，实有 %2 行").arg(shipped).arg(roles);
    return diffs;
}

namespace {

/// How a column appended in a later version is filled in books that did not have it (a column
/// not listed stays NULL).
struct ColumnFill {
    const char* table;
    const char* column;
    const char* sql;
};

// A fill runs only in the same transaction, right after its column is added, so rows written after
// the upgrade are never touched by it. Both statements touch only rows where kc_posted is still
// NULL.
const ColumnFill kFills[] = {
    // what the program did until the column came: a receipt under verification reached the
    // stock only when verified, every other document when saved; voided ones are out
    {"djm", "kc_posted",
     "update djm set kc_posted=case when djtype in ('101','102') and coalesce(verified,0)<>2 "
     "and coalesce((select trim(pvalue) from params where pid=32),'')='1' then 0 else 1 end where kc_posted is null"},
    {"djm11", "kc_posted", "update djm11 set kc_posted=0 where kc_posted is null"},
};

} // namespace

namespace {

/// The tables whose stored columns are a beginning of their expected ones: how many they have.
QList<QPair<const TableDef*, int>> shortTables(Db& db)
{
    // Pairs each short table's definition with how many of its columns are stored. That count is
    // where UpgradeSchema starts adding.
    QList<QPair<const TableDef*, int>> out;
    const QStringList present = db.tables();
    for (const TableDef& t : SchemaTables()) {
        if (!present.contains(t.name))
            continue;
        const QStringList have = db.columns(t.name);
        QStringList want;
        for (const ColumnDef& c : t.columns)
            want << QString::fromLatin1(c.name);
        // only columns appended at the end are added, so that an archive table keeps mirroring
        // its live table; any other difference is for "check" to report
        if (have.size() < want.size() && want.mid(0, have.size()) == have)
            out << qMakePair(&t, int(have.size()));
    }
    return out;
}

/// Indexes of the list that the books do not have yet (books made by an earlier version).
QStringList missingIndexes(Db& db)
{
    QStringList have;
    // Names are lower-cased before comparing. On PostgreSQL only the current schema's indexes
    // count, so an index of the same name in another schema does not hide a missing one.
    Query q = db.engine() == DbEngine::Sqlite
        ? db.query(QStringLiteral("select name from sqlite_master where type='index'"))
        : db.query(QStringLiteral("select indexname from pg_indexes where schemaname=current_schema()"));
    for (; !q.eof(); q.next())
        have << q.str(0).toLower();
    QStringList out;
    for (const IndexDef& ix : kIndexes)
        if (!have.contains(QString::fromLatin1(ix.name)))
            out << QString::fromLatin1(ix.name);
    return out;
}

QStringList missingSequences(Db& db)
{
    QStringList out;
    if (db.engine() == DbEngine::Postgres)
        for (const char* seq : kSequences)
            if (db.scalar(QStringLiteral("select to_regclass(:s)::text"), {{QStringLiteral("s"), QString::fromLatin1(seq)}}).isNull())
                out << QString::fromLatin1(seq);
    return out;
}

} // namespace

QStringList UpgradeSchema(Db& db)
{
    QStringList done;
    // The first checks run outside any transaction, so books already up to date are left without
    // taking the write lock, and an empty list is returned.
    if (shortTables(db).isEmpty() && missingIndexes(db).isEmpty() && missingSequences(db).isEmpty() && CostCarryPresent(db))
        return done;
    Transaction tx(db);
    // again under the write lock: another program may have just done it
    for (const auto& [t, have] : shortTables(db)) {
        for (int i = have; i < t->columns.size(); ++i) {
            const ColumnDef& c = t->columns[i];
            // An autonumber column cannot be appended this way, so adding stops at the first one.
            // That column and any after it are left for CheckSchema to report.
            if (c.type == C::Autonumber)
                break;
            QString type = sqlType(db, c.type);
            if (c.type == C::Flag)
                type = type.arg(QString::fromLatin1(c.name));
            // PostgreSQL gets "if not exists" in case another program added the column meanwhile;
            // SQLite's ADD COLUMN has no such clause.
            db.exec(QStringLiteral("alter table %1 add column %2%3 %4")
                        .arg(t->name, db.engine() == DbEngine::Postgres ? QStringLiteral("if not exists ") : QString(),
                             QString::fromLatin1(c.name), type));
            // The fill runs right after its own column is added, while every existing row still
            // holds NULL in it.
            for (const ColumnFill& f : kFills)
                if (t->name == QLatin1String(f.table) && qstrcmp(c.name, f.column) == 0)
                    db.exec(QString::fromLatin1(f.sql));
            done << QStringLiteral("表 %1 增加列 %2").arg(t->name, QString::fromLatin1(c.name));
        }
    }
    const QStringList missing = missingIndexes(db);
    for (const IndexDef& ix : kIndexes) {
        if (!missing.contains(QString::fromLatin1(ix.name)))
            continue;
        // "if not exists" keeps this from failing when another program made the index after the
        // list was read.
        db.exec(QStringLiteral("create %1index if not exists %2 on %3 (%4)")
                    .arg(ix.unique ? QStringLiteral("unique ") : QString(), QString::fromLatin1(ix.name),
                         QString::fromLatin1(ix.table), QString::fromLatin1(ix.columns)));
        done << QStringLiteral("表 %1 增加索引 %2").arg(QString::fromLatin1(ix.table), QString::fromLatin1(ix.name));
    }
    for (const QString& seq : missingSequences(db)) {
        db.exec(QStringLiteral("create sequence if not exists %1").arg(seq));
        done << QStringLiteral("增加序列 %1").arg(seq);
    }
    if (!CostCarryPresent(db)) {
        // Every cost-carry statement can be run again. The table and index use "if not exists",
        // SQLite triggers likewise, and PostgreSQL triggers are dropped and recreated.
        for (const QString& s : CostCarryStatements(db))
            db.exec(s);
        done << QStringLiteral("增加表 cbqc（成本期初）");
    }
    tx.commit();
    // One readable line per change made, in the order they were made.
    return done;
}

} // namespace zova

namespace zova {

namespace {

// The stored opening of the cost calculation, and the triggers that keep it honest: a change of
// a document or line dated before a stored date removes the sums of that date and every later
// one, whoever makes the change (this program, an import, plain SQL of another program).
const char* const kCarryTable = "cbqc";
// The prefix is eight characters long, which is why CostCarryPresent compares substr(name,1,8)
// against it.
const char* const kCarryTriggerPrefix = "tr_cbqc_";

// Six row triggers, for insert, update and delete on djm and on djd. Each deletes every cbqc row
// dated after the date the change touches, while rows at that date itself stay. An update covers
// both the old and the new date, so moving a document from date D1 to D2 clears everything after
// the earlier of the two.
QStringList sqliteCarryTriggers()
{
    // what removes the sums made stale by a date: every stored date after it
    const auto stale = [](const QString& date) {
        return QStringLiteral("exists(select 1 from cbqc where sdate>%1)").arg(date);
    };
    const auto drop = [](const QString& date) { return QStringLiteral("delete from cbqc where sdate>%1;").arg(date); };
    // A line finds its date through its document's pid. When no djm row has that pid, the subquery
    // is NULL and the comparison removes nothing.
    const QString oldLine = QStringLiteral("(select djdate from djm where pid=old.pid)");
    const QString newLine = QStringLiteral("(select djdate from djm where pid=new.pid)");
    struct T {
        const char* name;
        const char* event;
        QString when;
        QString body;
    };
    // Updates of djd fire only for changes to pid, spno, sl, zhje, je or cbje; edits to other line
    // columns leave cbqc alone.
    const QList<T> triggers{
        {"djm_i", "insert on djm", stale(QStringLiteral("new.djdate")), drop(QStringLiteral("new.djdate"))},
        {"djm_u", "update of pid,djtype,djdate on djm",
         stale(QStringLiteral("old.djdate")) + QStringLiteral(" or ") + stale(QStringLiteral("new.djdate")),
         drop(QStringLiteral("old.djdate")) + drop(QStringLiteral("new.djdate"))},
        {"djm_d", "delete on djm", stale(QStringLiteral("old.djdate")), drop(QStringLiteral("old.djdate"))},
        {"djd_i", "insert on djd", stale(newLine), drop(newLine)},
        {"djd_u", "update of pid,spno,sl,zhje,je,cbje on djd", stale(oldLine) + QStringLiteral(" or ") + stale(newLine),
         drop(oldLine) + drop(newLine)},
        {"djd_d", "delete on djd", stale(oldLine), drop(oldLine)},
    };
    QStringList out;
    for (const T& t : triggers)
        // an empty table is asked first: the cost calculation empties it before it writes its lines
        out << QStringLiteral("create trigger if not exists %1%2 after %3 for each row when exists(select 1 from cbqc) and (%4) begin %5 end")
                   .arg(QLatin1String(kCarryTriggerPrefix), QLatin1String(t.name), QLatin1String(t.event), t.when, t.body);
    return out;
}

// One plpgsql function serves both tables. For anything but an insert it clears the rows after the
// old date, and for anything but a delete the rows after the new date. TRUNCATE of djm or djd
// empties cbqc. Each trigger is dropped before it is created, so the list can run again on books
// that already have them.
QStringList postgresCarryTriggers()
{
    return {
        QStringLiteral(
            "create or replace function cbqc_stale() returns trigger language plpgsql as $body$\n"
            "declare d text;\n"
            "begin\n"
            "  if tg_op = 'TRUNCATE' then delete from cbqc; return null; end if;\n"
            "  if not exists (select 1 from cbqc) then return null; end if;\n"
            "  if tg_op <> 'INSERT' then\n"
            "    if tg_table_name = 'djm' then d := old.djdate; else select djdate into d from djm where pid = old.pid; end if;\n"
            "    delete from cbqc where sdate > d;\n"
            "  end if;\n"
            "  if tg_op <> 'DELETE' then\n"
            "    if tg_table_name = 'djm' then d := new.djdate; else select djdate into d from djm where pid = new.pid; end if;\n"
            "    delete from cbqc where sdate > d;\n"
            "  end if;\n"
            "  return null;\n"
            "end $body$"),
        QStringLiteral("drop trigger if exists tr_cbqc_djm on djm"),
        QStringLiteral("create trigger tr_cbqc_djm after insert or delete or update of pid,djtype,djdate on djm "
                       "for each row execute function cbqc_stale()"),
        QStringLiteral("drop trigger if exists tr_cbqc_djd on djd"),
        QStringLiteral("create trigger tr_cbqc_djd after insert or delete or update of pid,spno,sl,zhje,je,cbje on djd "
                       "for each row execute function cbqc_stale()"),
        QStringLiteral("drop trigger if exists tr_cbqc_djm_t on djm"),
        QStringLiteral("create trigger tr_cbqc_djm_t after truncate on djm for each statement execute function cbqc_stale()"),
        QStringLiteral("drop trigger if exists tr_cbqc_djd_t on djd"),
        QStringLiteral("create trigger tr_cbqc_djd_t after truncate on djd for each statement execute function cbqc_stale()"),
    };
}

// These are the trigger counts the statements create: on PostgreSQL a row trigger and a truncate
// trigger on each of the two tables, and on SQLite six row triggers.
int carryTriggerCount(const Db& db) { return db.engine() == DbEngine::Postgres ? 4 : 6; }

} // namespace

QStringList CostCarryStatements(const Db& db)
{
    // cbqc's number columns use the same engine type as other Real columns.
    const QString real = sqlType(db, C::Real);
    QStringList out{
        QStringLiteral("create table if not exists cbqc (sdate TEXT, djtype TEXT, spno TEXT, sl %1, zhje %1, je %1, cbje %1)").arg(real),
        QStringLiteral("create index if not exists ix_cbqc_date on cbqc (sdate)"),
    };
    out << (db.engine() == DbEngine::Postgres ? postgresCarryTriggers() : sqliteCarryTriggers());
    return out;
}

bool CostCarryPresent(Db& db)
{
    // No cbqc table means the carry is absent, whatever triggers exist.
    if (!db.tables().contains(QLatin1String(kCarryTable)))
        return false;
    const QString sql = db.engine() == DbEngine::Postgres
        ? QStringLiteral("select count(*) from pg_trigger t join pg_class c on c.oid=t.tgrelid "
                         "where c.relname in ('djm','djd') and pg_table_is_visible(c.oid) and substr(t.tgname,1,8)=:p")
        : QStringLiteral("select count(*) from sqlite_master where type='trigger' and substr(name,1,8)=:p");
    // The count must equal the expected number exactly. A missing or extra prefixed trigger gives
    // false, and UpgradeSchema then runs the statements again. On PostgreSQL only tables visible
    // on the search path count.
    return db.scalar(sql, {{QStringLiteral("p"), QLatin1String(kCarryTriggerPrefix)}}).toInt() == carryTriggerCount(db);
}

bool IsCostCarryTable(const QString& table) { return table == QLatin1String(kCarryTable); }

namespace {

/// A statement's text as compared: lower case, without white space and "if not exists" (the
/// engine keeps its own spelling of a statement that made an object).
QString comparable(const QString& sql)
{
    // For example, "CREATE INDEX ix ON t (a, b)" becomes "createindexixont(a,b)", so spacing and
    // case differences between what was written and what the engine returns do not count.
    QString out;
    out.reserve(sql.size());
    for (const QChar c : sql)
        if (!c.isSpace())
            out += c.toLower();
    out.replace(QLatin1String("ifnotexists"), QString());
    return out;
}

/// The objects of the books each engine lists: kind, name, table and text as compared.
struct SchemaObject {
    QString kind;
    QString name;
    QString table;
    QString text;
};

// PostgreSQL's pg_indexes gives back "CREATE [UNIQUE] INDEX name ON schema.table USING btree
// (cols)", so that form is built here. Once compared, "pid,xh" and the engine's "pid, xh" match.
QString indexStatement(const Db& db, const QString& name, const QString& table, const QString& columns, bool unique,
                       const QString& schema)
{
    // SQLite keeps the statement as written; PostgreSQL writes its own (schema, method)
    if (db.engine() == DbEngine::Postgres)
        return comparable(QStringLiteral("create %1index %2 on %3.%4 using btree (%5)")
                              .arg(unique ? QStringLiteral("unique ") : QString(), name, schema, table, columns));
    return comparable(QStringLiteral("create %1index %2 on %3 (%4)").arg(unique ? QStringLiteral("unique ") : QString(), name, table, columns));
}

/// Ours, as the books hold them when made by CreateSchema or brought up to date by UpgradeSchema.
QHash<QString, SchemaObject> ourObjects(const Db& db, const QString& schema)
{
    QHash<QString, SchemaObject> ours;
    // Keys are "kind/name", the same key foreignObjects builds for each object the engine lists.
    const auto add = [&](const SchemaObject& o) { ours.insert(o.kind + u'/' + o.name, o); };
    for (const IndexDef& ix : kIndexes)
        add({QStringLiteral("index"), QString::fromLatin1(ix.name), QString::fromLatin1(ix.table),
             indexStatement(db, QString::fromLatin1(ix.name), QString::fromLatin1(ix.table), QString::fromLatin1(ix.columns), ix.unique, schema)});
    add({QStringLiteral("index"), QStringLiteral("ix_cbqc_date"), QLatin1String(kCarryTable),
         indexStatement(db, QStringLiteral("ix_cbqc_date"), QLatin1String(kCarryTable), QStringLiteral("sdate"), false, schema)});
    if (db.engine() == DbEngine::Sqlite) {
        // create trigger if not exists NAME after EVENT on TABLE for each row …
        for (const QString& t : sqliteCarryTriggers())
            add({QStringLiteral("trigger"), t.section(u' ', 5, 5), t.section(QStringLiteral(" on "), 1).section(u' ', 0, 0), comparable(t)});
        return ours;
    }
    // PostgreSQL: the primary keys of the autonumber columns, the triggers by the function they
    // run, and that function by its body
    for (const TableDef& t : SchemaTables())
        for (const ColumnDef& c : t.columns)
            if (c.type == C::Autonumber)
                add({QStringLiteral("index"), t.name + QStringLiteral("_pkey"), t.name,
                     indexStatement(db, t.name + QStringLiteral("_pkey"), t.name, QString::fromLatin1(c.name), true, schema)});
    const QStringList statements = postgresCarryTriggers();
    for (const QString& t : statements)
        if (t.startsWith(QLatin1String("create trigger")))
            add({QStringLiteral("trigger"), t.section(u' ', 2, 2), t.section(QStringLiteral(" on "), 1).section(u' ', 0, 0),
                 QStringLiteral("cbqc_stale")});
    const QString function = statements.first();
    // 6 is the length of "$body$". Only the text between the first and the last marker is kept,
    // since that is what pg_proc.prosrc holds.
    const qsizetype from = function.indexOf(QLatin1String("$body$")) + 6;
    add({QStringLiteral("function"), QStringLiteral("cbqc_stale"), QString(),
         comparable(function.mid(from, function.lastIndexOf(QLatin1String("$body$")) - from))});
    return ours;
}

QList<SchemaObject> presentObjects(Db& db, const QString& schema)
{
    QList<SchemaObject> out;
    if (db.engine() == DbEngine::Sqlite) {
        for (Query q = db.query(QStringLiteral("select type,name,tbl_name,sql from sqlite_master where type in ('index','trigger','view')"));
             !q.eof(); q.next())
            out << SchemaObject{q.str(0), q.str(1), q.str(0) == QLatin1String("view") ? QString() : q.str(2), comparable(q.str(3))};
        return out;
    }
    const Params p{{QStringLiteral("s"), schema}};
    for (Query q = db.query(QStringLiteral("select indexname,tablename,indexdef from pg_indexes where schemaname=:s"), p); !q.eof(); q.next())
        out << SchemaObject{QStringLiteral("index"), q.str(0), q.str(1), comparable(q.str(2))};
    // tgisinternal excludes the triggers the engine makes itself for constraints.
    for (Query q = db.query(QStringLiteral("select t.tgname,c.relname,f.proname from pg_trigger t join pg_class c on c.oid=t.tgrelid "
                                           "join pg_namespace n on n.oid=c.relnamespace join pg_proc f on f.oid=t.tgfoid "
                                           "where not t.tgisinternal and n.nspname=:s"),
                            p);
         !q.eof(); q.next())
        out << SchemaObject{QStringLiteral("trigger"), q.str(0), q.str(1), q.str(2)};
    for (Query q = db.query(QStringLiteral("select viewname,'' from pg_views where schemaname=:s union all "
                                           "select matviewname,'' from pg_matviews where schemaname=:s"),
                            p);
         !q.eof(); q.next())
        out << SchemaObject{QStringLiteral("view"), q.str(0), QString(), QString()};
    for (Query q = db.query(QStringLiteral("select rulename,tablename from pg_rules where schemaname=:s"), p); !q.eof(); q.next())
        out << SchemaObject{QStringLiteral("rule"), q.str(0), q.str(1), QString()};
    // Every function in the schema is listed, so any function besides cbqc_stale is reported as
    // extra.
    for (Query q = db.query(QStringLiteral("select f.proname,f.prosrc from pg_proc f join pg_namespace n on n.oid=f.pronamespace where n.nspname=:s"), p);
         !q.eof(); q.next())
        out << SchemaObject{QStringLiteral("function"), q.str(0), QString(), comparable(q.str(1))};
    return out;
}

QStringList foreignObjects(Db& db)
{
    // SQLite has no schema, and the empty text is passed through unused.
    const QString schema = db.engine() == DbEngine::Postgres ? db.scalar(QStringLiteral("select current_schema()")).toString() : QString();
    const QHash<QString, SchemaObject> ours = ourObjects(db, schema);
    const QHash<QString, QString> kindText{{QStringLiteral("index"), QStringLiteral("索引")},
                                           {QStringLiteral("trigger"), QStringLiteral("触发器")},
                                           {QStringLiteral("view"), QStringLiteral("视图")},
                                           {QStringLiteral("rule"), QStringLiteral("规则")},
                                           {QStringLiteral("function"), QStringLiteral("函数")}};
    QStringList diffs;
    // Only objects present in the books are looked at. An object of ours that is missing is not
    // reported here.
    for (const SchemaObject& o : presentObjects(db, schema)) {
        // A kind without a Chinese name shows as its raw catalog name.
        const QString kind = kindText.value(o.kind, o.kind);
        const QString where = o.table.isEmpty() ? QString() : QStringLiteral("（表 %1）").arg(o.table);
        const auto it = ours.constFind(o.kind + u'/' + o.name);
        if (it == ours.cend())
            diffs << QStringLiteral("多余的%1 %2%3").arg(kind, o.name, where);
        else if (it->table != o.table || it->text != o.text)
            diffs << QStringLiteral("%1 %2 与本系统的不符%3").arg(kind, o.name, where);
    }
    return diffs;
}

} // namespace

void HoldDocuments(Db& db)
{
    // SQLite lets one writer in at a time anyway; PostgreSQL would let another program add or
    // change a line after this transaction read them (a line before a stored opening its trigger
    // could not see in what this transaction stores, a movement the balances written from the
    // lines read would undo)
    db.holdTables(QStringLiteral("djm, djd"), Db::TableHold::Shared);
}

} // namespace zova
