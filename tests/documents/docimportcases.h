/*
 * Test data for document import: tables of documents that must save with set results and log
 * lines, documents that must be refused with a given message, and files whose shape must be
 * judged, plus the documents a show-then-import round trip must give back unchanged. The kind
 * cases' expected numbers assume a customer 01001 and 10 units of goods 0101001 in warehouse 01
 * costed at 80 each. A test runs each document and compares its checks and log with the expected
 * strings.
 */
#pragma once

// The documents of the import tests, kept apart from the test class.

#include <QString>
#include <QStringList>

struct KindCase {
    const char* name;
    const char* doc;
    // Several checks can name the same table; djd columns take the line number after @, so
    // djd.je@1 is the first line's amount.
    const char* checks; ///< table.column[@xh]=value;... stock:ck:sp=qty; advance:buyer=amount
    // Compared as a prefix, so log text after the expected part does not fail the case.
    const char* log;    ///< the beginning of the save's log line
};

// In the sale, 2 at the price of 100 give 200 and a 10% discount takes 20 off, leaving 180 to
// receive, all of it offset. The expected tax 29.06 equals 200×17/117 and zhje 153.85 equals
// 180/1.17. Stock falls from 10 to 8. The purchase gives 5×82.5=412.5 and stock 15. The transfer
// and the stocktake both work at 80 a unit: 3 give 240, and −2 give −160. The zero-quantity line
// moves no stock.
inline const KindCase kKindCases[] = {
    {"sale", R"({"djtype":"201","djdate":"2026-03-02","buyerno":"01001","ckno1":"01","bmno":"01","mm":"送 \"急件\" 50%",
        "lines":[{"spno":"0101001","sl":2,"zkd":10,"tax":17,"sh_flag":1}]})",
     "djm.hjje=200;djm.ysje=180;djm.zkje=20;djm.czje=180;djm.cflje=20;djd.je@1=200;djd.taxje@1=29.06;djd.zhje@1=153.85;"
     "djd.xsprice@1=100;djd.sh_flag@1=1;stock:01:0101001=8",
     "新增单据:销售单[000001];合计200;折扣20;应收180;冲预收180;冲返利20"},
    {"difference", R"({"djtype":"201","djdate":"2026-03-02","buyerno":"01001","ckno1":"01",
        "lines":[{"spno":"0101002","sl":0,"zhje":35}]})",
     "djd.zhje@1=35;djd.je@1=35;djm.hjje=35;djm.ysje=35;stock:01:0101001=10", "新增单据:销售单[000001];合计35;折扣0;应收35"},
    {"purchase", R"({"djtype":"101","djdate":"2026-03-02","sellerno":"01001","ckno1":"01",
        "lines":[{"spno":"0101001","sl":5,"inprice":82.5,"fptype":"01"}]})",
     "djm.hjje=412.5;djd.zhje@1=412.5;stock:01:0101001=15", "新增单据:入库单[000001];合计412.5"},
    {"retail", R"({"djtype":"601","djdate":"2026-03-02","buyerno":"02001","ckno1":"01","jstype":"01","accno":"01",
        "skje":50,"lines":[{"spno":"0101001","sl":1}]})",
     "djm.hjje=120;djm.skje=50;skmx.skje=50;stock:01:0101001=9", "新增单据:零售单[000001];合计120;现金:50"},
    {"transfer", R"({"djtype":"301","djdate":"2026-03-02","ckno1":"01","ckno2":"02","lines":[{"spno":"0101001","sl":3}]})",
     "djm.hjje=240;djd.je@1=240;stock:01:0101001=7;stock:02:0101001=3", "新增单据:调拨单[000001];合计240"},
    {"stocktake", R"({"djtype":"302","djdate":"2026-03-02","ckno1":"01","lines":[{"spno":"0101001","sl":-2}]})",
     "djm.hjje=-160;stock:01:0101001=8", "新增单据:盘点单[000001];合计-160"},
    {"cost adjustment", R"({"djtype":"501","djdate":"2026-03-02","ckno1":"01","lines":[{"spno":"0101001","je":-30}]})",
     "djm.hjje=-30;djd.je@1=-30;stock:01:0101001=10", "新增单据:库存成本调整单[000001];合计-30"},
    {"settlement", R"({"djtype":"401","djdate":"2026-03-02","buyerno":"01001","jstype":"01","accno":"02","skje":500,"flje":20})",
     "djm.skje=500;djm.flje=20;advance:01001=1500", "新增单据:客户结算单[000001];结算金额500;结算返利20"},
    {"expense", R"({"djtype":"702","djdate":"2026-03-02","feeno":"11","accno":"01","skje":88,"mm":"房租 100%"})",
     "djmfee.skje=88", "新增单据:费用支出单[000001];金额88;项目名称:房租;账户：现金柜"},
};

