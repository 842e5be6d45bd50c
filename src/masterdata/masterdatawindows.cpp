/*
 * Registers every master-data window with the window registry and supplies the code-box
 * definitions that documents and reports use. Code-list windows, tree pickers and the two grid
 * pickers for repeated help codes are registered from definition tables, each factory capturing
 * its definition by value. The goods windows come from RegisterGoodsWindows; the partner windows
 * share TfrmPartner with a buyer or seller side, and TfrmPerson, TfrmSite and TfrmQcye are
 * registered by class. Each code box reads one condition source.
 */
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
        // def is captured by value, so each factory keeps its own copy after the loop's reference
        // goes away.
        RegisterWindow(def.className, [def](QWidget* parent, const QString& info) -> QWidget* {
            // A list without a kind column ignores info; otherwise FeeKindOf(info) chooses the
            // kind, and a non-empty info also becomes the window title.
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

    // Both grid pickers list entries whose help codes repeat, one for customers and one for
    // makers, with the columns hlpcode, code and name.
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
/// The code box of a list of the condition sources.
CodeBoxDef box(const char* name)
{
    // The source found under the name is used directly; the box takes its code source, its picker
    // and its duplicate picker.
    const ConditionSource* s = ConditionSourceOf(QString::fromLatin1(name));
    return {s->codeSource(), s->picker, s->dupPicker};
}
} // namespace

CodeBoxDef DepartCodeBox() { return box("bm"); }
CodeBoxDef StoreCodeBox() { return box("ck"); }
CodeBoxDef BuyerCodeBox() { return box("buyer"); }
CodeBoxDef SellerCodeBox() { return box("seller"); }
CodeBoxDef AccountCodeBox() { return box("acc"); }
CodeBoxDef BrandCodeBox() { return box("brand"); }
CodeBoxDef JsTypeCodeBox() { return box("jstype"); }
CodeBoxDef FpTypeCodeBox() { return box("fptype"); }
CodeBoxDef FeeCodeBox() { return box("fee"); }

} // namespace zova
