#include "ui/formhelpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zova {

QLineEdit* PasswordBox(QWidget* parent, const QString& objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* PlainButton(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

void FocusNext(QWidget* window)
{
    QWidget* start = window->focusWidget();
    if (!start)
        return;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) && w->window() == window) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EnterMovesOn(QDialog* dlg, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (auto* b = qobject_cast<QPushButton*>(dlg->focusWidget()))
        b->click();
    else
        FocusNext(dlg);
    return true;
}

FormButtons LayOutFormDialog(QDialog* dialog, QLayout* form, const FormButton& first, const FormButton& second, int minWidth,
                             int spacing)
{
    const FormButtons b{PlainButton(dialog, QString::fromLatin1(first.name), first.text),
                        PlainButton(dialog, QString::fromLatin1(second.name), second.text)};
    QObject::connect(b.second, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b.first);
    buttons->addWidget(b.second);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    if (spacing > 0)
        layout->addSpacing(spacing);
    layout->addLayout(buttons);
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(minWidth, 0)));
    return b;
}

void SetUpRecordList(QTableView* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace zova
