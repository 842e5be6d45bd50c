#include "cli/cli.h"
#include "cli/commands.h"

#include "base/session.h"
#include "base/rights.h"
#include "reports/allreports.h"
#include "reports/reportmodel.h"
#include "data/codelookup.h"

#include <QSet>
#include <cstdio>

namespace zova::cli {

namespace {

using namespace reports;

const QString kReportUsage = QStringLiteral(
    "report 报表类名 [--from yyyy-MM-dd] [--to yyyy-MM-dd] [条件] [--csv | --xls 文件 | --xlsx 文件] --operator 编码"
    " | report --list");

const QStringList kConditionOptions{"buyer", "seller", "bm", "brand", "ck", "acc", "jstype", "spno", "spname", "spmodal", "psn", "detail"};

bool parseDate(const Args& a, const QString& name, QDate* out)
{
    if (!a.options.contains(name))
        return true;
    const QDate d = QDate::fromString(a.option(name), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        Err(QStringLiteral("选项 --%1 的日期应为 yyyy-MM-dd: %2").arg(name, a.option(name)));
        return false;
    }
    *out = d;
    return true;
}

/// The value of a condition as its box would hold it: the codes with their names, the typed text,
/// or the check. False (and the reason said) for a code the books do not have.
bool conditionValue(const ConditionDef& c, const QString& given, ConditionValue* out)
{
    if (c.kind == CondKind::Check) {
        *out = {QStringLiteral("1"), c.label};
        return true;
    }
    if (c.kind == CondKind::Text) {
        *out = {QString(), given};
        return true;
    }
    const ConditionSource* src = ConditionSourceOf(c.name);
    QStringList codes = c.kind == CondKind::MultiPicker ? given.split(u',', Qt::SkipEmptyParts) : QStringList{given};
    QStringList names;
    for (QString& code : codes) {
        code = code.trimmed();
        Query q = Db::main().query(QStringLiteral("select %1 from %2 where %3=:c").arg(src->nameColumn, src->table, src->codeColumn),
                                   {{QStringLiteral("c"), code}});
        if (q.eof() || code.isEmpty()) {
            Err(QStringLiteral("编号不存在: --%1 %2").arg(c.name, code));
            return false;
        }
        names << q.str(0);
    }
    *out = {codes.join(u','), names.join(u',')};
    return true;
}

int list()
{
    RegisterAllReports();
    for (const ReportDef& d : ReportDefs())
        Out(d.className + u'\t' + d.caption);
    return Done;
}

int report(const Args& a)
{
    if (a.flag(QStringLiteral("list")))
        return a.words.isEmpty() ? list() : (Err(QStringLiteral("用法: zova-cli ") + kReportUsage), int(Usage));
    RegisterAllReports();
    const ReportDef* def = a.words.size() == 1 ? FindReport(a.words.first()) : nullptr;
    if (!def) {
        Err(a.words.size() == 1 ? QStringLiteral("未知报表: ") + a.words.first() : QStringLiteral("用法: zova-cli ") + kReportUsage);
        return Usage;
    }
    // every option must be one this report knows
    int outputs = 0;
    for (auto it = a.options.constBegin(); it != a.options.constEnd(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("csv") || name == QLatin1String("xls") || name == QLatin1String("xlsx")) {
            ++outputs;
            continue;
        }
        if ((name == QLatin1String("from") || name == QLatin1String("to")) && def->hasDates())
            continue;
        if (!def->condition(name)) {
            Err(QStringLiteral("报表 %1 没有选项 --%2").arg(def->className, name));
            return Usage;
        }
    }
    if (outputs > 1) {
        Err(QStringLiteral("--csv、--xls、--xlsx 只能选一个"));
        return Usage;
    }
    QDate from, to; // not given: the member's own preset
    if (!parseDate(a, QStringLiteral("from"), &from) || !parseDate(a, QStringLiteral("to"), &to))
        return Usage;

    return RunCommand(a, true, kReportUsage, true, [&] {
        // made once the books are open: a member's columns may follow them (one pair per warehouse)
        ReportModel model(*def);
        if (from.isValid())
            model.request().from = from;
        if (to.isValid())
            model.request().to = to;
        // the same right as the navigator entry of the window
        Query role = Db::main().query(QStringLiteral("select roleid from roles where frmname=:f"), {{QStringLiteral("f"), def->className}});
        if (!role.eof()) {
            if (const Result<> right = RequireRight(int(role.integer(0))); !right) {
                Err(right.refusal());
                return int(Refused);
            }
        }
        for (const ConditionDef& c : def->conditions) {
            if (!a.options.contains(c.name))
                continue;
            ConditionValue v;
            if (!conditionValue(c, a.option(c.name), &v))
                return int(Refused);
            model.request().values.insert(c.name, v);
        }
        const QString missing = model.missingCondition();
        if (!missing.isEmpty()) {
            Err(missing);
            return int(Refused);
        }
        model.run();
        QList<int> shown;
        for (int i = 0; i < model.columns().size(); ++i)
            if (model.columns()[i].fixed || ColumnShownInIni(def->windowKey, i))
                shown << i;
        const TableOut table = model.table(shown);
        for (const char* kind : {"xls", "xlsx"}) {
            const QString name = QString::fromLatin1(kind);
            if (!a.options.contains(name))
                continue;
            QString error;
            if (!WriteTableFile(a.option(name), table, name == QLatin1String("xlsx") ? SheetFileType::Xlsx : SheetFileType::Xls, &error)) {
                Err(QStringLiteral("导出失败(") + error + u')');
                return int(Refused);
            }
            return int(Done);
        }
        const QByteArray csv = TableToCsv(table);
        std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
        std::fflush(stdout);
        return int(Done);
    });
}

} // namespace

QStringList ReportValueOptions()
{
    return {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("buyer"),
            QStringLiteral("seller"), QStringLiteral("bm"), QStringLiteral("brand"), QStringLiteral("ck"), QStringLiteral("acc"),
            QStringLiteral("jstype"), QStringLiteral("spno"), QStringLiteral("spname"), QStringLiteral("spmodal"), QStringLiteral("psn")};
}

void RegisterReportCommands()
{
    Commands() << Command{{QStringLiteral("report")}, kReportUsage, report};
}

} // namespace zova::cli