struct RefusalCase {
    const char* name;
    const char* doc;
    // 0 for most cases; only the two cases that expect a batch to be named or found use 2.
    int method;
    // The expected prompt text after the document is refused.
    const char* refusal;
};

// The last two cases probe the limit of 1e12 in two ways. The product line has
// 10,000,000×10,000,000=1e14. The total case has two lines of 9e11 each, so each line passes on
// its own and only their sum of 1.8e12 goes beyond the limit.
inline const RefusalCase kRefusalCases[] = {
    {"unknown customer", R"({"djtype":"201","buyerno":"99999","ckno1":"01","lines":[{"spno":"0101001","sl":1}]})", 0, "编号不存在"},
    {"unknown goods", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0109999","sl":1}]})", 0, "编号不存在"},
    {"category", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101","sl":1}]})", 0, "请选择末级商品"},
    {"no warehouse", R"({"djtype":"201","buyerno":"01001","lines":[{"spno":"0101001","sl":1}]})", 0, "请选择仓库"},
    {"no lines", R"({"djtype":"101","sellerno":"01001","ckno1":"01","lines":[]})", 0, "请输入分录"},
    {"discount", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":1},{"spno":"0101001","sl":1,"zkd":60}]})",
     0, "折扣不能大于50%"},
    {"same warehouses", R"({"djtype":"301","ckno1":"01","ckno2":"01","lines":[{"spno":"0101001","sl":1}]})", 0, "调入调出仓库不能相同"},
    {"receipt above total", R"({"djtype":"601","buyerno":"02001","ckno1":"01","jstype":"01","skje":500,"lines":[{"spno":"0101001","sl":1}]})",
     0, "收款金额不能大于合计金额"},
    {"unknown batch", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101002","sl":1,"pccode":"0000010001"}]})", 2,
     "商品批号不存在"},
    {"batch required", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":1}]})", 2, "请选择商品批号"},
    {"batch not kept", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":1,"pccode":"X"}]})", 0,
     "不按批次核算，不能选择商品批号"},
    {"credit asked", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":11}]})", 0, "预收不足"},
    {"expense item", R"({"djtype":"702","feeno":"01","accno":"01","skje":5})", 0, "编号不存在"},
    {"unknown account", R"({"djtype":"401","buyerno":"01001","accno":"77","skje":5})", 0, "编号不存在"},
    {"transfer accounts", R"({"djtype":"703","accno":"01","accno2":"01","skje":5})", 0, "转出和转入帐户不能相同"},
    {"product beyond an amount", R"({"djtype":"201","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":10000000,"xsprice":10000000}]})",
     0, "金额超出范围（绝对值不能大于1000000000000）"},
    {"total beyond an amount", R"({"djtype":"102","sellerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":1,"inprice":900000000000},{"spno":"0101002","sl":1,"inprice":900000000000}]})",
     0, "合计超出范围（绝对值不能大于1000000000000）"},
};

struct ShapeCase {
    const char* name;
    const char* file;
    // Each complaint names the document's 1-based position in the file, and for a line its 1-based
    // row as well.
    const char* problem; ///< the beginning of the complaint; empty: well formed
};

