/*
 * A code field built from a line edit, a picker button and a name label in one row. setCode fills
 * it from the window's data and emits nothing. Enter, the picker button and leaving the edit all
 * pass their result through choose, which stores the code and name, shows them and emits
 * codeChosen. enter resolves help codes through FindByHelpCode, which may open a picker of
 * duplicates, and looks typed codes up with LookupName. Database errors from these lookups go to
 * Prompt, except when leaving the edit, where they count as not found.
 */
#include "ui/codebox.h"

#include "base/prompt.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace zova {

CodeBox::CodeBox(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtCode"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnPick"));
    m_button->setText(QStringLiteral("…"));
    // The button never takes focus, so clicking it leaves focus in the edit and does not set off
    // the FocusOut handling in eventFilter.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("选择"));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("lblName"));
    m_nameLabel->setMinimumWidth(80);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(m_edit, 2);
    l->addWidget(m_button);
    l->addSpacing(4);
    l->addWidget(m_nameLabel, 3);
    // The filter sees Enter before the line edit does, and also sees focus leaving; both are
    // handled in eventFilter.
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &CodeBox::openPicker);
    // Focus given to the box goes straight to the edit.
    setFocusProxy(m_edit);
}

CodeBox::CodeBox(const CodeBoxDef& def, QWidget* parent) : CodeBox(parent) { m_def = def; }

void CodeBox::setCode(const QString& code)
{
    m_code = code;
    m_name.clear();
    // An empty code, or a lookup that throws, leaves the name empty.
    if (!code.isEmpty()) {
        try {
            m_name = LookupName(Db::main(), m_def.source, code, m_kind, nullptr);
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
    }
    showCode();
}

void CodeBox::showCode()
{
    m_edit->setText(m_code);
    m_nameLabel->setText(m_name);
}

void CodeBox::setEditing(bool on)
{
    m_editing = on;
    m_edit->setReadOnly(!on);
    m_button->setEnabled(on);
}

void CodeBox::choose(const QString& code, const QString& name)
{
    m_code = code;
    m_name = name;
    showCode();
    emit codeChosen(code);
}

void CodeBox::openPicker()
{
    if (!m_editing)
        return;
    // QPointer becomes null if the dialog is destroyed while RunModal runs, so its result is read
    // only while it still exists.
    QPointer<PickerDialog> p = CreatePicker(m_def.picker, this);
    if (!p)
        return;
    p->setKind(m_kind);
    RunModal(p);
    if (p && p->result() == QDialog::Accepted)
        choose(p->code(), p->name());
    // The dialog is deleted whether or not it was accepted; deleting a null pointer does nothing.
    delete p.data();
}

void CodeBox::enter()
{
    if (!m_editing)
        return;
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        openPicker();
        return;
    }
    try {
        if (LooksLikeHelpCode(text) && !m_def.source.helpColumn.isEmpty()) {
            // The text is cleared first; unless a row is chosen, showCode below restores the code
            // the box already held.
            m_edit->clear();
            RowSet rows = FindByHelpCode(Db::main(), m_def.source, text, m_kind);
            // One match is taken at once. Several matches are also taken as the first row unless
            // the source uses help prefixes, in which case the duplicate picker lists them. No
            // match chooses nothing.
            if (rows.rowCount() == 1 || (rows.rowCount() > 1 && !m_def.source.helpPrefix)) {
                choose(rows.str(0, "code"), rows.str(0, "name"));
            } else if (rows.rowCount() > 1) {
                QPointer<PickerDialog> p = CreatePicker(m_def.dupPicker, this);
                if (p) {
                    p->setRows(&rows);
                    RunModal(p);
                    if (p && p->result() == QDialog::Accepted && p->currentRow() >= 0)
                        choose(rows.str(p->currentRow(), "code"), rows.str(p->currentRow(), "name"));
                    delete p.data();
                }
            }
            showCode();
            return;
        }
        bool found = false;
        const QString name = LookupName(Db::main(), m_def.source, text, m_kind, &found);
        if (found) {
            choose(text, name);
            return;
        }
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    // Reached only when a typed code was not found; selecting the text lets the operator type over
    // it.
    Prompt::current().error(QStringLiteral("编号不存在"), QStringLiteral("提示"));
    m_edit->selectAll();
}

bool CodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            enter();
            // Returning true keeps Enter from reaching the line edit.
            return true;
        }
    }
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_edit->text().trimmed() != m_code) {
        // leaving the box takes a code typed in full, and otherwise shows the code it holds
        bool found = false;
        QString name;
        const QString text = m_edit->text().trimmed();
        try {
            // Help codes are not resolved on leaving, and errors are swallowed, so leaving the box
            // never raises a prompt.
            if (m_editing && !text.isEmpty() && !LooksLikeHelpCode(text))
                name = LookupName(Db::main(), m_def.source, text, m_kind, &found);
        } catch (const DbError&) {
            found = false;
        }
        if (found)
            choose(text, name);
        else
            showCode();
    }
    // Every other event, including the FocusOut just handled, still goes on to the edit.
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
