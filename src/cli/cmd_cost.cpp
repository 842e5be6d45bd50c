/*
 * Adds the month-end commands to Commands(): costing, deleting the last costed month, closing and
 * reopening a month, and rebuilding stock and batch balances. Each command keeps the default
 * Login::Operator, takes --yes because it may ask, and names its window's right through roleid.
 * Each run hands off to an engine action and maps its outcome to an exit code with ExitOf. Only
 * cost calc prints results: the start and end dates of every month it costed, on standard output,
 * while progress stays on standard error. RegisterCostCommands must run before Dispatch or
 * FindCommand.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "engine/monthend.h"
#include "engine/rebuild.h"


namespace zova::cli {

namespace {

/// Costs the next month; with --until every month up to that one, in one run.
int costCalc(const Args& a)
{
    // The timer starts here, so the delay before the line appears covers the whole run.
    ProgressLine progress;
    const CostPeriod next = NextCostPeriod();
    QList<CostPeriod> done;
    if (a.options.contains(QStringLiteral("until"))) {
        // --until has passed the Form::Month check, so appending "-01" always gives a valid first
        // day.
        const QDate until = QDate::fromString(a.option(QStringLiteral("until")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        // If the next month starts after --until's month, everything up to it is already costed.
        // The command exits Done and prints nothing.
        if (next.S > until)
            return int(Done);
        // The label runs from the next month's first day to --until's last day. That last day is
        // found by adding a month to its first day and going back one day.
        const QString months = DateText(next.S) + QStringLiteral("至") + DateText(until.addMonths(1).addDays(-1));
        // The engine fills done with the months it costed. On refusal, nothing is printed here.
        if (CalcMonthsAsked(until, progress.reporter(months), &done) != ActionOutcome::Done)
            return int(Refused);
    } else {
        CostPeriod month;
        if (CalcNextMonthAsked(progress.reporter(DateText(next.S) + QStringLiteral("至") + DateText(next.E)), &month) != ActionOutcome::Done)
            return int(Refused);
        done << month;
    }
    // This is reached only on success, and prints one "start end" line per month, oldest first as
    // done holds them.
    for (const CostPeriod& p : done)
        Out(DateText(p.S) + u' ' + DateText(p.E));
    return int(Done);
}

} // namespace

void RegisterCostCommands()
{
    // No login is set, so the default Login::Operator applies: --operator is required and
    // RoleId::CostCalc is checked before costCalc runs.
    Commands() << Command{.words = {QStringLiteral("cost"), QStringLiteral("calc")},
                          .summary = QStringLiteral("计算下一个月的成本，如“成本计算”；输出该月的起止日期"),
                          .options = {{QStringLiteral("until"), Form::Month, QStringLiteral("逐月计算，直到这个月")}},
                          .asks = true,
                          .roleid = RoleId::CostCalc,
                          .run = costCalc};
    Commands() << Command{.words = {QStringLiteral("cost"), QStringLiteral("delete")},
                          .summary = QStringLiteral("删除最后计算的月份（未结账的），如“删除”"),
                          .asks = true,
                          .roleid = RoleId::CostCalc,
                          .run = [](const Args&) { return ExitOf(DeleteLastCostMonthAsked()); }};
    Commands() << Command{.words = {QStringLiteral("month"), QStringLiteral("close")},
                          .summary = QStringLiteral("月末结账：结最早未结账的月份"),
                          .asks = true,
                          .roleid = RoleId::MonthClose,
                          .run = [](const Args&) { return ExitOf(MonthEndAsked(MonthEndMode::Close)); }};
    Commands() << Command{.words = {QStringLiteral("month"), QStringLiteral("reopen")},
                          .summary = QStringLiteral("月末反结账：反结最后结账的月份"),
                          .asks = true,
                          .roleid = RoleId::MonthReopen,
                          .run = [](const Args&) { return ExitOf(MonthEndAsked(MonthEndMode::Reopen)); }};
    Commands() << Command{.words = {QStringLiteral("rebuild"), QStringLiteral("balances")},
                          .summary = QStringLiteral("库存余额维护"),
                          .asks = true,
                          .roleid = RoleId::BalanceMaintenance,
                          .run = [](const Args&) {
                              // The ProgressLine lives until the engine action returns, which the
                              // captured reporter requires.
                              ProgressLine progress;
                              return ExitOf(RebuildBalancesAsked(progress.reporter(QStringLiteral("余额维护"))));
                          }};
    Commands() << Command{.words = {QStringLiteral("rebuild"), QStringLiteral("batches")},
                          .summary = QStringLiteral("批次余额维护"),
                          .asks = true,
                          .roleid = RoleId::BatchMaintenance,
                          .run = [](const Args&) {
                              ProgressLine progress;
                              return ExitOf(RebuildBatchOutAsked(progress.reporter(QStringLiteral("批次余额维护"))));
                          }};
}

} // namespace zova::cli
