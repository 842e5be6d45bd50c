#pragma once

#include <QWidget>
#include <functional>

class QTextBrowser;
class QToolButton;

namespace zova {

/// "帮助主题": the program's help, shipped with it as HTML pages with pictures, read inside the
/// program. When the help document "帮助文档.doc" lies beside the executable, a button opens it
/// in the desktop's program for it.
class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    /// opener opens a file in the desktop's program for it (the main window's).
    explicit TfrmHelp(std::function<bool(const QString&)> opener, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    /// The first page of the help.
    static QString HomePage() { return QStringLiteral("qrc:/help/index.html"); }

private:
    QTextBrowser* m_browser;
    QToolButton* m_document;
    std::function<bool(const QString&)> m_open;
};

} // namespace zova
