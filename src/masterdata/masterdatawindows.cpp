#include "masterdata/masterdatawindows.h"

#include "masterdata/frmcodelist.h"
#include "masterdata/frmpartner.h"
#include "masterdata/frmperson.h"
#include "masterdata/frmqcye.h"
#include "masterdata/frmsite.h"
#include "masterdata/goodswindows.h"
#include "masterdata/pickerdefs.h"
#include "ui/gridpicker.h"
#include "ui/treepicker.h"
#include "ui/windowregistry.h"

namespace zova {

void RegisterMasterDataWindows()
{
    for (const CodeListDef& def : CodeListDefs()) {
        RegisterWindow(def.className, [def](QWidget* parent, const QString& info) -> QWidget* {
            if (def.kindColumn.isEmpty())
                return new TfrmCodeList(def, {}, parent);
            // the item window takes its caption and kind from the navigator entry
            auto* w = new TfrmCodeList(def, FeeKindOf(info), parent);
            if (!info.isEmpty())
                w->setWindowTitle(info);
            return w;
        });
    }
    for (const PickerDef& def : MasterDataPickers())
        RegisterWindow(def.className, [def](QWidget* parent, const QString&) -> QWidget* { return new TreePicker(def, parent); });

    const GridPickerDef dup[] = {
        {QStringLiteral("TfrmSelBuyer2"), QStringLiteral("请选择拼音简码重复的客户"), {"hlpcode", "code", "name"},
         {QStringLiteral("拼音简码"), QStringLiteral("客户编码"), QStringLiteral("客户名称")}},
        {QStringLiteral("TfrmSelSeller2"), QStringLiteral("请选择拼音简码重复的厂商"), {"hlpcode", "code", "name"},
         {QStringLiteral("拼音简码"), QStringLiteral("厂商编码"), QStringLiteral("厂商名称")}},
    };
    for (const GridPickerDef& def : dup)
        RegisterWindow(def.className, [def](QWidget* parent, const QString&) -> QWidget* { return new GridPicker(def, parent); });
    RegisterGoodsWindows();
    RegisterWindow(QStringLiteral("TfrmBuyer"), [](QWidget* parent, const QString&) -> QWidget* { return new TfrmPartner(BuyerSide(), parent); });
    RegisterWindow(QStringLiteral("TfrmSeller"), [](QWidget* parent, const QString&) -> QWidget* { return new TfrmPartner(SellerSide(), parent); });
    RegisterWindowClass<TfrmPerson>(QStringLiteral("TfrmPerson"));
    RegisterWindowClass<TfrmSite>(QStringLiteral("TfrmSite"));
    RegisterWindowClass<TfrmQcye>(QStringLiteral("TfrmQcye"));
}

namespace {
CodeBoxDef box(const char* table, const char* code, const char* name, const char* help, bool prefix, const char* picker,
               const char* dup = "")
{
    CodeBoxDef d;
    d.source.table = QString::fromLatin1(table);
    d.source.codeColumn = QString::fromLatin1(code);
    d.source.nameColumn = QString::fromLatin1(name);
    d.source.helpColumn = QString::fromLatin1(help);
    d.source.helpPrefix = prefix;
    d.picker = QString::fromLatin1(picker);
    d.dupPicker = QString::fromLatin1(dup);
    return d;
}
} // namespace

CodeBoxDef DepartCodeBox() { return box("depart", "bmno", "bmname", "hlpcode", false, "TfrmSelBm"); }
CodeBoxDef StoreCodeBox() { return box("store", "ckno", "ckname", "hlpcode", false, "TfrmSelCk"); }
CodeBoxDef BuyerCodeBox() { return box("buyer", "buyerno", "buyername", "hlpcode", true, "TfrmSelBuyer", "TfrmSelBuyer2"); }
CodeBoxDef SellerCodeBox() { return box("seller", "sellerno", "sellername", "hlpcode", true, "TfrmSelSeller", "TfrmSelSeller2"); }
CodeBoxDef AccountCodeBox() { return box("account", "accno", "accname", "", false, "TfrmSelAcc"); }
CodeBoxDef BrandCodeBox() { return box("brand", "brandno", "brandname", "", false, "TfrmSelBrand"); }
CodeBoxDef JsTypeCodeBox() { return box("jstype", "jstype", "typename", "", false, "TfrmSelJsType"); }
CodeBoxDef FpTypeCodeBox() { return box("fptype", "fptype", "typename", "", false, "TfrmSelFpType"); }

CodeBoxDef FeeCodeBox()
{
    CodeBoxDef d = box("fees", "feeno", "feename", "", false, "TfrmSelFee");
    d.source.kindColumn = QStringLiteral("feetp");
    return d;
}

} // namespace zova
