#include "cli/cli.h"
#include "cli/commands.h"

#include "maintenance/samplebooks.h"

#include <QDir>

namespace zova::cli {

namespace {

int demo(const Args& a)
{
    if (a.words.size() != 1 || !a.options.isEmpty() || !a.db.isEmpty()) {
        Err(QStringLiteral("用法: zova-cli demo 路径"));
        return Usage;
    }
    const QString path = a.words.first();
    SampleReport report;
    if (const QString failure = MakeSampleBooks(path, &report); !failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    Out(QStringLiteral("已建立示例账套 %1：%2 张单据，%3 行明细，%4 个月已计算成本，第一个月已结账")
            .arg(QDir::toNativeSeparators(path))
            .arg(report.documents)
            .arg(report.lines)
            .arg(report.costedMonths));
    return Done;
}

} // namespace

void RegisterDemoCommands()
{
    Commands() << Command{{QStringLiteral("demo")}, QStringLiteral("demo 路径   (建立示例账套：一家家电商店三个月的业务)"), demo};
}

} // namespace zova::cli
