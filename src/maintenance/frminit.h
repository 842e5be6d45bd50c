#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;

namespace zova {

/// "数据初始化": deletes every document and, as ticked, master data.
class TfrmInit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInit(QWidget* parent = nullptr);
    /// The eleven boxes in their order; the first ("所有单据") is always ticked.
    const QList<QCheckBox*>& boxes() const { return m_boxes; }
    void run();

private:
    QList<QCheckBox*> m_boxes;
};

} // namespace zova
