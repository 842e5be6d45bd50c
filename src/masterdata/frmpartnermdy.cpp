/*
 * Edits the current row of a PartnerList shared with the browsing window. Each box writes its text
 * straight into the list as the user types, and the list's state decides which buttons are
 * enabled. load copies the current row back into the boxes while m_loading is set. Add, save and
 * cancel each act on the list, emit rowsChanged so the owner redraws, then reload the boxes and
 * buttons. The static Append and Post wrap the list's calls and show their errors, so the browsing
 * window calls them too.
 */
#include "masterdata/frmpartnermdy.h"

#include "base/prompt.h"
#include "data/db.h"
#include "ui/formhelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

namespace {
// One form box. When column and label are empty, they come from the side: the code column for the
// first such box, the name column for the second.
struct Box {
    const char* column; ///< empty: the side's code or name column
    const char* label;  ///< empty: the side's word + "编码" / "名称"
    bool customerOnly;
};
// Boxes are placed two per row in this order. Entries marked customerOnly are skipped for a side
// without a credit limit, and the later boxes move up to fill their places.
const Box kBoxes[] = {
    {"", "", false},        {"", "", false},
    {"hlpcode", "拼音简码", false}, {"zkd", "折 扣 点", false},
    {"xyed", "信用额度", true},    {"qcje", "期初预付", false},
    {"qcfl", "期初返利", false},   {"addr", "地    址", false},
    {"postno", "邮    编", false}, {"phone", "电    话", false},
    {"psn", "联 系 人", false},    {"bank", "开 户 行", false},
    {"accno", "帐    号", false},  {"taxno", "税    号", false},
    {"mm", "备    注", false},     {"tyno", "统一编码", true},
};
} // namespace

TfrmPartnerMdy::TfrmPartnerMdy(PartnerList& list, bool adding, const QString& caption, QWidget* parent)
    : QDialog(parent), m_list(list), m_adding(adding)
{
    const PartnerSide& side = list.side();
    const QString cls = side.table.left(1).toUpper() + side.table.mid(1);
    setObjectName(QStringLiteral("Tfrm") + cls + QStringLiteral("Mdy"));
    setWindowTitle(caption);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    int n = 0;
    for (const Box& b : kBoxes) {
        if (b.customerOnly && !side.creditLimit)
            continue;
        QString column = QString::fromLatin1(b.column);
        QString label = QString::fromUtf8(b.label);
        if (column.isEmpty()) {
            // n counts only the boxes already placed; the two empty entries come first, so they
            // get n = 0 (code) and n = 1 (name).
            column = n == 0 ? side.codeColumn : side.nameColumn;
            label = side.word + (n == 0 ? QStringLiteral("编码") : QStringLiteral("名称"));
        }
        auto* edit = new QLineEdit(this);
        edit->setObjectName(column);
        edit->setMinimumWidth(180);
        if (list.amountColumns().contains(column))
            edit->setAlignment(Qt::AlignRight);
        auto* caption = new QLabel(label + u'：', this);
        caption->setBuddy(edit);
        // Box n goes to grid row n / 2, in column pair (n % 2) * 2. Example: n = 5 is on row 2,
        // with its label in column 2 and its edit in column 3.
        form->addWidget(caption, n / 2, (n % 2) * 2);
        form->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        // Each edit goes into the list's current row at once. That can move the list out of
        // Browse, hence the button update.
        connect(edit, &QLineEdit::textEdited, this, [this, column](const QString& text) {
            if (m_loading)
                return;
            m_list.setValue(column, text);
            updateButtons();
        });
        m_boxes.insert(column, edit);
        ++n;
    }
    // The name box and the hlpcode box are handed to ProposeHelpCode. The code it reports is
    // written into the list like a typed edit, except while load is running.
    ProposeHelpCode(m_boxes.value(side.nameColumn), m_boxes.value(QStringLiteral("hlpcode")), [this](const QString& code) {
        if (m_loading)
            return;
        m_list.setValue(QStringLiteral("hlpcode"), code);
        updateButtons();
    });
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnMinimumWidth(2, 80);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(84);
        return b;
    };
    btnAdd = button("btnAdd", "添加(&A)");
    btnSave = button("btnSave", "保存(&S)");
    btnCancel = button("btnCancel", "取消(&C)");
    btnClose = button("btnClose", "返回(&E)");
    // The add button is shown only when adding; in modify mode a successful save closes the
    // dialog.
    btnAdd->setVisible(adding);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnAdd, btnSave, btnCancel, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPartnerMdy::add);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPartnerMdy::save);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPartnerMdy::cancelEdit);
    connect(btnClose, &QPushButton::clicked, this, &TfrmPartnerMdy::reject);

    load();
    updateButtons();
    // The code box always exists, because the first entry of kBoxes is never skipped.
    box(side.codeColumn)->setFocus();
}

void TfrmPartnerMdy::load()
{
    m_loading = true;
    const int row = m_list.current();
    const QStringList amounts = m_list.amountColumns();
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it) {
        // With no current row every box is emptied. Amounts show with two decimals, and a null
        // amount shows as 0.00.
        const QVariant v = row >= 0 ? m_list.rows().value(row, it.key()) : QVariant();
        if (amounts.contains(it.key()))
            it.value()->setText(QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', 2));
        else
            it.value()->setText(v.isNull() ? QString() : v.toString());
    }
    // StartHelpCode runs while m_loading is still set, so anything it triggers through the
    // help-code callback is not written back.
    StartHelpCode(m_boxes.value(m_list.side().nameColumn), m_boxes.value(QStringLiteral("hlpcode")));
    m_loading = false;
}

void TfrmPartnerMdy::updateButtons()
{
    // Add is enabled only while browsing; save and cancel only while an edit is pending.
    const bool browsing = m_list.state() == PartnerList::State::Browse;
    btnAdd->setEnabled(browsing);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
}

bool TfrmPartnerMdy::Append(PartnerList& list)
{
    try {
        // append gives the new row's index, which is negative when no row was appended.
        return list.append() >= 0;
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return false;
    }
}

void TfrmPartnerMdy::add()
{
    if (!Append(m_list))
        return;
    // The owner redraws and selects the new row; load then fills the boxes from that row.
    emit rowsChanged();
    load();
    updateButtons();
    QLineEdit* code = box(m_list.side().codeColumn);
    code->setFocus();
    code->selectAll();
}

bool TfrmPartnerMdy::Post(PartnerList& list)
{
    QString refusal;
    try {
        refusal = list.post();
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty())
        Prompt::current().error(refusal, QStringLiteral("提示"));
    return refusal.isEmpty();
}

bool TfrmPartnerMdy::save()
{
    if (!Post(m_list))
        return false;
    emit rowsChanged();
    load();
    updateButtons();
    if (!m_adding)
        accept();
    return true;
}

void TfrmPartnerMdy::cancelEdit()
{
    m_list.cancel();
    emit rowsChanged();
    load();
    updateButtons();
}

void TfrmPartnerMdy::reject()
{
    if (m_list.state() != PartnerList::State::Browse) {
        // Yes tries to save. If the save is refused, or the answer is No, the pending row is
        // cancelled, so no edit is left pending when the dialog closes.
        if (Prompt::current().question(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问")))
            save();
        if (m_list.state() != PartnerList::State::Browse)
            cancelEdit();
    }
    QDialog::reject();
}

void TfrmPartnerMdy::keyPressEvent(QKeyEvent* event)
{
    // Enter in a box goes on to the next box
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zova
