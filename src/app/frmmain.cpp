#include "app/frmmain.h"

#include "app/prompt.h"
#include "app/session.h"
#include "data/db.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zova {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("pnlTop"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0x2f, 0x6d, 0xb5));
    pal.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(pal);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(16, 8, 16, 8);
    m_title = new QLabel(strip);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = m_title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    m_title->setFont(tf);
    stripLayout->addWidget(m_title);
    stripLayout->addStretch(1);
    layout->addWidget(strip);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("pgcMain"));
    m_tabs->setTabPosition(QTabWidget::West);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    buildStatusBar();
    setWindowTitle(Title());
    m_title->setText(Title());
}

void TfrmMain::buildStatusBar()
{
    QString business;
    try {
        business = GetParam(18);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    const QStringList panels = {
        QStringLiteral("站点：") + LoginState.SiteName,
        QStringLiteral("操作员：") + LoginState.OperName,
        QStringLiteral("业务日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
        QStringLiteral("使用单位：") + business,
    };
    int i = 0;
    for (const QString& text : panels) {
        auto* l = new QLabel(text, statusBar());
        l->setObjectName(QStringLiteral("stbPanel%1").arg(i++));
        statusBar()->addWidget(l, 1);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!Prompt::current().question(QStringLiteral("确认要退出吗？"), QStringLiteral("询问"))) {
        event->ignore();
        return;
    }
    try {
        WriteLog(QStringLiteral("退出系统"));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    event->accept();
}

} // namespace zova
