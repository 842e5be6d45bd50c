#include "masterdata/pickerdefs.h"

using namespace Qt::StringLiterals;

namespace zova {

namespace {

/// The statement of a picker of one table: codes and names in code order.
QString listSql(const char* table, const char* code, const char* name, const char* where = "")
{
    return QStringLiteral("select %1 as code,%2 as name from %3%4 order by %1")
        .arg(QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(table), QString::fromLatin1(where));
}

QList<PickerDef> build()
{
    return {
        {.className = u"TfrmSelBm"_s, .caption = u"请选择部门"_s, .groupCaption = u"部门列表"_s,
         .sql = listSql("depart", "bmno", "bmname")},
        {.className = u"TfrmSelCk"_s, .caption = u"请选择仓库"_s, .groupCaption = u"部门仓库"_s,
         .sql = listSql("store", "ckno", "ckname"), .multiSelectAllowed = true},
        {.className = u"TfrmSelAcc"_s, .caption = u"请选择帐户"_s, .groupCaption = u"帐户列表"_s,
         .sql = listSql("account", "accno", "accname")},
        {.className = u"TfrmSelFee"_s, .caption = u"请选择项目"_s, .groupCaption = u"项目列表"_s,
         .sql = listSql("fees", "feeno", "feename", " where feetp=:kind"), .needsKind = true},
        {.className = u"TfrmSelFpType"_s, .caption = u"请选择发票类型"_s, .groupCaption = u"发票类型列表"_s,
         .sql = listSql("fptype", "fptype", "typename")},
        {.className = u"TfrmSelJsType"_s, .caption = u"请选择结算方式"_s, .groupCaption = u"结算方式列表"_s,
         .sql = listSql("jstype", "jstype", "typename")},
        {.className = u"TfrmSelBrand"_s, .caption = u"请选择品牌"_s, .groupCaption = u"品牌列表"_s,
         .sql = listSql("brand", "brandno", "brandname")},
        {.className = u"TfrmSelBuyer"_s, .caption = u"请选择客户"_s, .groupCaption = u"客户列表"_s,
         .sql = u"select a.buyertype as gcode,a.typename as gname,b.buyerno as code,b.buyername as name"
                " from buyertype a left join buyer b on a.buyertype=b.buyertype order by a.buyertype,b.buyerno"_s,
         .grouped = true},
        {.className = u"TfrmSelSeller"_s, .caption = u"请选择厂商"_s, .groupCaption = u"厂商列表"_s,
         .sql = u"select a.sellertype as gcode,a.typename as gname,b.sellerno as code,b.sellername as name"
                " from sellertype a left join seller b on a.sellertype=b.sellertype order by a.sellertype,b.sellerno"_s,
         .grouped = true},
        {.className = u"TfrmSelPsn"_s, .caption = u"请选择人员"_s, .groupCaption = u"人员列表"_s,
         .sql = u"select d.bmno as gcode,d.bmname as gname,p.psno as code,p.psname as name"
                " from depart d left join person p on d.bmno=p.bmno order by d.bmno,p.psno"_s,
         .grouped = true, .multiSelectAllowed = true},
    };
}

} // namespace

const QList<PickerDef>& MasterDataPickers()
{
    static const QList<PickerDef> defs = build();
    return defs;
}

const PickerDef* FindPicker(const QString& className)
{
    for (const PickerDef& d : MasterDataPickers())
        if (d.className == className)
            return &d;
    return nullptr;
}

} // namespace zova
