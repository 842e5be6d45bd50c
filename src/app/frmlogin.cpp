/*
 * Runs the login dialog on a borderless picture window: leaving the code box looks the operator
 * up, and 登 录 or Enter in the password box confirms, both through the LoginModel, accepting the
 * dialog on success. While the books are empty it offers the sample books and grows taller to make
 * room for the offer; the window moves and resizes itself from its own mouse events.
 */
#include "app/frmlogin.h"

#include "base/settings.h"
#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "maintenance/samplebooks.h"
#include "ui/formhelpers.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

#include <QBitmap>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace zova {

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TfrmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));

    // A readable img/login.bmp beside the program replaces the drawn picture; a file that fails to
    // load keeps the drawn one.
    m_picture = builtInPicture();
    const QString custom = AppPath(QStringLiteral("img/login.bmp"));
    if (QFileInfo::exists(custom)) {
        QPixmap p(custom);
        if (!p.isNull())
            m_picture = p;
    }
    // The window takes the picture's size, and the layout margins below are fractions of it.
    resize(m_picture.size());
    // magenta pixels of the picture are holes in the window
    const QBitmap mask = m_picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor);
    if (!mask.isNull() && mask.toImage() != QBitmap(m_picture.size()).toImage())
        setMask(mask);

    auto* grid = new QGridLayout;
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(50);
    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setMaxLength(18);
    edtPwd->setEchoMode(QLineEdit::Password);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    edtName->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    btnOk = new QPushButton(QStringLiteral("登 录"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取 消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* hint = new QLabel(QStringLiteral("默认编码 001，密码空"), this);
    hint->setObjectName(QStringLiteral("lblHint"));

    grid->addWidget(label(QStringLiteral("操作员编码：")), 0, 0);
    grid->addWidget(edtCode, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("密码：")), 1, 0);
    grid->addWidget(edtPwd, 1, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("站点/姓名：")), 2, 0);
    grid->addWidget(edtName, 2, 1, 1, 2);
    grid->addWidget(hint, 3, 1, 1, 2);
    grid->addWidget(btnOk, 4, 1);
    grid->addWidget(btnCancel, 4, 2);
    // books without goods and documents: the sample business is offered, and how to begin
    btnSample = new QPushButton(QStringLiteral("打开示例账套"), this);
    btnSample->setObjectName(QStringLiteral("btnSample"));
    btnSample->setAutoDefault(false);
    btnSample->setToolTip(QStringLiteral("一家家电商店三个月的业务，另存一处，不会改动您的账套"));
    lblEmpty = new QLabel(QStringLiteral("账套中还没有数据。想先看看怎么用：点“打开示例账套”。\n"
                                         "开始记真实的帐：用 001 登录，在“基础资料”中建立仓库、商品、客户和厂商，"
                                         "录入期初余额，然后就可以开单了。"),
                          this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setWordWrap(true);
    grid->addWidget(btnSample, 5, 1, 1, 2);
    grid->addWidget(lblEmpty, 6, 0, 1, 3);
    // Both stay hidden until showEmptyBooksHelp, called at the end of the constructor, decides.
    btnSample->hide();
    lblEmpty->hide();
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* outer = new QGridLayout(this);
    // Controls start two fifths across and nine twentieths down the picture; for the drawn 520×320
    // picture that is 208 px from the left and 144 px from the top.
    outer->setContentsMargins(m_picture.width() * 2 / 5, m_picture.height() * 9 / 20, 28, 20);
    outer->addLayout(grid, 0, 0);

    setTabOrder(edtCode, edtPwd);
    setTabOrder(edtPwd, btnOk);
    setTabOrder(btnOk, btnCancel);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    edtCode->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLogin::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSample, &QPushButton::clicked, this, &TfrmLogin::openSample);
    showEmptyBooksHelp();
    edtCode->setFocus();
}

// The books count as empty only when they are not the sample books and BooksAreEmpty says so; a
// read error counts as not empty. Empty books add 110 px, so the 320 px drawn picture gives a 430
// px window; the mask is cleared because it covers only the picture's area and would hide the
// added strip.
void TfrmLogin::showEmptyBooksHelp()
{
    bool empty = false;
    try {
        empty = !OnSampleBooks() && BooksAreEmpty();
    } catch (const DbError&) {
        // books that cannot be read say so at the lookup
    }
    btnSample->setVisible(empty);
    lblEmpty->setVisible(empty);
    const int wanted = empty ? m_picture.height() + 110 : m_picture.height();
    if (height() != wanted) {
        clearMask();
        resize(m_picture.width(), wanted);
    }
}

bool TfrmLogin::OnSampleBooks() { return QDir(DataDir()).dirName() == QStringLiteral("示例账套"); }

