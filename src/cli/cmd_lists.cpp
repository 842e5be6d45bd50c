/*
 * Registers doc list, log and the delivery and installation toggles. doc list and log fill a
 * TableOut and write it to standard output as CSV. Option values that need no books are checked
 * before RunAsOperator; codes are checked against the books after login. Each command asks the
 * right of a window name, such as TfrmDjQry or TfrmLog, resolved through NavigatorEntryOf. The
 * toggles are built from one table, and each is bound to mark with its ServiceMark and whether it
 * confirms or withdraws.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/navigator.h"
#include "base/tableexport.h"
#include "masterdata/pickerdefs.h"
#include "reports/allreports.h"
#include "reports/doclist.h"
#include "reports/reportmodel.h"
#include "service/aftersales.h"

#include <cstdio>

namespace zova::cli {

namespace {

using namespace Qt::StringLiterals;

/// The options of doc list: the boxes of "请选择查询条件", each with the condition source that
/// checks its code (empty: a typed text).
struct ListOption {
    // The option name as typed after "--", for example "djno-to".
    const char* name;
    const char* help;
    // The condition source that ConditionCodeName checks the code against; an empty string means
    // the value is free text and is never checked.
    const char* source;
    Form form;
};
const QList<ListOption>& listOptions()
{
    // Built once, and in this order: the options are registered in this order, and docList checks
    // and reads them in this order too. "ck" and "ck2" share the source "ck".
    static const QList<ListOption> o{
        {"djno", "单据编号从", "", Form::Text},    {"djno-to", "单据编号至", "", Form::Text},
        {"fpno", "发票编号从", "", Form::Text},    {"fpno-to", "发票编号至", "", Form::Text},
        {"fptype", "发票类型编码", "fptype", Form::Code}, {"js", "结算方式编码", "jstype", Form::Code},
        {"buyer", "客户编码", "buyer", Form::Code}, {"seller", "厂商编码", "seller", Form::Code},
        {"bm", "部门编码", "bm", Form::Code},      {"ck", "仓库编码", "ck", Form::Code},
        {"ck2", "调入仓库编码", "ck", Form::Code}, {"spno", "商品编码", "spno", Form::Code},
        {"brand", "品牌编码", "brand", Form::Code}, {"psn1", "制单", "", Form::Text},
        {"psn2", "保管", "", Form::Text},          {"psn3", "经办", "", Form::Text},
        {"psn4", "交/提货", "", Form::Text},       {"pccode", "批号", "", Form::Text},
        {"mm", "备注（整句相同）", "", Form::Text}};
    return o;
}

/// The type codes the list takes (--type), "全部" aside.
QStringList typeCodes(const QList<QPair<QString, QString>>& types)
{
    // Entries whose code is empty, such as "全部", are left out, so --type can only name a real
    // type.
    QStringList codes;
    for (const auto& t : types)
        if (!t.second.isEmpty())
            codes << t.second;
    return codes;
}

// An empty code matches the entry whose code is empty. A code matching nothing falls back to the
// first entry's title, but docList has already refused unknown non-empty codes.
QString titleOfType(const QList<QPair<QString, QString>>& types, const QString& code)
{
    for (const auto& t : types)
        if (t.second == code)
            return t.first;
    return types.first().first;
}

void writeCsv(const TableOut& t)
{
    // The CSV bytes are written to stdout without passing through QString, and flushed at once.
    const QByteArray csv = TableToCsv(t);
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    std::fflush(stdout);
}

int docList(const Args& a)
{
    const bool voided = a.flag(u"voided"_s);
    const auto& types = voided ? VoidedListTypes() : DocListTypes();
    const QString type = a.option(u"type"_s);
    // An empty --type is accepted and stands for all types.
    if (!type.isEmpty() && !typeCodes(types).contains(type)) {
        Err(u"--type 应为 "_s + typeCodes(types).join(u'、'));
        return Usage;
    }
    // A voided list filters only by dates, type and ck, so every other list option is refused, and
    // so is --verified.
    if (voided) {
        for (const ListOption& o : listOptions())
            if (QLatin1String(o.name) != QLatin1String("ck") && a.options.contains(QString::fromLatin1(o.name))) {
                Err(u"--%1 不适用于 --voided（作废单据只按日期、类型和仓库查询）"_s.arg(QString::fromLatin1(o.name)));
                return Usage;
            }
        if (a.options.contains(u"verified"_s)) {
            Err(u"--verified 不适用于 --voided"_s);
            return Usage;
        }
    }
    // The window name decides which right is asked: the document query for ordinary lists, the
    // voided-document query with --voided.
    const QString frm = voided ? u"TfrmZfQry"_s : u"TfrmDjQry"_s;
    return RunAsOperator(a, [frm](const Args&) { return Result<int>(NavigatorEntryOf(frm)); }, [&] {
        // codes the books do not have are refused, as the picker boxes never hold one
        for (const ListOption& o : listOptions()) {
            const QString name = QString::fromLatin1(o.name);
            // Options with no source, and options not given, are skipped.
            if (!*o.source || !a.options.contains(name))
                continue;
            // A code the books do not have is refused before any rows are read, and the message
            // names the option and the value.
            if (const Result<QString> r = ConditionCodeName(QString::fromLatin1(o.source), a.option(name)); !r) {
                Err(u"%1: --%2 %3"_s.arg(r.refusal(), name, a.option(name)));
                return int(Refused);
            }
        }
        const QDate today = QDate::currentDate();
        const QDate from = a.options.contains(u"from"_s) ? QDate::fromString(a.option(u"from"_s), u"yyyy-MM-dd"_s) : today;
        const QDate to = a.options.contains(u"to"_s) ? QDate::fromString(a.option(u"to"_s), u"yyyy-MM-dd"_s) : today;
        TableOut t;
        // Both kinds of list start with the document id as their first column.
        t.columns << TableColumnOut{u"ID"_s, {}};
        if (voided) {
            const RowSet rows = VoidedDocuments(from, to, titleOfType(types, type), a.option(u"ck"_s));
            for (const QString& title : VoidedListTitles())
                t.columns << TableColumnOut{title, {}};
            for (int r = 0; r < rows.rowCount(); ++r) {
                // Values come from VoidedListFields and headers from VoidedListTitles, so both
                // lists must have the same order and length.
                QVariantList row{rows.integer(r, u"pid"_s)};
                for (const QString& f : VoidedListFields())
                    row << rows.value(r, f);
                t.rows << row;
            }
            writeCsv(t);
            return int(Done);
        }
        DocListFilter f;
        f.from = from;
        f.to = to;
        f.type = titleOfType(types, type);
        auto o = [&](const char* name) { return a.option(QString::fromLatin1(name)); };
        f.djno = o("djno");
        f.djno2 = o("djno-to");
        f.fpno = o("fpno");
        f.fpno2 = o("fpno-to");
        f.fptype = o("fptype");
        f.jstype = o("js");
        f.buyerno = o("buyer");
        f.sellerno = o("seller");
        f.bmno = o("bm");
        f.ckno1 = o("ck");
        f.ckno2 = o("ck2");
        // Unlike the other fields, which are always assigned, even with an empty string, spno
        // keeps its default unless --spno is given.
        if (a.options.contains(u"spno"_s))
            f.spno = o("spno");
        f.brandno = o("brand");
        f.psn1 = o("psn1");
        f.psn2 = o("psn2");
        f.psn3 = o("psn3");
        f.psn4 = o("psn4");
        f.pccode = o("pccode");
        f.mm = o("mm");
        const QString v = o("verified");
        // Only the exact texts 已审核 and 未审核 narrow the list; "全部", no value or any other text gives
        // All.
        f.verified = v == u"已审核"_s ? DocListFilter::Verified::Yes
                     : v == u"未审核"_s ? DocListFilter::Verified::No
                                        : DocListFilter::Verified::All;
        DocListModel model;
        // fetchAll loads every row before the loop, so rowCount() counts all of them.
        model.open(f);
        model.fetchAll();
        const QStringList& fields = DocListFields();
        for (int c = 0; c < fields.size(); ++c) {
            // Every column from inprice to cbje, both included, gets the "0.00" format. For
            // example, if inprice were column 10 and cbje column 14, columns 10 to 14 would be
            // money columns.
            const bool money = c >= fields.indexOf(u"inprice"_s) && c <= fields.indexOf(u"cbje"_s);
            t.columns << TableColumnOut{DocListTitles()[c], money ? u"0.00"_s : QString()};
        }
        for (int r = 0; r < model.rowCount(); ++r) {
            QVariantList row{model.pid(r)};
            for (int c = 0; c < fields.size(); ++c)
                row << model.data(model.index(r, c));
            t.rows << row;
        }
        writeCsv(t);
        return int(Done);
    });
}

/// zova-cli log: the rows of the operation log viewer as CSV, oldest first.
int log(const Args& a)
{
    // The reports are registered first, because the TfrmLog definition is looked up in that
    // registry.
    reports::RegisterAllReports();
    const reports::ReportDef& def = *reports::FindReport(u"TfrmLog"_s);
    const reports::ConditionDef& kind = *def.condition(u"kind"_s);
    // --kind must be one of the report's own choices, and this is checked before login.
    if (a.options.contains(u"kind"_s) && !kind.choices.contains(a.option(u"kind"_s))) {
        Err(u"--kind 应为 "_s + kind.choices.join(u'、'));
        return Usage;
    }
    return RunAsOperator(a, [](const Args&) { return Result<int>(NavigatorEntryOf(u"TfrmLog"_s)); }, [&] {
        reports::ReportModel model(def);
        if (a.options.contains(u"from"_s))
            model.request().from = QDate::fromString(a.option(u"from"_s), u"yyyy-MM-dd"_s);
        if (a.options.contains(u"to"_s))
            model.request().to = QDate::fromString(a.option(u"to"_s), u"yyyy-MM-dd"_s);
        if (a.options.contains(u"kind"_s))
            model.request().values.insert(u"kind"_s, {a.option(u"kind"_s), a.option(u"kind"_s)});
        if (a.options.contains(u"text"_s))
            model.request().values.insert(u"djno"_s, {QString(), a.option(u"text"_s)});
        model.run();
        // Every column of the report is exported, in the model's order.
        QList<int> all;
        for (int i = 0; i < model.columns().size(); ++i)
            all << i;
        writeCsv(model.table(all));
        return int(Done);
    });
}

/// delivery/install done|undo|sign|unsign: the toggles of the delivery and installation windows.
int mark(const Args& a, ServiceMark m, bool confirm)
{
    // words[0] is the document id and words[1] the row number within it.
    const qint64 pid = a.words[0].toLongLong();
    const int xh = a.words[1].toInt();
    // With no --time the mark uses the current time. A given --time must match yyyy-MM-dd HH:mm
    // exactly, or the command exits as Usage before login.
    QDateTime when = QDateTime::currentDateTime();
    if (a.options.contains(u"time"_s)) {
        when = QDateTime::fromString(a.option(u"time"_s), u"yyyy-MM-dd HH:mm"_s);
        if (!when.isValid()) {
            Err(u"--time 应为 yyyy-MM-dd HH:mm"_s);
            return Usage;
        }
    }
    // Delivery asks the right of TfrmSh; installation and signing both ask that of TfrmServ.
    const QString frm = m == ServiceMark::Delivery ? u"TfrmSh"_s : u"TfrmServ"_s;
    return RunAsOperator(a, [frm](const Args&) { return Result<int>(NavigatorEntryOf(frm)); }, [&] {
        // Confirming records the person and the time. Withdrawing takes only the document, the row
        // and the kind of mark.
        return Said(confirm ? ConfirmMark(pid, xh, m, a.option(u"person"_s), when) : WithdrawMark(pid, xh, m));
    });
}

} // namespace

void RegisterListCommands()
{
    // The help lists from, to and type first, then the list options in table order, then verified
    // and voided.
    QList<Option> options{{u"from"_s, Form::Date, u"起始日期（缺省为今天）"_s},
                          {u"to"_s, Form::Date, u"终止日期（缺省为今天）"_s},
                          {u"type"_s, Form::Code, u"单据类型（101、102、201、202、301、302、601；作废单据另有 401、402、501、502）"_s}};
    for (const ListOption& o : listOptions())
        options << Option{QString::fromLatin1(o.name), o.form, QString::fromUtf8(o.help)};
    options << Option{u"verified"_s, Form::Choice, u"是否审核"_s, false, {u"全部"_s, u"已审核"_s, u"未审核"_s}}
            << Option{u"voided"_s, Form::Flag, u"列出作废单据（作废单据查询的权限）"_s};
    Commands() << Command{.words = {u"doc"_s, u"list"_s},
                          .summary = u"按“请选择查询条件”列出单据明细，CSV 第一列为单据ID（单据列表的权限；--voided 为作废单据查询）"_s,
                          .options = options,
                          .login = Login::Own,
                          .run = docList};
    Commands() << Command{.words = {u"log"_s},
                          .summary = u"列出操作日志（操作日志的权限），CSV"_s,
                          .options = {{u"from"_s, Form::Date, u"起始日期（缺省为今天）"_s},
                                      {u"to"_s, Form::Date, u"终止日期，含当天全天（缺省为今天）"_s},
                                      {u"kind"_s, Form::Text, u"单据类型，如 入库单、零售单"_s},
                                      {u"text"_s, Form::Text, u"日志中含有的文字（如单据编号）"_s}},
                          .login = Login::Own,
                          .run = log};
    // The document id and row operands are shared by all six toggles. person carries a fourth
    // field of true.
    const QList<Operand> line{{u"单据ID"_s, Form::Id}, {u"行号"_s, Form::Id}};
    const Option person{u"person"_s, Form::Text, u"送货人、安装人或签收人"_s, true};
    const Option time{u"time"_s, Form::Text, u"时间 yyyy-MM-dd HH:mm（缺省为现在）"_s};
    // Each row of this table becomes one "group word" command, for six commands in all.
    const struct {
        const char* group;
        const char* word;
        ServiceMark mark;
        bool confirm;
        const char* summary;
    } toggles[] = {
        {"delivery", "done", ServiceMark::Delivery, true, "确认一行商品已送货，如“仓库送货”窗口"},
        {"delivery", "undo", ServiceMark::Delivery, false, "取消一行商品的送货（参数“仓库送货确认后是否可以取消”）"},
        {"install", "done", ServiceMark::Installation, true, "确认一行商品已安装，如“售后安装”窗口"},
        {"install", "undo", ServiceMark::Installation, false, "取消一行商品的安装（参数“售后安装确认后是否可以取消”）"},
        {"install", "sign", ServiceMark::Signing, true, "确认一行商品的安装卡已签收"},
        {"install", "unsign", ServiceMark::Signing, false, "取消安装卡签收（参数“售后安装确认后是否可以取消”）"},
    };
    for (const auto& t : toggles) {
        // The values are copied out of the row so the run lambda captures them. The lambda runs
        // after this function has returned and the table no longer exists.
        const ServiceMark m = t.mark;
        const bool confirm = t.confirm;
        // Only the confirming commands take --person and --time; undo and unsign take no options.
        Commands() << Command{.words = {QString::fromLatin1(t.group), QString::fromLatin1(t.word)},
                              .summary = QString::fromUtf8(t.summary),
                              .operands = line,
                              .options = confirm ? QList<Option>{person, time} : QList<Option>{},
                              .login = Login::Own,
                              .run = [m, confirm](const Args& a) { return mark(a, m, confirm); }};
    }
}

} // namespace zova::cli
