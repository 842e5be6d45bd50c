#pragma once

#include <QMainWindow>

class QLabel;
class QTabWidget;

namespace zova {

/// The main window: the title strip, the business tabs and the status bar.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    static QString Title() { return QStringLiteral("晴鹭@家电进销存软件（V8.1）"); }
    QTabWidget* tabs() const { return m_tabs; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();

    QLabel* m_title;
    QTabWidget* m_tabs;
};

} // namespace zova
