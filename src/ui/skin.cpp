/*
 * Sets up the look of the whole program: the Fusion style, a CJK font at 10 points, a tinted
 * palette and one style sheet whose every rule needs the dynamic property plain to be "false". An
 * application-wide event filter stamps each widget with that property when it is first polished,
 * copying "true" from any plain ancestor and giving such widgets Fusion's stock palette instead.
 * MarkPlain stamps an already polished subtree afterwards and repolishes it, so the sheet's
 * selectors are checked again. Widgets polished before ApplySkin installs the filter get no
 * property and so match no rule of the sheet.
 */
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
#include <memory>

namespace zova {

namespace {
// Starts from the palette passed in (ApplySkin passes Fusion's standard one) and overrides only
// the roles listed; every other role keeps the base value. The two disabled colours apply to the
// Disabled group only, while the other roles are set for all groups.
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

// One sheet for every window. Qt style sheets know no negation, so every rule asks for
// [plain="false"]: each widget gets that property when it is polished, and a widget marked plain
// (and everything inside it) gets "true", matches no rule and keeps Fusion's own look.
const char kSheet[] = R"(
QWidget#pnlTop[plain="false"] {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db5, stop:1 #245892);
    border-bottom: 1px solid #1b4574;
}
QWidget#pnlTop QLabel#lblTitle[plain="false"] { color: white; }
QWidget#pnlTop QToolButton[plain="false"] {
    color: white; border: 1px solid transparent; border-radius: 6px; padding: 3px 6px;
}
QWidget#pnlTop QToolButton[plain="false"]:hover { background: rgba(255,255,255,40); border-color: rgba(255,255,255,90); }
QWidget#pnlTop QToolButton[plain="false"]:pressed { background: rgba(0,0,0,40); }
QTabWidget#pgcMain[plain="false"]::pane { border: none; background: white; }
QListWidget[navigator="true"][plain="false"] { background: white; border: none; padding: 10px; }
QStatusBar[plain="false"] { background: #e4ebf4; border-top: 1px solid #c3cfdf; color: #2a3b52; }
QStatusBar[plain="false"]::item { border: none; }
QStatusBar QLabel[plain="false"] { padding: 2px 10px; }
QGroupBox[plain="false"] {
    border: 1px solid #b9c8da; border-radius: 5px; margin-top: 12px; padding: 8px 6px 6px 6px;
    background: #f8fafd;
}
QGroupBox[plain="false"]::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 4px;
    color: #1d4f8a; font-weight: bold;
}
QPushButton[plain="false"] {
    border: 1px solid #8fa8c6; border-radius: 4px; padding: 5px 14px; min-height: 18px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dde7f3);
    color: #1c2e45;
}
QPushButton[plain="false"]:hover { border-color: #3a78c2; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #cfe0f5); }
QPushButton[plain="false"]:pressed { background: #c3d6ee; }
QPushButton[plain="false"]:default { border: 1px solid #2f6db5; }
QPushButton[plain="false"]:disabled { color: #9aa5b1; border-color: #c8d2de; background: #eef2f7; }
QLineEdit[plain="false"], QComboBox[plain="false"], QSpinBox[plain="false"], QDoubleSpinBox[plain="false"],
QDateEdit[plain="false"], QPlainTextEdit[plain="false"], QTextEdit[plain="false"] {
    border: 1px solid #a9b9cc; border-radius: 3px; padding: 2px 4px; background: white;
    selection-background-color: #3a78c2;
}
QLineEdit[plain="false"]:focus, QComboBox[plain="false"]:focus, QSpinBox[plain="false"]:focus,
QDoubleSpinBox[plain="false"]:focus, QDateEdit[plain="false"]:focus { border-color: #3a78c2; }
QLineEdit[plain="false"]:read-only { background: #f1f4f8; }
QTableView[plain="false"], QTreeView[plain="false"] {
    border: 1px solid #b9c8da; background: white; alternate-background-color: #f4f8fd;
    gridline-color: #d5dfeb; selection-background-color: #3a78c2; selection-color: white;
}
QHeaderView[plain="false"]::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #dfe7f1);
    border: none; border-right: 1px solid #c3cfdf; border-bottom: 1px solid #c3cfdf;
    padding: 4px 6px; color: #1c2e45;
}
QMenu[plain="false"] { background: white; border: 1px solid #b9c8da; }
QMenu[plain="false"]::item { padding: 5px 24px 5px 20px; }
QMenu[plain="false"]::item:selected { background: #dbe8f8; color: #1c2e45; }
QToolTip { background: #fffbe6; color: #333; border: 1px solid #d8c98a; }
)";

// Built once, on the first call, as a function-local static; the temporary Fusion style it is read
// from is freed by the unique_ptr, but the copied palette outlives it. Later calls return the same
// cached value.
QPalette plainPalette()
{
    static const QPalette p = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion->standardPalette();
    }();
    return p;
}

// Starts at the parent, not at w itself, and stops at the first ancestor whose plain property is
// true. An ancestor not yet stamped has an invalid property, which toBool turns into false.
// Example: a label inside a group box inside a dialog given to MarkPlain finds the dialog and
// returns true.
bool insidePlain(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->property("plain").toBool())
            return true;
    return false;
}

/// Marks every widget, before the style polishes it, as skinned or plain.
class SkinMarker : public QObject {
public:
    using QObject::QObject;
    // Acts only on a widget's Polish event and only while its plain property is still unset, so
    // the first polish decides and later repolishes keep the value, including one set by
    // MarkPlain. Returning false always passes the event on, so the widget is still polished, now
    // with the property the sheet's selectors look for.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // isWidgetType is checked first, which is what makes the static_cast below valid.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (!w->property("plain").isValid()) {
                const bool plain = insidePlain(w);
                w->setProperty("plain", plain);
                // The application palette is the skin palette, so a plain widget needs Fusion's
                // palette set on it explicitly to look unskinned.
                if (plain)
                    w->setPalette(plainPalette());
            }
        }
        return false;
    }
};

// A widget not yet polished is skipped: it will be polished later and will already carry its
// property then. For a polished one, unpolish followed by polish makes the style sheet match the
// selectors against the new property value, and update repaints it.
void repolish(QWidget* w)
{
    if (!w->testAttribute(Qt::WA_WState_Polished))
        return;
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}
} // namespace

QString SkinStyleSheet() { return QString::fromUtf8(kSheet); }

// Checks three families in a fixed order of preference and returns the first one the font database
// lists, by exact name. When none is installed the result is empty, and ApplySkin then keeps the
// application's own family.
QString CjkFontFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* want : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Microsoft YaHei"})
        if (families.contains(QString::fromLatin1(want)))
            return QString::fromLatin1(want);
    return {};
}