// These files are judged before anything is saved, so goods numbers such as "1" need not exist.
// The date 2026-02-30 is refused because no such day exists. A quantity given as the text "2" is
// not a number. A computed key is refused, but a "computed" object as doc show writes it is
// allowed.
inline const ShapeCase kShapeCases[] = {
    {"not an object", R"([1])", "第1张单据: 应为对象"},
    {"no type", R"([{"buyerno":"01001"}])", "第1张单据: 键 \"djtype\""},
    {"unknown key", R"([{"djtype":"301"},{"djtype":"201","colour":"red"}])", "第2张单据: 未知的键 \"colour\""},
    {"computed master", R"([{"djtype":"201","hjje":5}])", "第1张单据: 键 \"hjje\" 由单据计算，不能给出"},
    {"computed line", R"([{"djtype":"201","lines":[{"spno":"1","je":5}]}])", "第1张单据: 第1行: 键 \"je\" 由单据计算"},
    {"wrong type", R"([{"djtype":"201","lines":[{"spno":"1","sl":"2"}]}])", "第1张单据: 第1行: 键 \"sl\" 应为数字"},
    {"bad date", R"([{"djtype":"401","djdate":"2026-02-30"}])", "第1张单据: 键 \"djdate\" 应为日期文本"},
    {"difference with quantity", R"([{"djtype":"201","lines":[{"spno":"1","sl":2,"zhje":5}]}])",
     "第1张单据: 第1行: 键 \"zhje\" 只能在数量为 0 的明细中给出"},
    {"retail has no discount", R"([{"djtype":"601","lines":[{"spno":"1","zkd":5}]}])", "第1张单据: 第1行: 未知的键 \"zkd\""},
    {"shown document", R"([{"djtype":"301","computed":{"hjje":1},"lines":[]}])", ""},
    {"quantity beyond an amount", R"([{"djtype":"201","lines":[{"spno":"1","sl":1e308,"xsprice":1e308}]}])",
     "第1张单据: 第1行: 键 \"sl\" 超出范围（绝对值不能大于1000000000000）"},
    {"tax", R"([{"djtype":"201","lines":[{"spno":"1","tax":-100}]}])", "第1张单据: 第1行: 键 \"tax\" 应在0到100之间"},
    {"discount", R"([{"djtype":"101","lines":[{"spno":"1","zkd":-5}]}])", "第1张单据: 第1行: 键 \"zkd\" 应在0到100之间"},
    {"settlement", R"([{"djtype":"401","skje":2e12}])", "第1张单据: 键 \"skje\" 超出范围（绝对值不能大于1000000000000）"},
};

/// Documents of every family that doc show must give back as doc import reads them; under
/// batches the issues name the opening batch and the transfer the batch of the receipt.
inline QStringList RoundTripDocuments(bool batches)
{
    // Put in after the issuing lines of the sale and the retail document when batches are kept;
    // with batches off both texts are empty and the placeholders vanish.
    const QString batch = batches ? QStringLiteral(R"(,"pccode":"0000010001")") : QString();
    const QString received = batches ? QStringLiteral(R"(,"pccode":"101101")") : QString();
    // QString::arg replaces every %1, so both sale lines get the same batch. The lone % in the
    // sale's memo is followed by a quote, not a digit, so arg leaves it alone.
    return {
        QStringLiteral(R"({"djtype":"101","djdate":"2026-03-01","sellerno":"01001","ckno1":"02","czje":10,"lines":[{"spno":"0101002","sl":4,"inprice":41,"zkd":5,"tax":13},{"spno":"0101001","sl":2}]})"),
        QStringLiteral(R"({"djtype":"201","djdate":"2026-03-02","buyerno":"01001","ckno1":"01","mm":"引号\"与%","sh_addr":"人民路1号","czje":100,"lines":[{"spno":"0101001","sl":2,"zkd":10,"tax":17,"sh_flag":1,"fptype":"01"%1},{"spno":"0101001","sl":0,"zhje":12.5%1}]})").arg(batch),
        QStringLiteral(R"({"djtype":"601","djdate":"2026-03-03","buyerno":"02001","ckno1":"01","jstype":"01","accno":"01","skje":40,"lines":[{"spno":"0101001","sl":1,"tax":13%1}]})").arg(batch),
        QStringLiteral(R"({"djtype":"301","djdate":"2026-03-04","ckno1":"02","ckno2":"01","lines":[{"spno":"0101002","sl":1%1}]})").arg(received),
        QStringLiteral(R"({"djtype":"402","djdate":"2026-03-05","sellerno":"01001","accno":"02","skje":300,"js_cpdate":"2026-03-05"})"),
        QStringLiteral(R"({"djtype":"703","djdate":"2026-03-06","accno":"01","accno2":"02","skje":1000,"psn2":"李四"})"),
    };
}

inline const char kGoodSale[] = R"({"djtype":"201","djdate":"2026-03-02","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":1}]})";
// Differs from kGoodSale only in warehouse 09, so exactly one document of a file can fail.
inline const char kBadSale[] = R"({"djtype":"201","djdate":"2026-03-02","buyerno":"01001","ckno1":"09","lines":[{"spno":"0101001","sl":1}]})";
// Gives the computed hjje, which the shape check refuses before any lookup.
inline const char kComputedSale[] = R"({"djtype":"201","hjje":1})";
/// More than the advance, within the credit limit: the window asks.
inline const char kCreditSale[] =
    R"([{"djtype":"201","djdate":"2026-03-03","buyerno":"01001","ckno1":"01","lines":[{"spno":"0101001","sl":9,"xsprice":110}]}])";
// Has no skje and no djdate, so the retail document receives nothing against its total.
inline const char kShortRetail[] = R"({"djtype":"601","buyerno":"02001","ckno1":"01","jstype":"01","lines":[{"spno":"0101002","sl":1}]})";
