/*
 * A status bar holding one bold green label that announces a save with a check-mark prefix.
 */
#include "ui/savenotice.h"

#include <QLabel>

namespace zova {

SaveNotice::SaveNotice(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("stbSaved"));
    setSizeGripEnabled(false);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblSaved"));
    m_label->setStyleSheet(QStringLiteral("QLabel { color: #0b6b2b; font-weight: bold; }"));
    addWidget(m_label, 1);
}

void SaveNotice::saved(const QString& text) { m_label->setText(QStringLiteral("✔ ") + text); }

void SaveNotice::clear() { m_label->clear(); }

QString SaveNotice::text() const
{
    QString t = m_label->text();
    // Strips the two-character "✔ " prefix that saved adds, giving back the text it was passed.
    return t.startsWith(QStringLiteral("✔ ")) ? t.mid(2) : t;
}

} // namespace zova
