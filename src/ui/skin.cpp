#include "ui/skin.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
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
} // namespace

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
}

void MarkPlain(QWidget* w)
{
    w->setProperty("plain", true);
    w->setPalette(w->style()->standardPalette());
}

} // namespace zova
