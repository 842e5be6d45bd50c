#include "cli/cli.h"
#include "cli/commands.h"

#include <QApplication>
#include <QGuiApplication>

#include <memory>

using namespace zova::cli;

int main(int argc, char* argv[])
{
    RegisterAllCommands();
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);

    // printing lays out text with real fonts: a GUI application, without a screen when there is none
    const Command* command = FindCommand(raw);
    // a chart is drawn by widgets of their own (Qt Charts): a whole application
    const bool charts = command && !command->drawsWith.isEmpty() && raw.contains(QStringLiteral("--") + command->drawsWith);
    const bool gui = command && (command->draws || charts);
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(charts ? new QApplication(argc, argv)
                                          : gui  ? new QGuiApplication(argc, argv)
                                                 : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("zova-cli"));
    return Dispatch(raw);
}
