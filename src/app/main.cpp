#include "app/appwindows.h"
#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "base/prompt.h"
#include "base/session.h"
#include "ui/messageprompt.h"
#include "ui/formhelpers.h"
#include "ui/skin.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("进销存管理软件"));
    zova::LoadChineseTranslations();
    zova::ApplySkin(app);
    // no dialog runs off a small screen
    zova::KeepWindowsOnScreen(&app);
    zova::MessagePrompt prompt;
    zova::Prompt::install(&prompt);
    // every room registers its windows by class name; the navigator opens them by that name
    zova::RegisterAllWindows();

    // --demo: the sample books in their own folder, never the real ones
    if (app.arguments().contains(QStringLiteral("--demo"))) {
        if (!zova::TfrmLogin::OpenSampleBooks())
            return 1;
    } else if (const QString failure = zova::ConnectMainDb(); !failure.isEmpty()) {
        prompt.error(failure, QStringLiteral("提示"));
        return 1;
    }
    {
        zova::TfrmLogin login;
        if (login.exec() != QDialog::Accepted)
            return 0;
    }
    zova::LoadSystemParams();

    zova::TfrmMain main;
    // fill the screen even where no window manager honours "maximised"
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    return app.exec();
}
