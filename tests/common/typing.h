#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace zova::test {

/// Types into a box as a clerk does, replacing what it held: Chinese text arrives as an
/// input-method commit (QTest::keyClicks aborts on it in Qt 6.4).
inline void TypeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->clear();
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(e, &ev);
}

} // namespace zova::test
