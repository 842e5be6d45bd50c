#include "cli/cli.h"
#include "cli/commands.h"

#include <QCoreApplication>

using namespace zova::cli;

namespace {
void printUsage()
{
    Err(QStringLiteral("用法: zova-cli 命令 [选项]"));
    Err(QStringLiteral("通用选项: --db 路径  --operator 编码  --yes"));
    for (const Command& c : Commands())
        Err(QStringLiteral("  zova-cli ") + c.usage);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zova-cli"));
    RegisterAllCommands();

    QStringList raw = app.arguments();
    raw.removeFirst();
    Args args;
    QString error;
    if (!ParseArgs(raw, OptionsWithValues(), &args, &error)) {
        Err(error);
        return Usage;
    }
    if (args.words.isEmpty() || args.words.first() == QLatin1String("help")) {
        printUsage();
        return args.words.isEmpty() ? Usage : Done;
    }
    // the longest matching command words win
    const Command* best = nullptr;
    for (const Command& c : Commands()) {
        if (c.words.size() <= args.words.size() && args.words.mid(0, c.words.size()) == c.words
            && (!best || c.words.size() > best->words.size()))
            best = &c;
    }
    if (!best) {
        Err(QStringLiteral("未知命令: ") + args.words.join(u' '));
        printUsage();
        return Usage;
    }
    Args rest = args;
    rest.words = args.words.mid(best->words.size());
    return best->run(rest);
}
