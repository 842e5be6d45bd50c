#include "ui/skin.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace zova {

namespace {
QPalette skinPalette(const QPalette& base)
{
    QPalette p = base;
    p.setColor(QPalette::Window, QColor(0xf2, 0xf5, 0xfa));
    p.setColor(QPalette::Button, QColor(0xe6, 0xed, 0xf6));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf5, 0xf8, 0xfc));
    p.setColor(QPalette::Highlight, QColor(0x3a, 0x78, 0xc2));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xdb, 0xe4, 0xef));
    p.setColor(QPalette::Mid, QColor(0xa9, 0xb9, 0xcc));
    p.setColor(QPalette::Dark, QColor(0x8a, 0x9b, 0xb0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9a, 0xa5, 0xb1));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9a, 0xa5, 0xb1));
    return p;
}

// One sheet for every window. Qt style sheets know no negation, so a plain widget is not excluded
// here: MarkPlain gives it a style of its own, which the sheet does not reach.
const char kSheet[] = R"(
QWidget#pnlTop {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db5, stop:1 #245892);
    border-bottom: 1px solid #1b4574;
}
QWidget#pnlTop QLabel#lblTitle { color: white; }
QWidget#pnlTop QToolButton {
    color: white; border: 1px solid transparent; border-radius: 6px; padding: 3px 6px;
}
QWidget#pnlTop QToolButton:hover { background: rgba(255,255,255,40); border-color: rgba(255,255,255,90); }
QWidget#pnlTop QToolButton:pressed { background: rgba(0,0,0,40); }
QTabWidget#pgcMain::pane { border: none; background: white; }
QListWidget[navigator="true"] { background: white; border: none; padding: 10px; }
QStatusBar { background: #e4ebf4; border-top: 1px solid #c3cfdf; color: #2a3b52; }
QStatusBar::item { border: none; }
QStatusBar QLabel { padding: 2px 10px; border-right: 1px solid #c3cfdf; }
QGroupBox {
    border: 1px solid #b9c8da; border-radius: 5px; margin-top: 12px; padding: 8px 6px 6px 6px;
    background: #f8fafd;
}
QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 4px;
    color: #1d4f8a; font-weight: bold;
}
QPushButton {
    border: 1px solid #8fa8c6; border-radius: 4px; padding: 5px 14px; min-height: 18px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dde7f3);
    color: #1c2e45;
}
QPushButton:hover { border-color: #3a78c2; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #cfe0f5); }
QPushButton:pressed { background: #c3d6ee; }
QPushButton:default { border: 1px solid #2f6db5; }
QPushButton:disabled { color: #9aa5b1; border-color: #c8d2de; background: #eef2f7; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QPlainTextEdit, QTextEdit {
    border: 1px solid #a9b9cc; border-radius: 3px; padding: 2px 4px; background: white;
    selection-background-color: #3a78c2;
}
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus { border-color: #3a78c2; }
QLineEdit:read-only { background: #f1f4f8; }
QTableView, QTreeView, QTreeWidget {
    border: 1px solid #b9c8da; background: white; alternate-background-color: #f4f8fd;
    gridline-color: #d5dfeb; selection-background-color: #3a78c2; selection-color: white;
}
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #dfe7f1);
    border: none; border-right: 1px solid #c3cfdf; border-bottom: 1px solid #c3cfdf;
    padding: 4px 6px; color: #1c2e45;
}
QToolTip { background: #fffbe6; color: #333; border: 1px solid #d8c98a; }
QMenu { background: white; border: 1px solid #b9c8da; }
QMenu::item { padding: 5px 24px 5px 20px; }
QMenu::item:selected { background: #dbe8f8; color: #1c2e45; }
)";

QStyle* plainStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        style->setParent(qApp);
    }
    return style;
}

/// Gives children that arrive later the plain style of their plain ancestor.
class PlainKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->style() != plainStyle())
                MarkPlain(static_cast<QWidget*>(child));
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QString SkinStyleSheet() { return QString::fromUtf8(kSheet); }

void ApplySkin(QApplication& app)
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    app.setStyle(fusion);
    QFont f = app.font();
    const QStringList families = QFontDatabase::families();
    for (const char* want : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Microsoft YaHei"}) {
        if (families.contains(QString::fromLatin1(want))) {
            f.setFamily(QString::fromLatin1(want));
            break;
        }
    }
    f.setPointSize(10);
    app.setFont(f);
    app.setPalette(skinPalette(fusion->standardPalette()));
    app.setStyleSheet(SkinStyleSheet());
}

void MarkPlain(QWidget* w)
{
    w->setProperty("plain", true);
    w->setStyle(plainStyle());
    w->setPalette(plainStyle()->standardPalette());
    for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        MarkPlain(child);
    if (!w->findChild<PlainKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        w->installEventFilter(new PlainKeeper(w));
}

} // namespace zova