// The main books are closed first, so none stay open while the sample books are made or the folder
// changes. A failed build reconnects the unchanged folder; a failed connect sets the old folder
// back and reconnects it.
bool TfrmLogin::OpenSampleBooks(QWidget* parent)
{
    const QString before = DataDir();
    const QString folder = OnSampleBooks() ? before : SampleDataDir();
    const QString books = QDir(folder).filePath(QStringLiteral("data/devari.mdb"));
    Db::main().close();
    if (!QFileInfo::exists(books)) {
        // A range of 0–0 makes a busy indicator, and the empty cancel text leaves no cancel
        // button; processEvents paints the dialog before the blocking build.
        QProgressDialog progress(QStringLiteral("正在建立示例账套……"), QString(), 0, 0, parent);
        progress.setWindowTitle(QStringLiteral("打开示例账套"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        QApplication::processEvents();
        // An empty return means success; each step renames the label and processes events so the
        // dialog keeps painting.
        const QString failure = MakeSampleBooks(books, nullptr, [&progress](const QString& step) {
            progress.setLabelText(QStringLiteral("正在建立示例账套：") + step);
            QApplication::processEvents();
        });
        if (!failure.isEmpty()) {
            Prompt::current().error(failure);
            ConnectMainDb();
            return false;
        }
    }
    SetDataDir(folder);
    if (const QString failure = ConnectMainDb(); !failure.isEmpty()) {
        Prompt::current().error(failure);
        SetDataDir(before);
        ConnectMainDb();
        return false;
    }
    return true;
}

// The sample books never count as empty, so the help is redone; the model is reset because its
// lookup belonged to the old books; 001 is looked up so the name shows while the focus waits for
// the password.
void TfrmLogin::openSample()
{
    if (!OpenSampleBooks(this))
        return;
    showEmptyBooksHelp();
    m_model = LoginModel();
    edtName->clear();
    edtPwd->clear();
    edtCode->setText(QStringLiteral("001"));
    edtPwd->setFocus();
    lookup();
}

QPixmap TfrmLogin::builtInPicture()
{
    QPixmap pm(520, 320);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
    g.setColorAt(1, QColor(0xd9, 0xe8, 0xf7));
    p.fillRect(pm.rect(), g);
    // a heron's outline over the water line
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    QPainterPath heron;
    heron.moveTo(70, 250);
    heron.cubicTo(80, 200, 120, 170, 130, 120);
    heron.cubicTo(135, 95, 160, 80, 175, 95);
    heron.lineTo(215, 100);
    heron.moveTo(130, 150);
    heron.cubicTo(165, 170, 185, 200, 150, 230);
    heron.lineTo(115, 235);
    heron.moveTo(125, 235);
    heron.lineTo(120, 290);
    heron.moveTo(140, 232);
    heron.lineTo(150, 290);
    p.drawPath(heron);
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    for (int y = 292; y < 320; y += 9)
        p.drawLine(20, y, 200, y);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(200, 28, 300, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("晴鹭 家电进销存"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(204, 74, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("购 · 销 · 存 · 财 · 服务  V8.1"));
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

// drawPixmap into the top rectangle stretches the picture to the window's width after a resize; a
// taller window gets the rest filled with the gradient's lightest blue.
void TfrmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // below the picture, when the window has grown for the word on empty books: its lightest blue
    const QRect top(0, 0, width(), std::min(height(), m_picture.height()));
    p.drawPixmap(top, m_picture);
    if (height() > top.height())
        p.fillRect(QRect(0, top.height(), width(), height() - top.height()), QColor(0xd9, 0xe8, 0xf7));
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtCode && event->type() == QEvent::FocusOut)
        lookup();
    return QDialog::eventFilter(watched, event);
}

// An empty code does nothing; a database error is shown and leaves the boxes as they are; an
// unknown code clears code and name and puts the focus back on the code box.
void TfrmLogin::lookup()
{
    const QString text = edtCode->text();
    if (text.isEmpty())
        return;
    bool ok = false;
    try {
        ok = m_model.lookup(text);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    if (!ok) {
        edtCode->clear();
        edtName->clear();
        edtCode->setFocus();
        return;
    }
    edtName->setText(m_model.nameText());
}

// Success accepts the dialog; a failure with no operator found sends the focus back to the code
// box, and any other failure leaves the focus where it is.
void TfrmLogin::confirm()
{
    bool ok = false;
    try {
        ok = m_model.confirm(edtPwd->text());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    if (ok) {
        accept();
    } else if (!m_model.hasOperator()) {
        edtCode->setFocus();
    }
}

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter in the password box logs in; elsewhere it moves on as Tab does, on a button it presses it
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == edtPwd) {
        confirm();
        return;
    }
    if (!EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}

// With no frame the window handles its own dragging: a press within 5 px of the left or right edge
// resizes from that top corner, a press within 3 px of the top resizes the top edge, and a press
// anywhere else moves the window. The geometry at the press is the base for every move.
void TfrmLogin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    if (pos.x() < 5)
        m_drag = Drag::TopLeft;
    else if (pos.x() >= width() - 5)
        m_drag = Drag::TopRight;
    else if (pos.y() < 3)
        m_drag = Drag::Top;
    else
        m_drag = Drag::Move;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
}

// The whole offset since the press is applied to the geometry at the press, so small steps never
// add up. E.g. press at (100,100), mouse at (130,90): d = (30,−10); a move shifts the window 30
// right and 10 up, while the top-left corner narrows it by 30 and makes it 10 taller. Geometries
// under the minimum size hint are ignored.
void TfrmLogin::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None)
        return QDialog::mouseMoveEvent(event);
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
    QRect g = m_pressGeometry;
    switch (m_drag) {
    case Drag::Move:
        g.translate(d);
        break;
    case Drag::TopLeft:
        g.setTopLeft(g.topLeft() + d);
        break;
    case Drag::TopRight:
        g.setTopRight(g.topRight() + d);
        break;
    case Drag::Top:
        g.setTop(g.top() + d.y());
        break;
    case Drag::None:
        break;
    }
    if (g.width() >= minimumSizeHint().width() && g.height() >= minimumSizeHint().height())
        setGeometry(g);
}

// Releasing any button ends a drag.
void TfrmLogin::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag = Drag::None;
    QDialog::mouseReleaseEvent(event);
}

} // namespace zova
