#include "cli/cli.h"
#include "cli/commands.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "engine/monthend.h"
#include "engine/rebuild.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace zova::cli {

namespace {

const QString kCalcUsage = QStringLiteral("cost calc [--until yyyy-MM] [--yes] --operator 编码");
const QString kDeleteUsage = QStringLiteral("cost delete --yes --operator 编码");
const QString kCloseUsage = QStringLiteral("month close --yes --operator 编码");
const QString kReopenUsage = QStringLiteral("month reopen --yes --operator 编码");
const QString kBalancesUsage = QStringLiteral("rebuild balances --yes --operator 编码");
const QString kBatchesUsage = QStringLiteral("rebuild batches --yes --operator 编码");

/// Progress on standard error once an operation has run for more than a moment.
class ProgressLines {
public:
    ProgressLines() { m_timer.start(); }
    StepReporter reporter(const QString& what)
    {
        return [this, what](const QString& step) {
            if (m_timer.elapsed() > 1000)
                Err(what + QStringLiteral("：") + step);
        };
    }
private:
    QElapsedTimer m_timer;
};

/// Runs an operator's action behind the right of a navigator entry.
int entryAction(const Args& a, const QString& usage, int roleid, const std::function<ActionOutcome()>& action)
{
    return RunCommand(a, a.words.isEmpty(), usage, true, [&] {
        if (const Result<> right = RequireRight(roleid); !right) {
            Err(right.refusal());
            return int(Refused);
        }
        return action() == ActionOutcome::Done ? int(Done) : int(Refused);
    });
}

/// The first day of the month of --until, or an invalid date when it is not yyyy-MM.
QDate untilMonth(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return {};
    return QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

int costCalc(const Args& a)
{
    const bool hasUntil = a.options.contains(QStringLiteral("until"));
    const QDate until = hasUntil ? untilMonth(a.option(QStringLiteral("until"))) : QDate();
    const bool wellFormed = a.words.isEmpty() && (!hasUntil || until.isValid());
    return RunCommand(a, wellFormed, kCalcUsage, true, [&] {
        if (const Result<> right = RequireRight(RoleId::CostCalc); !right) {
            Err(right.refusal());
            return int(Refused);
        }
        ProgressLines progress;
        do {
            const CostPeriod next = NextCostPeriod();
            if (hasUntil && next.S > until) {
                break;
            }
            CostPeriod done;
            const QString month = DateText(next.S) + QStringLiteral("至") + DateText(next.E);
            if (CalcNextMonthAsked(progress.reporter(month), &done) != ActionOutcome::Done)
                return int(Refused);
            Out(DateText(done.S) + u' ' + DateText(done.E));
        } while (hasUntil);
        return int(Done);
    });
}

} // namespace

void RegisterCostCommands()
{
    Commands() << Command{{QStringLiteral("cost"), QStringLiteral("calc")}, kCalcUsage, costCalc};
    Commands() << Command{{QStringLiteral("cost"), QStringLiteral("delete")}, kDeleteUsage, [](const Args& a) {
        return entryAction(a, kDeleteUsage, RoleId::CostCalc, [] { return DeleteLastCostMonthAsked(); });
    }};
    Commands() << Command{{QStringLiteral("month"), QStringLiteral("close")}, kCloseUsage, [](const Args& a) {
        return entryAction(a, kCloseUsage, RoleId::MonthClose, [] { return MonthEndAsked(MonthEndMode::Close); });
    }};
    Commands() << Command{{QStringLiteral("month"), QStringLiteral("reopen")}, kReopenUsage, [](const Args& a) {
        return entryAction(a, kReopenUsage, RoleId::MonthReopen, [] { return MonthEndAsked(MonthEndMode::Reopen); });
    }};
    Commands() << Command{{QStringLiteral("rebuild"), QStringLiteral("balances")}, kBalancesUsage, [](const Args& a) {
        return entryAction(a, kBalancesUsage, RoleId::BalanceMaintenance, [] {
            ProgressLines progress;
            return RebuildBalancesAsked(progress.reporter(QStringLiteral("余额维护")));
        });
    }};
    Commands() << Command{{QStringLiteral("rebuild"), QStringLiteral("batches")}, kBatchesUsage, [](const Args& a) {
        return entryAction(a, kBatchesUsage, RoleId::BatchMaintenance, [] {
            ProgressLines progress;
            return RebuildBatchOutAsked(progress.reporter(QStringLiteral("批次余额维护")));
        });
    }};
}

} // namespace zova::cli
