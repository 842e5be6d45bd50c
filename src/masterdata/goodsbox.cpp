/*
 * Turns a choice made in a goods picker dialog, or a text typed into a box, into a GoodsChoice.
 * PickGoods opens the tree picker. PickGoodsByHelpCode and PickGoodsForLine look the text up
 * through Goods and hand the matches to pickFrom, which takes a single match at once and offers
 * several in a grid picker. GoodsBox wires an edit box and a button to these functions, keeps the
 * last choice in m_choice and reports it through chosen or cleared.
 */
#include "masterdata/goodsbox.h"

#include "base/prompt.h"
#include "data/rowset.h"
#include "masterdata/frmselgood.h"
#include "masterdata/goods.h"
#include "data/codelookup.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace zova {

bool PickGoods(QWidget* parent, GoodsChoice* out)
{
    // The QPointer turns null if the dialog is destroyed while it runs modally, so p is tested
    // again after RunModal before result() is read.
    QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelGood"), parent);
    if (!p)
        return false;
    RunModal(p);
    bool ok = false;
    if (p && p->result() == QDialog::Accepted) {
        // Model and unit come only from a TfrmSelGood; any other dialog under that class name
        // yields empty texts for them.
        auto* sel = qobject_cast<TfrmSelGood*>(p.data());
        *out = GoodsChoice{p->code(), p->name(), sel ? sel->model() : QString(), sel ? sel->unit() : QString()};
        ok = true;
    }
    // Deleting through data() does nothing when the dialog is already gone.
    delete p.data();
    return ok;
}

namespace {
/// One match is taken at once, several are offered in TfrmSelGood2.
bool pickFrom(QWidget* parent, const QList<QVariantMap>& found, GoodsChoice* out)
{
    auto choiceOf = [](const QVariantMap& m) {
        return GoodsChoice{m.value("spno").toString(), m.value("spname").toString(), m.value("spmodal").toString(),
                           m.value("spdw").toString()};
    };
    if (found.isEmpty())
        return false;
    if (found.size() == 1) {
        *out = choiceOf(found.first());
        return true;
    }
    // The grid rows are appended in the order of found, so the picker's current row indexes found
    // directly when the choice is read back.
    const QStringList columns{"hlpcode", "spno", "spname", "spmodal", "spdw"};
    RowSet rows(columns);
    for (const QVariantMap& m : found) {
        const int r = rows.append();
        for (const QString& c : columns)
            rows.setValue(r, c, m.value(c));
    }
    QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelGood2"), parent);
    if (!p)
        return false;
    // The dialog gets a pointer to this stack RowSet, and it is deleted below before rows goes out
    // of scope.
    p->setRows(&rows);
    RunModal(p);
    bool ok = false;
    if (p && p->result() == QDialog::Accepted && p->currentRow() >= 0) {
        *out = choiceOf(found[p->currentRow()]);
        ok = true;
    }
    delete p.data();
    return ok;
}
} // namespace

bool PickGoodsByHelpCode(QWidget* parent, const QString& text, GoodsChoice* out)
{
    return pickFrom(parent, Goods::FindByHelpCode(text), out);
}

bool PickGoodsForLine(QWidget* parent, const QString& text, GoodsChoice* out, bool* scanned, bool* unknownBarcode)
{
    const Goods::LineMatch m = Goods::MatchForLine(text);
    if (scanned)
        *scanned = m.kind == Goods::LineMatch::Kind::Barcode;
    if (unknownBarcode)
        *unknownBarcode = m.kind == Goods::LineMatch::Kind::UnknownBarcode;
    // Only the unknown-bar-code case is announced here; the rows of every kind still go to
    // pickFrom, which returns false when there are none.
    if (m.kind == Goods::LineMatch::Kind::UnknownBarcode)
        Prompt::current().warning(Goods::UnknownBarcodeText(text), QStringLiteral("提示"));
    return pickFrom(parent, m.rows, out);
}

GoodsBox::GoodsBox(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtSp"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnPick"));
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("选择商品"));
    // A button without focus is skipped by Tab, so the keyboard stays in the edit box.
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
    // The filter sees Enter, Backspace and Delete before the line edit handles them.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &GoodsBox::openPicker);
}

void GoodsBox::take(const GoodsChoice& c)
{
    // m_choice is set before the signal, so slots that read choice() see the new item.
    m_choice = c;
    m_edit->setText(u'[' + c.spno + u']' + c.spname);
    emit chosen(c);
}

void GoodsBox::openPicker()
{
    GoodsChoice c;
    if (PickGoods(this, &c))
        take(c);
}

void GoodsBox::enter()
{
    if (!m_enterEnabled)
        return;
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        openPicker();
        return;
    }
    // A text that LooksLikeHelpCode rejects is left as typed, with no lookup and no message.
    if (!LooksLikeHelpCode(text))
        return;
    GoodsChoice c;
    // A database failure during the lookup is shown as an error, not passed out of the key
    // handler.
    try {
        if (PickGoodsByHelpCode(this, text, &c))
            take(c);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
}

bool GoodsBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            enter();
            // Returning true consumes the key, so the line edit never sees Enter.
            return true;
        }
        // With m_clearsWhole one Backspace or Delete drops the whole text and the stored choice,
        // so no partial code stays behind.
        if (m_clearsWhole && (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)) {
            m_edit->clear();
            m_choice = GoodsChoice();
            emit cleared();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
