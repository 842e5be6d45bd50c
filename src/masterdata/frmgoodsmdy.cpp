/*
 * A dialog for entering or changing one goods item: a grid of labelled line edits whose texts
 * entry() gathers into a Goods::Entry for save to check and store. Brand and seller are read-only
 * boxes holding "[code]name" text, filled through picker dialogs, and codeOf takes the code back
 * out. In Modify mode, fill() loads an existing item and keeps its code in m_oldCode, so the item
 * can be stored against that code. After a successful save, Add mode keeps the dialog open for the
 * next item, while Modify accepts it. m_saved records the code stored last.
 */
#include "masterdata/frmgoodsmdy.h"

#include "base/pinyin.h"
#include "base/prompt.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"
#include "ui/formhelpers.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

namespace {
/// The code between the leading "[" and the first "]" of a picker box.
QString codeOf(const QString& text)
{
    // Text that does not start with a bracket, or has no closing bracket, yields an empty code;
    // for example, "[B01]Acme" gives "B01".
    if (!text.startsWith(u'['))
        return {};
    const int end = int(text.indexOf(u']'));
    return end < 0 ? QString() : text.mid(1, end - 1);
}

// An empty code gives an empty box instead of "[]name".
QString bracketed(const QString& code, const QString& name) { return code.isEmpty() ? QString() : u'[' + code + u']' + name; }

QString priceText(const QString& stored)
{
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // Numeric text is shown with two decimals, so "12.5" becomes "12.50"; any other text is kept
    // as stored.
    return ok ? QString::number(v, 'f', 2) : stored;
}
} // namespace

TfrmGoodsMdy::TfrmGoodsMdy(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmGoodsMdy"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("添加商品信息") : QStringLiteral("修改商品信息"));

    // created in the order Tab and Enter go through them
    edtNo = box("edtNo");
    edtName = box("edtName");
    edtHlp = box("edtHlp");
    edtModal = box("edtModal");
    edtDw = box("edtDw");
    edtJyfs = box("edtJyfs");
    edtBrand = box("edtBrand");
    edtSeller = box("edtSeller");
    edtGys = box("edtGys");
    edtBarcode = box("edtBarcode");
    edtInprice = box("edtInprice");
    edtXsprice = box("edtXsprice");
    edtLsprice = box("edtLsprice");
    edtLprice1 = box("edtLprice1");
    edtLprice2 = box("edtLprice2");
    edtLprice3 = box("edtLprice3");
    edtMm = box("edtMm");
    ProposeHelpCode(edtName, edtHlp);
    // Brand and seller cannot be typed into. The event filter lets Enter open the picker and lets
    // Delete or Backspace empty the box.
    for (QLineEdit* e : {edtBrand, edtSeller}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    // One validator serves all price boxes. The C locale makes the dot the decimal separator
    // whatever the system locale, and standard notation rules out exponents.
    auto* numbers = new QDoubleValidator(this);
    numbers->setLocale(QLocale::c());
    numbers->setNotation(QDoubleValidator::StandardNotation);
    for (QLineEdit* e : {edtInprice, edtXsprice, edtLsprice, edtLprice1, edtLprice2, edtLprice3}) {
        e->setValidator(numbers);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    lblFormat = new QLabel(Goods::FormatLabel(), this);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Places the label in the even grid column and its widget in the odd column after it, so col 1
    // lands in grid columns 2 and 3. The label becomes the widget's buddy.
    auto put = [&](int row, int col, const char* label, QWidget* w, int span = 1) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(w);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1, 1, span);
    };
    // Puts a read-only box and its picker button in one cell. The button takes no focus, so Tab
    // passes it by.
    auto withButton = [&](QLineEdit* e, void (TfrmGoodsMdy::*slot)()) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(e, 1);
        QToolButton* b = pickButton(e);
        h->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        return w;
    };
    put(0, 0, "商品编码", edtNo);
    // The code-format hint takes the second label and field slots of the first row.
    g->addWidget(lblFormat, 0, 2, 1, 2);
    put(1, 0, "商品名称", edtName, 3);
    put(2, 0, "拼音简码", edtHlp);
    put(2, 1, "商品型号", edtModal);
    put(3, 0, "计量单位", edtDw);
    put(3, 1, "经营方式", edtJyfs);
    put(4, 0, "品    牌", withButton(edtBrand, &TfrmGoodsMdy::pickBrand));
    put(4, 1, "厂    商", withButton(edtSeller, &TfrmGoodsMdy::pickSeller));
    put(5, 0, "供 应 商", edtGys);
    put(5, 1, "条    码", edtBarcode);
    put(6, 0, "进货单价", edtInprice);
    put(6, 1, "销售单价", edtXsprice);
    put(7, 0, "零售单价", edtLsprice);
    put(7, 1, "最低限价1", edtLprice1);
    put(8, 0, "最低限价2", edtLprice2);
    put(8, 1, "最低限价3", edtLprice3);
    put(9, 0, "备    注", edtMm, 3);
    g->setColumnMinimumWidth(1, 170);
    g->setColumnMinimumWidth(3, 170);

    const FormButtons b = LayOutFormDialog(this, g, {"btnSave", QStringLiteral("保存(&S)")}, {"btnCancel", QStringLiteral("取消(&C)")}, 0, 6);
    btnSave = b.first;
    btnCancel = b.second;
    // The button's click discards save's result. A successful save either prepares for the next
    // item or closes the dialog.
    connect(btnSave, &QPushButton::clicked, this, &TfrmGoodsMdy::save);
    edtNo->setFocus();
}