// QApplication::setStyle takes ownership of the Fusion style made here. The point size is set to
// 10 whether or not a CJK family was found, and the palette is derived from this same style's
// standard palette.
void ApplySkin(QApplication& app)
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    app.setStyle(fusion);
    QFont f = app.font();
    if (const QString family = CjkFontFamily(); !family.isEmpty())
        f.setFamily(family);
    f.setPointSize(10);
    app.setFont(f);
    app.setPalette(skinPalette(fusion->standardPalette()));
    // The static pointer means the marker is installed only once per process, even if ApplySkin
    // runs again. It is parented to the application, so it is freed with it.
    static SkinMarker* marker = nullptr;
    if (!marker) {
        marker = new SkinMarker(&app);
        app.installEventFilter(marker);
    }
    app.setStyleSheet(SkinStyleSheet());
}

// The descendants are collected first (findChildren searches the whole subtree) and each is
// stamped "true" and repolished one by one. This is needed because they were already polished as
// "false", and the marker never changes a property that is already set. Widgets added inside w
// later are covered by the marker, through insidePlain.
void MarkPlain(QWidget* w)
{
    w->setPalette(plainPalette());
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    w->setProperty("plain", true);
    repolish(w);
    for (QWidget* c : inside) {
        c->setProperty("plain", true);
        c->setPalette(plainPalette());
        repolish(c);
    }
}

} // namespace zova
