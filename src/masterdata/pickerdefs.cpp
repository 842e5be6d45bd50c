/*
 * Describes the lookup lists and picker windows of the master data as two static tables.
 * ConditionSources maps a short list name to its table, its code and name columns, and its
 * optional help or kind column. build turns these sources into each picker's list statement, so
 * the picker table depends on the source names matching. Both tables are built once and searched
 * in order by name.
 */
#include "masterdata/pickerdefs.h"

#include "data/db.h"

using namespace Qt::StringLiterals;

namespace zova {

const QList<ConditionSource>& ConditionSources()
{
    // Built on the first call and kept for the program's life. Fields not named keep the struct's
    // defaults. Only buyer and seller set helpPrefix and a dupPicker, and only fee names a
    // kindColumn.
    static const QList<ConditionSource> sources{
        {.name = u"bm"_s, .picker = u"TfrmSelBm"_s, .table = u"depart"_s, .codeColumn = u"bmno"_s, .nameColumn = u"bmname"_s,
         .helpColumn = u"hlpcode"_s},
        {.name = u"ck"_s, .picker = u"TfrmSelCk"_s, .table = u"store"_s, .codeColumn = u"ckno"_s, .nameColumn = u"ckname"_s,
         .helpColumn = u"hlpcode"_s},
        {.name = u"acc"_s, .picker = u"TfrmSelAcc"_s, .table = u"account"_s, .codeColumn = u"accno"_s, .nameColumn = u"accname"_s},
        {.name = u"fee"_s, .picker = u"TfrmSelFee"_s, .table = u"fees"_s, .codeColumn = u"feeno"_s, .nameColumn = u"feename"_s,
         .kindColumn = u"feetp"_s},
        {.name = u"fptype"_s, .picker = u"TfrmSelFpType"_s, .table = u"fptype"_s, .codeColumn = u"fptype"_s, .nameColumn = u"typename"_s},
        {.name = u"jstype"_s, .picker = u"TfrmSelJsType"_s, .table = u"jstype"_s, .codeColumn = u"jstype"_s, .nameColumn = u"typename"_s},
        {.name = u"brand"_s, .picker = u"TfrmSelBrand"_s, .table = u"brand"_s, .codeColumn = u"brandno"_s, .nameColumn = u"brandname"_s},
        {.name = u"buyer"_s, .picker = u"TfrmSelBuyer"_s, .table = u"buyer"_s, .codeColumn = u"buyerno"_s, .nameColumn = u"buyername"_s,
         .helpColumn = u"hlpcode"_s, .helpPrefix = true, .dupPicker = u"TfrmSelBuyer2"_s},
        {.name = u"seller"_s, .picker = u"TfrmSelSeller"_s, .table = u"seller"_s, .codeColumn = u"sellerno"_s, .nameColumn = u"sellername"_s,
         .helpColumn = u"hlpcode"_s, .helpPrefix = true, .dupPicker = u"TfrmSelSeller2"_s},
        {.name = u"psn"_s, .picker = u"TfrmSelPsn"_s, .table = u"person"_s, .codeColumn = u"psno"_s, .nameColumn = u"psname"_s},
        {.name = u"spno"_s, .picker = u"TfrmSelGood"_s, .table = u"goods"_s, .codeColumn = u"spno"_s, .nameColumn = u"spname"_s},
    };
    return sources;
}

// The pointer refers into the static list and stays valid. An unknown name gives nullptr.
const ConditionSource* ConditionSourceOf(const QString& name)
{
    for (const ConditionSource& s : ConditionSources())
        if (s.name == name)
            return &s;
    return nullptr;
}

Result<QString> ConditionCodeName(const QString& name, const QString& code)
{
    const ConditionSource* s = ConditionSourceOf(name);
    // An unknown list name or an empty code skips the query and leads to the same "编号不存在" refusal
    // as a code with no row.
    const QVariantList row = s && !code.isEmpty()
                                 ? Db::main().firstRow(u"select %1 from %2 where %3=:c"_s.arg(s->nameColumn, s->table, s->codeColumn),
                                                       {{u"c"_s, code}})
                                 : QVariantList();
    if (row.isEmpty())
        return Refuse(u"编号不存在"_s);
    // The first column of the first row is the name column the statement selected.
    return row.first().toString();
}

namespace {

/// The statement of a flat picker: codes and names of its list in code order.
QString listSql(const char* name, const char* where = "")
{
    // where is appended directly after the table name, so it must begin with a space. For example,
    // listSql("bm") gives "select bmno as code,bmname as name from depart order by bmno".
    const ConditionSource* s = ConditionSourceOf(QString::fromLatin1(name));
    return QStringLiteral("select %1 as code,%2 as name from %3%4 order by %1")
        .arg(s->codeColumn, s->nameColumn, s->table, QString::fromLatin1(where));
}

/// The statement of a grouped picker: the members of list name under their categories (table,
/// code and name columns of the categories; the member's column that names its category).
QString groupedSql(const char* name, const char* categories, const char* code, const char* catName, const char* memberColumn)
{
    // For example, ("psn", "depart", "bmno", "bmname", "bmno") gives "select a.bmno as
    // gcode,a.bmname as gname,b.psno as code,b.psname as name from depart a left join person b on
    // a.bmno=b.bmno order by a.bmno,b.psno". Because of the left join, a category with no members
    // still appears, as one row with null code and name.
    const ConditionSource* s = ConditionSourceOf(QString::fromLatin1(name));
    return QStringLiteral("select a.%1 as gcode,a.%2 as gname,b.%3 as code,b.%4 as name from %5 a left join %6 b on a.%1=b.%7 "
                          "order by a.%1,b.%3")
        .arg(QString::fromLatin1(code), QString::fromLatin1(catName), s->codeColumn, s->nameColumn, QString::fromLatin1(categories),
             s->table, QString::fromLatin1(memberColumn));
}

QList<PickerDef> build()
{
    // Only the fee picker has a :kind parameter in its statement and sets needsKind. Only the
    // warehouse and person pickers allow multiple selection.
    return {
        {.className = u"TfrmSelBm"_s, .caption = u"请选择部门"_s, .groupCaption = u"部门列表"_s, .sql = listSql("bm")},
        {.className = u"TfrmSelCk"_s, .caption = u"请选择仓库"_s, .groupCaption = u"部门仓库"_s, .sql = listSql("ck"),
         .multiSelectAllowed = true},
        {.className = u"TfrmSelAcc"_s, .caption = u"请选择帐户"_s, .groupCaption = u"帐户列表"_s, .sql = listSql("acc")},
        {.className = u"TfrmSelFee"_s, .caption = u"请选择项目"_s, .groupCaption = u"项目列表"_s, .sql = listSql("fee", " where feetp=:kind"),
         .needsKind = true},
        {.className = u"TfrmSelFpType"_s, .caption = u"请选择发票类型"_s, .groupCaption = u"发票类型列表"_s, .sql = listSql("fptype")},
        {.className = u"TfrmSelJsType"_s, .caption = u"请选择结算方式"_s, .groupCaption = u"结算方式列表"_s, .sql = listSql("jstype")},
        {.className = u"TfrmSelBrand"_s, .caption = u"请选择品牌"_s, .groupCaption = u"品牌列表"_s, .sql = listSql("brand")},
        {.className = u"TfrmSelBuyer"_s, .caption = u"请选择客户"_s, .groupCaption = u"客户列表"_s,
         .sql = groupedSql("buyer", "buyertype", "buyertype", "typename", "buyertype"), .grouped = true},
        {.className = u"TfrmSelSeller"_s, .caption = u"请选择厂商"_s, .groupCaption = u"厂商列表"_s,
         .sql = groupedSql("seller", "sellertype", "sellertype", "typename", "sellertype"), .grouped = true},
        {.className = u"TfrmSelPsn"_s, .caption = u"请选择人员"_s, .groupCaption = u"人员列表"_s,
         .sql = groupedSql("psn", "depart", "bmno", "bmname", "bmno"), .grouped = true, .multiSelectAllowed = true},
    };
}

} // namespace

const QList<PickerDef>& MasterDataPickers()
{
    // Built on the first call. build looks up ConditionSources, which has its own static list.
    static const QList<PickerDef> defs = build();
    return defs;
}

const PickerDef* FindPicker(const QString& className)
{
    // Searches in order by class name and gives nullptr for a class that is not listed.
    for (const PickerDef& d : MasterDataPickers())
        if (d.className == className)
            return &d;
    return nullptr;
}

} // namespace zova