QLineEdit* TfrmGoodsMdy::box(const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QToolButton* TfrmGoodsMdy::pickButton(QLineEdit* box)
{
    auto* b = new QToolButton(this);
    // Any box other than edtBrand gets the seller name; only the two picker boxes are passed in.
    b->setObjectName(box->objectName() == QLatin1String("edtBrand") ? QStringLiteral("btnBrand") : QStringLiteral("btnSeller"));
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TfrmGoodsMdy::setProposedCode(const QString& code) { edtNo->setText(code); }

void TfrmGoodsMdy::fill(const Goods::Entry& e, const QString& brandname, const QString& sellername)
{
    // Records the stored code, so a changed edtNo is still saved against the original item.
    m_oldCode = e.spno;
    edtNo->setText(e.spno);
    edtName->setText(e.spname);
    edtHlp->setText(e.hlpcode);
    edtModal->setText(e.spmodal);
    edtDw->setText(e.spdw);
    edtJyfs->setText(e.jyfs);
    edtBrand->setText(bracketed(e.brandno, brandname));
    edtGys->setText(e.gys);
    edtSeller->setText(bracketed(e.sellerno, sellername));
    edtBarcode->setText(e.barcode);
    edtInprice->setText(priceText(e.inprice));
    edtXsprice->setText(priceText(e.xsprice));
    edtLsprice->setText(priceText(e.lsprice));
    edtLprice1->setText(priceText(e.lprice1));
    edtLprice2->setText(priceText(e.lprice2));
    edtLprice3->setText(priceText(e.lprice3));
    edtMm->setText(e.mm);
    // Called after the name and help code are in place.
    StartHelpCode(edtName, edtHlp);
}

Goods::Entry TfrmGoodsMdy::entry() const
{
    Goods::Entry e;
    e.spno = edtNo->text();
    e.spname = edtName->text();
    e.hlpcode = edtHlp->text();
    e.spmodal = edtModal->text();
    e.spdw = edtDw->text();
    e.jyfs = edtJyfs->text();
    // Brand and seller give only their codes; the prices are passed on as typed.
    e.brandno = codeOf(edtBrand->text());
    e.sellerno = codeOf(edtSeller->text());
    e.gys = edtGys->text();
    e.barcode = edtBarcode->text();
    e.mm = edtMm->text();
    e.inprice = edtInprice->text();
    e.xsprice = edtXsprice->text();
    e.lsprice = edtLsprice->text();
    e.lprice1 = edtLprice1->text();
    e.lprice2 = edtLprice2->text();
    e.lprice3 = edtLprice3->text();
    return e;
}

bool TfrmGoodsMdy::save()
{
    const Goods::Entry e = entry();
    const bool isNew = m_mode == Mode::Add;
    try {
        // A refusal from Goods::Check stops the save. In Add mode an existing model number is
        // reported, but Goods::Save still runs.
        QString refusal = Goods::Check(e, isNew, m_oldCode);
        if (refusal.isEmpty()) {
            if (isNew && Goods::ModelExists(e.spmodal))
                Prompt::current().error(QStringLiteral("商品型号已存在"), QStringLiteral("提示"));
            refusal = Goods::Save(e, isNew, m_oldCode);
        }
        if (!refusal.isEmpty()) {
            Prompt::current().error(refusal, QStringLiteral("提示"));
            return false;
        }
    } catch (const DbError& err) {
        // A database error is shown with its message and makes save return false.
        Prompt::current().error(QStringLiteral("保存失败(") + err.message() + u')', QStringLiteral("错误"));
        return false;
    }
    m_saved = e.spno;
    Prompt::current().information(QStringLiteral("保存成功"), QStringLiteral("提示"));
    if (isNew) {
        // ready for the next item: the next code, no model, bar code nor help code of its own,
        // everything else as it was
        edtNo->setText(Goods::NextCode(e.spno));
        edtModal->clear();
        edtBarcode->clear();
        // The help code is rebuilt from the pinyin initials of the name that was kept.
        edtHlp->setText(PinyinInitials(edtName->text()));
        StartHelpCode(edtName, edtHlp);
        edtNo->setFocus();
    } else {
        // Stores the saved code as the old code before the dialog is accepted.
        m_oldCode = e.spno;
        accept();
    }
    return true;
}

bool TfrmGoodsMdy::pick(const QString& picker, QLineEdit* box)
{
    // An unknown picker name gives no dialog, and the result is false.
    QPointer<PickerDialog> p = CreatePicker(picker, this);
    if (!p)
        return false;
    RunModal(p);
    // The QPointer turns null if the picker is deleted during the modal run, so the result and the
    // delete are both checked through it. Only an accepted picker writes its code and name.
    const bool ok = p && p->result() == QDialog::Accepted;
    if (ok)
        box->setText(bracketed(p->code(), p->name()));
    delete p.data();
    return ok;
}

void TfrmGoodsMdy::pickBrand() { pick(QStringLiteral("TfrmSelBrand"), edtBrand); }
void TfrmGoodsMdy::pickSeller() { pick(QStringLiteral("TfrmSelSeller"), edtSeller); }

bool TfrmGoodsMdy::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtBrand || watched == edtSeller) && event->type() == QEvent::KeyPress) {
        auto* box = static_cast<QLineEdit*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter opens the picker only on an empty box; on a filled box the key is passed on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && box->text().isEmpty()) {
            box == edtBrand ? pickBrand() : pickSeller();
            return true;
        }
        // the boxes are read-only: these keys take the brand or supplier away again
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            box->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGoodsMdy::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on as Tab does; on a button it presses the button
    if (!EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace zova
