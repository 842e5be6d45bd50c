#include "cli/cli.h"
#include "cli/commands.h"

#include <QGuiApplication>

#include <memory>

using namespace zova::cli;

namespace {
/// The usage: on standard output when it was asked for, else on standard error.
void printUsage(bool asked)
{
    const auto say = asked ? Out : Err;
    say(QStringLiteral("用法: zova-cli 命令 [选项]"));
    say(QStringLiteral("通用选项: --db 路径  --operator 编码  --yes"));
    for (const Command& c : Commands())
        say(QStringLiteral("  zova-cli ") + c.usage);
}
} // namespace

int main(int argc, char* argv[])
{
    RegisterAllCommands();
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    Args args;
    QString error;
    const bool parsed = ParseArgs(raw, OptionsWithValues(), &args, &error);

    // printing lays out text with real fonts: a GUI application, without a screen when there is none
    const bool gui = parsed && CommandNeedsGui(args.words);
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("zova-cli"));

    if (!parsed) {
        Err(error);
        return Usage;
    }
    // "--help", "-h" and "help" ask for the usage; nothing at all is a usage error
    const bool asked = (args.words.isEmpty() && args.flag(QStringLiteral("help")))
        || (!args.words.isEmpty() && (args.words.first() == QLatin1String("help") || args.words.first() == QLatin1String("-h")));
    if (args.words.isEmpty() || asked) {
        printUsage(asked);
        return asked ? Done : Usage;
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
        printUsage(false);
        return Usage;
    }
    Args rest = args;
    rest.words = args.words.mid(best->words.size());
    return best->run(rest);
}
