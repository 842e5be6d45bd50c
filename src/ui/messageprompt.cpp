/*
 * Implements the Prompt interface with Qt's modal message boxes, input dialog and file dialogs,
 * each parented to the window active at the call, and loads Qt's Chinese translation files.
 */
#include "ui/messageprompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace zova {

namespace {
QWidget* parentWindow() { return QApplication::activeWindow(); }

void show(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // Without an active window the box is shown with no parent.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parentWindow());
    box.exec();
}
} // namespace

void MessagePrompt::information(const QString& text, const QString& caption) { show(QMessageBox::Information, caption, text); }
void MessagePrompt::error(const QString& text, const QString& caption) { show(QMessageBox::Critical, caption, text); }
void MessagePrompt::warning(const QString& text, const QString& caption) { show(QMessageBox::Warning, caption, text); }

bool MessagePrompt::question(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    // Yes is the default, so Enter answers yes; closing any other way returns false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool MessagePrompt::input(const QString& caption, const QString& label, QString* value)
{
    bool ok = false;
    const QString t = QInputDialog::getText(parentWindow(), caption, label, QLineEdit::Normal, *value, &ok);
    // On cancel *value keeps the text it came in with, which also prefilled the dialog.
    if (ok)
        *value = t;
    return ok;
}

QString MessagePrompt::chooseFile(const FileQuestion& q)
{
    QString selected = q.selectedFilter;
    // An empty selectedFilter passes no filter pointer; otherwise that filter is preselected in
    // the dialog.
    QString* chosenFilter = selected.isEmpty() ? nullptr : &selected;
    return q.save ? QFileDialog::getSaveFileName(parentWindow(), q.caption, q.folder, q.filters, chosenFilter)
                  : QFileDialog::getOpenFileName(parentWindow(), q.caption, q.folder, q.filters, chosenFilter);
}

void LoadChineseTranslations()
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* t = new QTranslator(qApp);
        // Each of the two files is installed only if it loads, otherwise its translator is
        // deleted; installed ones live as children of the application.
        if (t->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

} // namespace zova
