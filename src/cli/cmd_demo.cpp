/*
 * Registers demo, which builds sample books at the given path with MakeSampleBooks while a
 * ProgressLine shows its progress, then prints the counts that MakeSampleBooks left in the
 * SampleReport.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "maintenance/samplebooks.h"

#include <QDir>

namespace zova::cli {

namespace {

int demo(const Args& a)
{
    const QString path = a.words.first();
    SampleReport report;
    ProgressLine progress;
    // An empty return means success, and only then are the report's counts printed. Any other text
    // is the reason for the failure.
    if (const QString failure = MakeSampleBooks(path, &report, progress.reporter(QStringLiteral("正在建立示例账套"))); !failure.isEmpty()) {
        Err(failure);
        return Refused;
    }
    // The arguments fill %1 to %4 in order: the path in native separators, documents, lines and
    // costed months.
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
    // new books of their own: nobody to log in as, no books to name
    Commands() << Command{.words = {QStringLiteral("demo")},
                          .summary = QStringLiteral("建立示例账套：一家家电商店三个月的业务"),
                          .operands = {{QStringLiteral("路径"), Form::File}},
                          .login = Login::None,
                          .books = false,
                          .run = demo};
}

} // namespace zova::cli
