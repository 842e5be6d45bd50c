/*
 * Builds the help window: a tool bar of text buttons over a QTextBrowser that reads the HTML pages
 * compiled into the ':/help' resource, starting at HomePage(). Home, back and forward drive the
 * browser's own history, and the browser's availability signals turn back and forward on and off.
 * One more button opens the installation's help document through the opener handed in.
 */
#include "app/frmhelp.h"

#include "base/prompt.h"
#include "base/settings.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// the pages are compiled into a static library: their resources are registered by hand
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace zova {

TfrmHelp::TfrmHelp(std::function<bool(const QString&)> opener, QWidget* parent) : QWidget(parent), m_open(std::move(opener))
{
    // The function-local static makes the resource registration run once per process, on the first
    // help window built.
    static const bool registered = (initHelpResources(), true);
    Q_UNUSED(registered)
    setObjectName(QStringLiteral("TfrmHelp"));
    setWindowTitle(QStringLiteral("帮助主题"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    QHash<QToolButton*, QAction*> items;
    // Each button goes onto the bar as a widget, and the action the bar returns is kept, since
    // only that action can hide the button later.
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAutoRaise(true);
        items.insert(b, bar->addWidget(b));
        return b;
    };
    QToolButton* home = button("btnHome", QStringLiteral("目录"));
    QToolButton* back = button("btnBack", QStringLiteral("后退"));
    QToolButton* forward = button("btnForward", QStringLiteral("前进"));
    m_document = button("btnDocument", QStringLiteral("打开帮助文档.doc"));
    QToolButton* close = button("btnClose", QStringLiteral("关闭"));
    // Both start off because the browser has no history yet; its backwardAvailable and
    // forwardAvailable signals turn them on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    // the help document of the installation, when there is one, stays at hand
    const QString doc = AppPath(QStringLiteral("帮助文档.doc"));
    items.value(m_document)->setVisible(QFileInfo::exists(doc)); // a widget of a tool bar shows through its action
    connect(m_document, &QToolButton::clicked, this, [this, doc] {
        // The file is checked again at click time because it may be gone by then; a missing file,
        // no opener or a failed open all give the same error.
        if (!QFileInfo::exists(doc) || !m_open || !m_open(doc))
            Prompt::current().error(QStringLiteral("无法打开帮助文档：") + QDir::toNativeSeparators(doc));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
    m_browser->setSource(QUrl(HomePage()));
    resize(900, 680);
}

} // namespace zova
