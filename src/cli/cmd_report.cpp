/*
 * Registers report, which runs the query of any registered report class. reportOptions builds its
 * options for each class from the ReportDef: dates, one option per condition box and the output
 * choices. report checks the --list/class-name pairing and that at most one output is chosen. It
 * refuses chart problems early, then runs run() under RunAsOperator with the right of the report's
 * navigator entry. run fills the model's request from the options, checks required conditions,
 * runs the query with a progress line, and writes a PNG chart, an .xls/.xlsx file, or CSV to
 * stdout.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/navigator.h"
#include "base/session.h"
#include "reports/allreports.h"
#include "reports/chartview.h"
#include "reports/reportchart.h"
#include "reports/reportmodel.h"
#include "masterdata/pickerdefs.h"

#include <cstdio>

namespace zova::cli {

namespace {

using namespace reports;

// The mutually exclusive output options; report refuses more than one of them.
const QStringList kOutputs{QStringLiteral("csv"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("chart")};

/// The form of the value a condition box takes.
Form formOf(CondKind kind)
{
    switch (kind) {
    case CondKind::Picker: return Form::Code;
    case CondKind::MultiPicker: return Form::Codes;
    case CondKind::Text: return Form::Text;
    case CondKind::Check: return Form::Flag;
    case CondKind::Choice: return Form::Choice;
    }
    // Reached only for a CondKind value outside the listed cases.
    return Form::Text;
}

/// The options of a report: its dates, one per condition box (its name, in the form its box
/// takes), and the output. Declared from the member, never listed a second time.
Result<QList<Option>> reportOptions(const QString& className)
{
    // With no class name, as for report --list, no extra options are added.
    if (className.isEmpty())
        return QList<Option>{};
    // The report table is filled before FindReport, because this runs while the command line is
    // parsed.
    RegisterAllReports();
    const ReportDef* def = FindReport(className);
    if (!def)
        return Refuse(QStringLiteral("未知报表: ") + className);
    QList<Option> options;
    if (def->hasDates())
        options << Option{QStringLiteral("from"), Form::Date, QStringLiteral("开始日期（缺省如窗口所设）")}
                << Option{QStringLiteral("to"), Form::Date, QStringLiteral("结束日期（缺省为今天）")};
    for (const ConditionDef& c : def->conditions) {
        // The help text is the box label without spaces or full-width colons: "客 户：" becomes "客户",
        // plus （必填） when the box is required.
        QString help = QString(c.label).remove(u' ').remove(u'：');
        if (!c.required.isEmpty())
            help += QStringLiteral("（必填）");
        options << Option{c.name, formOf(c.kind), help, false, c.choices};
        // a box checked when the window opens is checked here too, unless told otherwise
        if (c.kind == CondKind::Check && c.checked)
            options << Option{QStringLiteral("no-") + c.name, Form::Flag, QStringLiteral("不") + help};
    }
    options << Option{QStringLiteral("csv"), Form::Flag, QStringLiteral("CSV 写到标准输出（缺省）")}
            << Option{QStringLiteral("xls"), Form::File, QStringLiteral("写成 .xls 文件")}
            << Option{QStringLiteral("xlsx"), Form::File, QStringLiteral("写成 .xlsx 文件")}
            << Option{QStringLiteral("chart"), Form::File, QStringLiteral("把图表写成 PNG 图片（汇总报表）")};
    return options;
}

/// The value of a condition as its box would hold it: the codes with their names, the typed text,
/// or the check. A code the books do not have is refused.
Result<ConditionValue> conditionValue(const ConditionDef& c, const QString& given)
{
    // A check yields "1" with the label as its shown text, whatever was given.
    if (c.kind == CondKind::Check)
        return ConditionValue{QStringLiteral("1"), c.label};
    if (c.kind == CondKind::Text)
        return ConditionValue{QString(), given};
    if (c.kind == CondKind::Choice)
        return ConditionValue{given, given};
    // MultiPicker codes are split on commas, with empty parts skipped and each code trimmed: "A01,
    // B02" looks up A01 and B02 and stores "A01,B02". The first unknown code refuses with the
    // option and the code named.
    QStringList codes = c.kind == CondKind::MultiPicker ? given.split(u',', Qt::SkipEmptyParts) : QStringList{given};
    QStringList names;
    for (QString& code : codes) {
        code = code.trimmed();
        const Result<QString> name = ConditionCodeName(c.name, code);
        if (!name)
            return Refuse(QStringLiteral("%1: --%2 %3").arg(name.refusal(), c.name, code));
        names << *name;
    }
    return ConditionValue{codes.join(u','), names.join(u',')};
}

int list()
{
    RegisterAllReports();
    // One report per stdout line: class name, tab, caption.
    for (const ReportDef& d : ReportDefs())
        Out(d.className + u'\t' + d.caption);
    return Done;
}

int run(const ReportDef& def, const Args& a)
{
    // made once the books are open: a member's columns may follow them (one pair per warehouse)
    ReportModel model(def);
    // Dates are read in the form yyyy-MM-dd.
    if (a.options.contains(QStringLiteral("from")))
        model.request().from = QDate::fromString(a.option(QStringLiteral("from")), QStringLiteral("yyyy-MM-dd"));
    if (a.options.contains(QStringLiteral("to")))
        model.request().to = QDate::fromString(a.option(QStringLiteral("to")), QStringLiteral("yyyy-MM-dd"));
    for (const ConditionDef& c : def.conditions) {
        // --no-name removes a value the model preset for a box checked on opening. The removal
        // comes first, so giving both --name and --no-name leaves the box checked.
        if (c.kind == CondKind::Check && a.options.contains(QStringLiteral("no-") + c.name))
            model.request().values.remove(c.name);
        if (!a.options.contains(c.name))
            continue;
        const Result<ConditionValue> v = conditionValue(c, a.option(c.name));
        if (!v) {
            Err(v.refusal());
            return int(Refused);
        }
        model.request().values.insert(c.name, *v);
    }
    // A non-empty text names a required condition that has no value; it is printed and the run
    // refuses.
    const QString missing = model.missingCondition();
    if (!missing.isEmpty()) {
        Err(missing);
        return int(Refused);
    }
    ProgressLine progress;
    int span = 0;
    // The month series is asked for only when a chart is written.
    model.setWantsMonthLine(a.options.contains(QStringLiteral("chart")));
    model.run({.start = [&](int maximum) { span = maximum; },
               .step = [&](int value) {
                   // The percentage is worked out in 64 bits: step 3 of 8 shows 37%. Nothing is
                   // shown before start gives a positive maximum.
                   if (span > 0)
                       progress.show(def.caption + u' ' + QString::number(qint64(value) * 100 / span) + u'%');
               }});
    // The model's note goes to stderr without failing the run.
    if (!model.note().isEmpty())
        Err(model.note());
    // A chart run writes only the PNG and returns; no table is produced.
    if (a.options.contains(QStringLiteral("chart"))) {
        QString error;
        if (!WriteChartPng(ChartSeriesOf(model), a.option(QStringLiteral("chart")), &error)) {
            Err(error);
            return int(Refused);
        }
        return int(Done);
    }
    QList<int> shown;
    const auto isChecked = [&model](const QString& name) { return model.request().checked(name); };
    // Only columns that ColumnShown keeps, judged by the request's checked boxes, reach the
    // output.
    for (int i = 0; i < model.columns().size(); ++i)
        if (ColumnShown(def, model.columns(), i, isChecked))
            shown << i;
    const TableOut table = model.table(shown);
    // report allows at most one output option, so the first of xls or xlsx that is present writes
    // its file and returns.
    for (const QString& kind : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        if (!a.options.contains(kind))
            continue;
        QString error;
        if (!WriteTableFile(a.option(kind), table, kind == QLatin1String("xlsx") ? SheetFileType::Xlsx : SheetFileType::Xls, &error)) {
            Err(QStringLiteral("导出失败(") + error + u')');
            return int(Refused);
        }
        return int(Done);
    }
    // CSV to stdout is the default, and also what --csv selects.
    const QByteArray csv = TableToCsv(table);
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    std::fflush(stdout);
    return int(Done);
}

int report(const Args& a)
{
    const bool listing = a.flag(QStringLiteral("list"));
    // Exactly one of --list or a class name must be given; either mistake is a usage error.
    if (listing != a.words.isEmpty()) {
        Err(listing ? QStringLiteral("--list 不带报表类名") : QStringLiteral("缺少参数 报表类名"));
        return Usage;
    }
    if (listing)
        return list();
    int outputs = 0;
    for (const QString& o : kOutputs)
        outputs += a.options.contains(o) ? 1 : 0;
    if (outputs > 1) {
        Err(QStringLiteral("--csv、--xls、--xlsx、--chart 只能选一个"));
        return Usage;
    }
    const ReportDef& def = *FindReport(a.words.first()); // known: its options were found
    // a chart is refused before anything is read: a member without one, a file that cannot be written
    if (a.options.contains(QStringLiteral("chart"))) {
        if (!def.chart.isSet()) {
            Err(QStringLiteral("报表 %1（%2）没有图表").arg(def.className, def.caption));
            return int(Refused);
        }
        // ChartFileRefusal returns a non-empty reason when the chart path cannot be used.
        if (const QString why = ChartFileRefusal(a.option(QStringLiteral("chart"))); !why.isEmpty()) {
            Err(QStringLiteral("图表保存失败(") + why + u')');
            return int(Refused);
        }
    }
    // the right of the report's window in the navigator
    return RunAsOperator(a, [&](const Args&) { return Result<int>(NavigatorEntryOf(def.className)); }, [&] { return run(def, a); });
}

} // namespace

void RegisterReportCommands()
{
    // The class name operand is required, and drawsWith = chart makes main start a full
    // QApplication only when --chart is present.
    Commands() << Command{.words = {QStringLiteral("report")},
                          .summary = QStringLiteral("运行一个报表窗口的查询，写出 CSV、.xls 或 .xlsx（该窗口的权限）；"
                                                    "条件选项随报表而定：zova-cli report 报表类名 --help；--list 列出报表"),
                          .operands = {{QStringLiteral("报表类名"), Form::Text, true}},
                          .options = {{QStringLiteral("list"), Form::Flag, QStringLiteral("列出所有报表的类名和标题（无须登录）")}},
                          .login = Login::Own,
                          .drawsWith = QStringLiteral("chart"),
                          .optionsOf = reportOptions,
                          .run = report};
}

} // namespace zova::cli
