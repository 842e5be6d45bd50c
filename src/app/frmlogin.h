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

    /// The program goes over to the sample books in their own folder (SampleDataDir()), made
    /// there first when missing (a progress dialog meanwhile); the real books stay as they are.
    /// False, with the reason said, when they could not be made or opened.
    static bool OpenSampleBooks(QWidget* parent = nullptr);
    /// The program works on the sample books.
    static bool OnSampleBooks();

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
    /// "打开示例账套"
    void openSample();
    /// The offer of the sample books and the word on starting real books, while the books are empty.
    void showEmptyBooksHelp();
    static QPixmap builtInPicture();

    enum class Drag { None, Move, TopLeft, TopRight, Top };
    LoginModel m_model;
    QPixmap m_picture;
    QLineEdit* edtCode;
    QLineEdit* edtPwd;
    QLineEdit* edtName;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnSample;
    QLabel* lblEmpty;
    Drag m_drag = Drag::None;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

} // namespace zova
