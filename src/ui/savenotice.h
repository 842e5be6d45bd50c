#pragma once

#include <QStatusBar>

class QLabel;

namespace zova {

/// The line at the foot of a document window that says a save went through ("已保存：销售单[000003]"),
/// in plain sight and without a click. It stays until the next entry begins (clear()).
class SaveNotice : public QStatusBar {
public:
    explicit SaveNotice(QWidget* parent);
    /// Shows the text of a successful save.
    void saved(const QString& text);
    void clear();
    /// What the line shows now (empty when nothing).
    QString text() const;

private:
    QLabel* m_label;
};

} // namespace zova
