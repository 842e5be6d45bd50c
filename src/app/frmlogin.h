#pragma once

#include "base/loginmodel.h"

#include <QDialog>
#include <QPixmap>

class QLineEdit;
class QPushButton;
class QLabel;

namespace zova {

/// The login window: a borderless picture with the code, password and site/name boxes.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    LoginModel& model() { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void lookup();
    void confirm();
    static QPixmap builtInPicture();

    enum class Drag { None, Move, TopLeft, TopRight, Top };
    LoginModel m_model;
    QPixmap m_picture;
    QLineEdit* edtCode;
    QLineEdit* edtPwd;
    QLineEdit* edtName;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    Drag m_drag = Drag::None;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

} // namespace zova
