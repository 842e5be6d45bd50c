/*
 * A modal filter dialog that asks for an item, a date range and handling persons. The item and
 * person boxes are read-only, so they can only be filled through picker dialogs, which open from
 * the item button or on Enter through eventFilter. A chosen item is stored in its box as
 * "[code]name", and itemCode() reads the code back out of that text. Persons come back as the
 * picker's name text, which persons() splits on commas. OK accepts without any check, and kind is
 * handed on to the item picker.
 */
#include "documents/frminoutsel.h"

#include "ui/formhelpers.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

TfrmInOutSel::TfrmInOutSel(const QString& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TfrmInOutSel"));
    setWindowTitle(QStringLiteral("请选择过滤条件"));
    auto* grid = new QGridLayout;
    m_itemLabel = new QLabel(QStringLiteral("项目名称"), this);
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("edtItem"));
    // Read-only, so the text only ever comes from pickItem in the "[code]name" form that
    // itemCode() parses.
    m_item->setReadOnly(true);
    auto* itemButton = new QToolButton(this);
    itemButton->setText(QStringLiteral("…"));
    // The button takes no focus, so tabbing and FocusNext skip it.
    itemButton->setFocusPolicy(Qt::NoFocus);
    connect(itemButton, &QToolButton::clicked, this, &TfrmInOutSel::pickItem);
    grid->addWidget(m_itemLabel, 0, 0);
    grid->addWidget(m_item, 0, 1);
    grid->addWidget(itemButton, 0, 2);
    m_from = DateBox(QDate::currentDate(), this);
    m_to = DateBox(QDate::currentDate(), this);
    for (QDateEdit* d : {m_from, m_to}) {
        // Enter on a date is consumed by eventFilter and moves focus to the next field.
        d->installEventFilter(this);
    }
    grid->addWidget(new QLabel(QStringLiteral("起始日期："), this), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("终止日期："), this), 2, 0);
    grid->addWidget(m_to, 2, 1);
    m_persons = new QLineEdit(this);
    m_persons->setObjectName(QStringLiteral("edtPsn"));
    m_persons->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人"), this), 3, 0);
    grid->addWidget(m_persons, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("（回车选择）"), this), 3, 2);
    // Both read-only boxes need the filter: Enter is the keyboard's only way to open their
    // pickers.
    m_item->installEventFilter(this);
    m_persons->installEventFilter(this);
    // transfers have no items
    const bool items = kind != QLatin1String("2");
    // With the item row hidden the item box stays empty, so itemCode() returns empty.
    m_itemLabel->setVisible(items);
    m_item->setVisible(items);
    itemButton->setVisible(items);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(OkCancelRow(this, QStringLiteral("确定"), &m_ok));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmInOutSel::itemCode() const
{
    const QString t = m_item->text();
    if (!t.startsWith(u'['))
        return {};
    // For "[1001]Rent", indexOf(']') is 5 and mid(1, 4) gives "1001".
    return t.mid(1, t.indexOf(u']') - 1);
}

QDate TfrmInOutSel::from() const { return m_from->date(); }
QDate TfrmInOutSel::to() const { return m_to->date(); }

QStringList TfrmInOutSel::persons() const
{
    // Empty text gives an empty list. SkipEmptyParts drops blanks, so "a,,b" gives two names.
    return m_persons->text().isEmpty() ? QStringList() : m_persons->text().split(u',', Qt::SkipEmptyParts);
}

void TfrmInOutSel::pickItem()
{
    QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelFee"), this);
    // CreatePicker may return null; then the item is left as it was.
    if (!p)
        return;
    p->setKind(m_kind);
    // A QPointer is used because the dialog can be destroyed while it runs modally. It is tested
    // again before use, and deleting null does nothing.
    RunModal(p);
    // An accepted pick with an empty code leaves the box unchanged.
    if (p && p->result() == QDialog::Accepted && !p->code().isEmpty()) {
        m_item->setText(u'[' + p->code() + u']' + p->name());
        // Focus moves on to the persons field, the next one to fill.
        m_persons->setFocus();
    }
    delete p.data();
}

void TfrmInOutSel::pickPersons()
{
    QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelPsn"), this);
    if (!p)
        return;
    p->setMultiSelect(true);
    RunModal(p);
    if (p && p->result() == QDialog::Accepted) {
        // persons() later splits this text on commas.
        m_persons->setText(p->name());
        // Focus goes to OK, so the next Enter confirms the dialog.
        m_ok->setFocus();
    }
    delete p.data();
}

bool TfrmInOutSel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == m_item) {
            // Enter opens the picker only while the item box is empty. In a filled box, Enter is
            // not consumed here.
            if (enter && m_item->text().isEmpty()) {
                pickItem();
                return true;
            }
            // Backspace or Delete clears the whole "[code]name" at once, back to "any item". A
            // partial edit would break the bracket form.
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
                m_item->clear();
                return true;
            }
        }
        if (watched == m_persons && enter) {
            pickPersons();
            return true;
        }
        // Enter on either date moves to the next field instead of going on to the dialog.
        if (enter && (watched == m_from || watched == m_to)) {
            FocusNext(this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zova
