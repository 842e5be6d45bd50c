/*
 * Shows and saves the program's parameters on two tabs, basic and business. The constructor builds
 * the widgets, loads the model and calls fill(), which copies the model's values into the widgets.
 * save() first runs collect() to copy them back and then saves the model. Each entry of
 * kBusinessSwitches becomes a check box keyed by its pid in m_switches, so fill() and collect()
 * handle all of them in one loop. A chosen background picture is previewed straight away; clearing
 * it asks first.
 */
#include "maintenance/frmparams.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "data/db.h"
#include "data/params.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zova {

namespace {

/// The discount box: an emptied box reads as 0 once it is left.
class DiscountBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // fixup runs on text that does not validate, e.g. when the box is left; blank text becomes "0"
    // before the base fixup, so an emptied box ends at 0.
    void fixup(QString& input) const override
    {
        if (input.trimmed().isEmpty())
            input = QStringLiteral("0");
        QDoubleSpinBox::fixup(input);
    }
};

// Sets the object name and returns the same pointer, so a widget can be made and named in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TfrmParams::TfrmParams(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParams"));
    setWindowTitle(QStringLiteral("参数设置"));
    setMinimumWidth(440);

    pgcMain = named(new QTabWidget(this), "pgcMain");

    // 基本参数
    auto* basic = new QWidget;
    // Created without a parent; adding it to the page's layout reparents it, and addTab reparents
    // the page to the tab widget.
    auto* picBox = new QGroupBox(QStringLiteral("背景图片"));
    edtPicture = named(new QLineEdit, "edtPicture");
    edtPicture->setReadOnly(true);
    btnPicture = named(new QPushButton(QStringLiteral("选择...")), "btnPicture");
    btnClear = named(new QPushButton(QStringLiteral("清除")), "btnClear");
    imgPreview = named(new QLabel, "imgPreview");
    // Fixed 240 by 160 frame with scaled contents, so every picture is stretched to it whatever
    // its proportions.
    imgPreview->setFixedSize(240, 160);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    imgPreview->setScaledContents(true);
    auto* picRow = new QHBoxLayout;
    picRow->addWidget(edtPicture, 1);
    picRow->addWidget(btnPicture);
    picRow->addWidget(btnClear);
    auto* picLayout = new QVBoxLayout(picBox);
    picLayout->addLayout(picRow);
    picLayout->addWidget(imgPreview);
    picLayout->addWidget(new QLabel(QStringLiteral("更改后重新进入软件有效")));
    chkSiteLimit = named(new QCheckBox(QStringLiteral("启用站点限制")), "chkSiteLimit");
    edtName = named(new QLineEdit, "edtName");
    auto* basicForm = new QFormLayout;
    basicForm->addRow(QStringLiteral("使用单位名称"), edtName);
    auto* basicLayout = new QVBoxLayout(basic);
    basicLayout->addWidget(picBox);
    basicLayout->addWidget(chkSiteLimit);
    basicLayout->addLayout(basicForm);
    basicLayout->addStretch();
    pgcMain->addTab(basic, QStringLiteral("基本参数"));

    // 业务参数
    auto* business = new QWidget;
    edtDiscount = named(new DiscountBox, "edtDiscount");
    // Two decimals, steps of 10, and values limited to 0..100.
    edtDiscount->setDecimals(2);
    edtDiscount->setSingleStep(10);
    edtDiscount->setRange(0, 100);
    chkCostAtDiscount = named(new QCheckBox(QStringLiteral("入库单是否采用折后金额计算成本")), "chkCostAtDiscount");
    auto* methodBox = new QGroupBox(QStringLiteral("成本计算方法"));
    auto* methodLayout = new QHBoxLayout(methodBox);
    // Parented to the dialog, since a QButtonGroup is not a widget and no layout owns it.
    rgCostMethod = new QButtonGroup(this);
    rgCostMethod->setObjectName(QStringLiteral("rgCostMethod"));
    const QStringList methods{QStringLiteral("算术平均法"), QStringLiteral("先进先出法"), QStringLiteral("批次管理法")};
    for (int i = 0; i < methods.size(); ++i) {
        auto* r = new QRadioButton(methods[i]);
        r->setObjectName(QStringLiteral("rbCostMethod%1").arg(i));
        // The button id is the index 0..2, which is the costMethod value fill() and collect()
        // exchange with the model.
        rgCostMethod->addButton(r, i);
        methodLayout->addWidget(r);
    }
    auto* discountForm = new QFormLayout;
    discountForm->addRow(QStringLiteral("最大折扣"), edtDiscount);
    auto* businessLayout = new QVBoxLayout(business);
    businessLayout->addLayout(discountForm);
    businessLayout->addWidget(chkCostAtDiscount);
    businessLayout->addWidget(methodBox);
    for (const ParamSwitch& s : kBusinessSwitches) {
        // The labels are UTF-16 literals, hence fromUtf16.
        auto* c = new QCheckBox(QString::fromUtf16(s.label));
        c->setObjectName(QStringLiteral("chkParam%1").arg(s.pid));
        // Keyed by pid so fill() and collect() can match boxes with the model's switches.
        m_switches.insert(s.pid, c);
        businessLayout->addWidget(c);
    }
    businessLayout->addStretch();
    pgcMain->addTab(business, QStringLiteral("业务参数"));

    btnSave = named(new QPushButton(QStringLiteral("保存")), "btnSave");
    btnClose = named(new QPushButton(QStringLiteral("退出")), "btnClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain);
    layout->addLayout(buttons);

    connect(btnPicture, &QPushButton::clicked, this, &TfrmParams::choosePicture);
    connect(btnClear, &QPushButton::clicked, this, &TfrmParams::clearPicture);
    connect(btnSave, &QPushButton::clicked, this, &TfrmParams::save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Loaded once here; the values then stay in the model between fill() and collect().
    m_model.load();
    fill();
    pgcMain->setCurrentIndex(0);
}

void TfrmParams::fill()
{
    const ParamsValues& v = m_model.values;
    edtPicture->setText(v.picture);
    // The preview is tried only for an existing file; a stored path to a missing file shows in the
    // box with neither preview nor error.
    if (!v.picture.isEmpty() && QFileInfo::exists(v.picture))
        showPicture(v.picture);
    chkSiteLimit->setChecked(v.siteLimit);
    edtName->setText(v.businessName);
    // setValue clamps to the 0..100 range set above.
    edtDiscount->setValue(v.maxDiscount.toDouble());
    chkCostAtDiscount->setChecked(v.costAtDiscount);
    // A costMethod with no matching button (outside 0..2) leaves no method ticked.
    if (QAbstractButton* b = rgCostMethod->button(v.costMethod))
        b->setChecked(true);
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        it.value()->setChecked(v.switches.value(it.key()));
}

void TfrmParams::collect()
{
    ParamsValues& v = m_model.values;
    v.picture = edtPicture->text();
    v.siteLimit = chkSiteLimit->isChecked();
    v.businessName = edtName->text();
    // cleanText is the shown number without prefix or suffix, so the model gets text such as
    // "12.50".
    v.maxDiscount = edtDiscount->cleanText();
    v.costAtDiscount = chkCostAtDiscount->isChecked();
    // With no button ticked, checkedId() returns -1, and that is what the model receives.
    v.costMethod = rgCostMethod->checkedId();
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        v.switches[it.key()] = it.value()->isChecked();
}

void TfrmParams::choosePicture()
{
    const QString bmp = QStringLiteral("Bitmaps(*.bmp)");
    const QString jpeg = QStringLiteral("JPEG Image Files(*.jpeg)");
    const QString jpg = QStringLiteral("JPEG Image Files(*.jpg)");
    // Three filters for .bmp, .jpeg and .jpg, with .jpg preselected; the chooser opens in
    // AppDir().
    const QString path = Prompt::current().chooseFile({.caption = QStringLiteral("选择背景图片"),
                                                       .folder = AppDir(),
                                                       .filters = bmp + QStringLiteral(";;") + jpeg + QStringLiteral(";;") + jpg,
                                                       .selectedFilter = jpg});
    // Cancelling gives an empty path and leaves the current picture untouched.
    if (path.isEmpty())
        return;
    // Only the widgets change here; the model receives the path at save time through collect().
    edtPicture->setText(path);
    showPicture(path);
}

void TfrmParams::clearPicture()
{
    if (!Prompt::current().question(QStringLiteral("确认要清除背景吗？"), QStringLiteral("询问")))
        return;
    // Reaches the model at once through clearPicture(), whereas a chosen picture waits for save().
    m_model.clearPicture();
    edtPicture->clear();
    imgPreview->clear();
}

void TfrmParams::showPicture(const QString& path)
{
    QImageReader reader(path);
    // A failed read gives a null image and leaves the reason in errorString(); the preview is
    // emptied so it does not keep showing the previous picture.
    const QImage image = reader.read();
    if (image.isNull()) {
        imgPreview->clear();
        Prompt::current().error(reader.errorString(), QStringLiteral("错误"));
        return;
    }
    imgPreview->setPixmap(QPixmap::fromImage(image));
}

void TfrmParams::save()
{
    // The widgets are copied into the model first, so what is saved is what is on screen.
    collect();
    QString refusal;
    try {
        // An empty result means saved; a refusal or database error is shown as an error and the
        // dialog stays open either way.
        refusal = m_model.save();
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Prompt::current().error(refusal, QStringLiteral("错误"));
        return;
    }
    Prompt::current().information(QStringLiteral("参数已保存"), QStringLiteral("提示"));
}

} // namespace zova
