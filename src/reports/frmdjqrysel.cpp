/*
 * Builds the document-list condition dialog as a grid of labelled rows: date and number ranges, a
 * type combo, code boxes, a typed goods box with a picker button, text boxes for people, batch and
 * memo, and an audit-state combo. Text and code boxes are kept in maps under their object names,
 * and filter() reads them back through those same names into a DocListFilter. An event filter on
 * the goods box sends Enter to goodsEnter. Any other Enter goes through EnterMovesOn before the
 * default dialog handling.
 */
#include "reports/frmdjqrysel.h"

#include "masterdata/goodsbox.h"
#include "masterdata/masterdatawindows.h"
#include "ui/codebox.h"
#include "ui/formhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zova {

using namespace Qt::StringLiterals;

TfrmDjQrySel::TfrmDjQrySel(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmDjQrySel"_s);
    setWindowTitle(u"请选择查询条件"_s);
    // The dialog gets only minimize and close buttons in its title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout;
    int row = 0;
    auto label = [&](const QString& text, int r, int c) { g->addWidget(new QLabel(text, this), r, c, Qt::AlignRight); };
    // A range takes one layout row: caption, from-box, "至", to-box in columns 0 to 3, and then row
    // moves on.
    auto range = [&](const QString& text, QWidget* a, QWidget* b) {
        label(text, row, 0);
        g->addWidget(a, row, 1);
        label(u"至"_s, row, 2);
        g->addWidget(b, row, 3);
        ++row;
    };
    const QDate today = QDate::currentDate();
    // Both dates start at today.
    m_sdt = DateBox(today, this, u"edtSDT"_s);
    m_edt = DateBox(today, this, u"edtEDT"_s);
    range(u"单据日期"_s, m_sdt, m_edt);
    m_type = new QComboBox(this);
    m_type->setObjectName(u"cboType"_s);
    // Only the first element of each type pair is shown; filter() passes the current text as the
    // type.
    for (const auto& t : DocListTypes())
        m_type->addItem(t.first);
    label(u"单据类型"_s, row, 0);
    g->addWidget(m_type, row++, 1);
    // Each text box is registered in m_texts under its object name, so filter() and textBox() must
    // use the same names.
    auto text = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        m_texts.insert(QString::fromLatin1(name), e);
        return e;
    };
    range(u"单据编号"_s, text("edtDjno"), text("edtDjno2"));
    range(u"发票编号"_s, text("edtFpno"), text("edtFpno2"));
    const QList<std::tuple<const char*, QString, CodeBoxDef>> codes{
        {"edtFp", u"发票类型"_s, FpTypeCodeBox()},    {"edtJs", u"结算方式"_s, JsTypeCodeBox()},
        {"edtBuyer", u"客户名称"_s, BuyerCodeBox()},  {"edtSeller", u"厂商名称"_s, SellerCodeBox()},
        {"edtBm", u"部门名称"_s, DepartCodeBox()},    {"edtCk", u"仓库名称"_s, StoreCodeBox()},
        {"edtCk2", u"调入仓库"_s, StoreCodeBox()}};
    // Each code box spans columns 1 to 3 of its own row.
    for (const auto& [name, caption, def] : codes) {
        auto* b = new CodeBox(def, this);
        b->setObjectName(QString::fromLatin1(name));
        m_codes.insert(QString::fromLatin1(name), b);
        label(caption, row, 0);
        g->addWidget(b, row++, 1, 1, 3);
    }
    // the goods box: typing allowed, "[code]name"
    m_sp = new QLineEdit(this);
    m_sp->setObjectName(u"edtSp"_s);
    // The filter lets Enter in the goods box reach goodsEnter before the dialog handles the key.
    m_sp->installEventFilter(this);
    auto* spButton = new QToolButton(this);
    spButton->setText(u"…"_s);
    spButton->setFocusPolicy(Qt::NoFocus);
    connect(spButton, &QToolButton::clicked, this, &TfrmDjQrySel::pickGoods);
    auto* spRow = new QHBoxLayout;
    spRow->addWidget(m_sp, 1);
    spRow->addWidget(spButton);
    label(u"商    品"_s, row, 0);
    g->addLayout(spRow, row++, 1, 1, 3);
    auto* brand = new CodeBox(BrandCodeBox(), this);
    brand->setObjectName(u"edtBrand"_s);
    m_codes.insert(u"edtBrand"_s, brand);
    label(u"品    牌"_s, row, 0);
    g->addWidget(brand, row++, 1, 1, 3);
    label(u"制    单"_s, row, 0);
    g->addWidget(text("edtPsn1"), row, 1);
    label(u"保   管"_s, row, 2);
    g->addWidget(text("edtPsn2"), row++, 3);
    label(u"经    办"_s, row, 0);
    g->addWidget(text("edtPsn3"), row, 1);
    label(u"交/提货"_s, row, 2);
    g->addWidget(text("edtPsn4"), row++, 3);
    label(u"批  号"_s, row, 0);
    g->addWidget(text("edtPh"), row++, 1);
    m_verified = new QComboBox(this);
    m_verified->setObjectName(u"cboVerified"_s);
    m_verified->addItems({u"全部"_s, u"已审核"_s, u"未审核"_s});
    label(u"是否审核"_s, row, 0);
    g->addWidget(m_verified, row++, 1);
    label(u"备    注"_s, row, 0);
    g->addWidget(text("edtMm"), row++, 1, 1, 3);
    // Only the OK button is connected to accept here.
    const FormButtons b = LayOutFormDialog(this, g, {"btnOK", u"确定"_s}, {"btnCancel", u"取消"_s}, 460, 8);
    connect(b.first, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmDjQrySel* TfrmDjQrySel::Instance()
{
    // kept for the rest of the run: the conditions of the last query stay in its boxes
    static TfrmDjQrySel* dialog = new TfrmDjQrySel;
    return dialog;
}

// Returns nullptr for a name that was never registered.
CodeBox* TfrmDjQrySel::codeBox(const QString& name) const { return m_codes.value(name); }

QLineEdit* TfrmDjQrySel::textBox(const QString& name) const { return m_texts.value(name); }

DocListFilter TfrmDjQrySel::filter() const
{
    DocListFilter f;
    f.from = m_sdt->date();
    f.to = m_edt->date();
    f.type = m_type->currentText();
    // Both lookups dereference the map value directly, so every name used below must be one that
    // the constructor registered.
    auto t = [&](const char* name) { return m_texts.value(QString::fromLatin1(name))->text(); };
    auto c = [&](const char* name) { return m_codes.value(QString::fromLatin1(name))->code(); };
    f.djno = t("edtDjno");
    f.djno2 = t("edtDjno2");
    f.fpno = t("edtFpno");
    f.fpno2 = t("edtFpno2");
    f.fptype = c("edtFp");
    f.jstype = c("edtJs");
    f.buyerno = c("edtBuyer");
    f.sellerno = c("edtSeller");
    f.bmno = c("edtBm");
    f.ckno1 = c("edtCk");
    f.ckno2 = c("edtCk2");
    // An empty goods box leaves spno at its default, so no goods condition is applied.
    if (!m_sp->text().isEmpty())
        f.spno = GoodsCodeOfBoxText(m_sp->text());
    f.brandno = c("edtBrand");
    f.psn1 = t("edtPsn1");
    f.psn2 = t("edtPsn2");
    f.psn3 = t("edtPsn3");
    f.psn4 = t("edtPsn4");
    // Index 0, 1 or 2 ("全部", "已审核", "未审核") is cast straight to the enum, so the enum's values must
    // follow the order of the items.
    f.verified = DocListFilter::Verified(m_verified->currentIndex());
    f.mm = t("edtMm");
    f.pccode = t("edtPh");
    return f;
}

void TfrmDjQrySel::pickGoods()
{
    GoodsChoice g;
    if (PickGoods(this, &g))
        m_sp->setText(u'[' + g.spno + u']' + g.spname);
}

void TfrmDjQrySel::goodsEnter()
{
    const QString text = m_sp->text();
    if (text.isEmpty()) {
        pickGoods();
        return;
    }
    // The text is taken as a help code only when it starts with an ASCII letter: "abc" opens the
    // help-code picker, while "[0101]..." or a Chinese name moves focus on unchanged.
    if (text.front().isLetter() && text.front().unicode() < 128) {
        GoodsChoice g;
        if (PickGoodsByHelpCode(this, text, &g))
            m_sp->setText(u'[' + g.spno + u']' + g.spname);
        return;
    }
    FocusNext(this);
}

bool TfrmDjQrySel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sp && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goodsEnter();
            // Returning true consumes the key, so the dialog's own Enter handling never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDjQrySel::keyPressEvent(QKeyEvent* event)
{
    // When EnterMovesOn has handled the key, the default dialog handling is skipped.
    if (EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace zova
