#include "masterdata/pickerdefs.h"

namespace zova {

namespace {

PickerDef flat(const char* cls, const char* caption, const char* box, const char* table, const char* code,
               const char* name, const char* where = "")
{
    PickerDef d;
    d.className = QString::fromUtf8(cls);
    d.caption = QString::fromUtf8(caption);
    d.groupCaption = QString::fromUtf8(box);
    d.sql = QStringLiteral("select %1 as code,%2 as name from %3%4 order by %1")
                .arg(QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(table), QString::fromUtf8(where));
    return d;
}

PickerDef grouped(const char* cls, const char* caption, const char* box, const char* sql)
{
    PickerDef d;
    d.className = QString::fromUtf8(cls);
    d.caption = QString::fromUtf8(caption);
    d.groupCaption = QString::fromUtf8(box);
    d.sql = QString::fromUtf8(sql);
    d.grouped = true;
    return d;
}

QList<PickerDef> build()
{
    QList<PickerDef> p;
    p << flat("TfrmSelBm", "请选择部门", "部门列表", "depart", "bmno", "bmname");
    PickerDef ck = flat("TfrmSelCk", "请选择仓库", "部门仓库", "store", "ckno", "ckname");
    ck.multiSelectAllowed = true;
    p << ck;
    p << flat("TfrmSelAcc", "请选择帐户", "帐户列表", "account", "accno", "accname");
    PickerDef fee = flat("TfrmSelFee", "请选择项目", "项目列表", "fees", "feeno", "feename", " where feetp=:kind");
    fee.needsKind = true;
    p << fee;
    p << flat("TfrmSelFpType", "请选择发票类型", "发票类型列表", "fptype", "fptype", "typename");
    p << flat("TfrmSelJsType", "请选择结算方式", "结算方式列表", "jstype", "jstype", "typename");
    p << flat("TfrmSelBrand", "请选择品牌", "品牌列表", "brand", "brandno", "brandname");
    p << grouped("TfrmSelBuyer", "请选择客户", "客户列表",
                 "select a.buyertype as gcode,a.typename as gname,b.buyerno as code,b.buyername as name"
                 " from buyertype a left join buyer b on a.buyertype=b.buyertype order by a.buyertype,b.buyerno");
    p << grouped("TfrmSelSeller", "请选择厂商", "厂商列表",
                 "select a.sellertype as gcode,a.typename as gname,b.sellerno as code,b.sellername as name"
                 " from sellertype a left join seller b on a.sellertype=b.sellertype order by a.sellertype,b.sellerno");
    PickerDef psn = grouped("TfrmSelPsn", "请选择人员", "人员列表",
                            "select d.bmno as gcode,d.bmname as gname,p.psno as code,p.psname as name"
                            " from depart d left join person p on d.bmno=p.bmno order by d.bmno,p.psno");
    psn.multiSelectAllowed = true;
    p << psn;
    return p;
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
