#include "cli/cli.h"
#include "cli/commands.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "engine/monthend.h"
#include "engine/rebuild.h"


namespace zova::cli {

namespace {

/// Costs the next month; with --until month after month up to that month.
int costCalc(const Args& a)
{
    const bool hasUntil = a.options.contains(QStringLiteral("until"));
    const QDate until = QDate::fromString(a.option(QStringLiteral("until")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    ProgressLine progress;
    do {
        const CostPeriod next = NextCostPeriod();
        if (hasUntil && next.S > until)
            break;
        CostPeriod done;
        const QString month = DateText(next.S) + QStringLiteral("至") + DateText(next.E);
        if (CalcNextMonthAsked(progress.reporter(month), &done) != ActionOutcome::Done)
            return int(Refused);
        Out(DateText(done.S) + u' ' + DateText(done.E));
    } while (hasUntil);
    return int(Done);
}

} // namespace

void RegisterCostCommands()
{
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
