/*
 * Routes messages and questions through one replaceable Prompt. install sets it for the process;
 * PromptScope swaps one in and restores the previous one when destroyed; current() falls back to a
 * StderrPrompt that prints lines to standard error. ScriptedPrompt records every call and takes
 * its answers, inputs and file names from queues filled beforehand.
 */
#include "base/prompt.h"

#include <QStringList>
#include <cstdio>

namespace zova {

namespace {
Prompt*& installed()
{
    // A function-local static gives install, PromptScope and current one shared slot.
    static Prompt* p = nullptr;
    return p;
}

void printLine(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
    std::fflush(stderr);
}
} // namespace

Prompt& Prompt::current()
{
    static StderrPrompt fallback;
    // An installed prompt wins; installing nullptr returns to the fallback.
    return installed() ? *installed() : fallback;
}

void Prompt::install(Prompt* prompt) { installed() = prompt; }

// Each scope restores what was installed when it was made, so nested scopes must end in reverse
// order.
PromptScope::PromptScope(Prompt* p) : m_previous(installed()) { installed() = p; }
PromptScope::~PromptScope() { installed() = m_previous; }

void StderrPrompt::information(const QString& text, const QString&)
{
    m_last = text;
    printLine(text);
}
void StderrPrompt::error(const QString& text, const QString&)
{
    m_last = text;
    printLine(text);
}
void StderrPrompt::warning(const QString& text, const QString&)
{
    m_last = text;
    printLine(text);
}
bool StderrPrompt::question(const QString& text, const QString&)
{
    // Without m_yes, the question is printed with a note and refused. With it, the answer is true,
    // nothing is printed and m_last is not touched.
    if (!m_yes) {
        m_last = text;
        printLine(text + QStringLiteral(" (未确认：需要 --yes)"));
    }
    return m_yes;
}
bool StderrPrompt::input(const QString&, const QString& label, QString*)
{
    m_last = label;
    printLine(label);
    // Standard error never supplies input, so value is left untouched.
    return false;
}

QString StderrPrompt::chooseFile(const FileQuestion& question)
{
    m_last = question.caption;
    printLine(question.caption);
    return {};
}

void ScriptedPrompt::information(const QString& text, const QString& caption) { m_entries << Entry{Kind::Information, caption, text}; }
void ScriptedPrompt::error(const QString& text, const QString& caption) { m_entries << Entry{Kind::Error, caption, text}; }
void ScriptedPrompt::warning(const QString& text, const QString& caption) { m_entries << Entry{Kind::Warning, caption, text}; }

bool ScriptedPrompt::question(const QString& text, const QString& caption)
{
    m_entries << Entry{Kind::Question, caption, text};
    // Answers are used in order; once the queue is empty, every question gets false.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

bool ScriptedPrompt::input(const QString& caption, const QString& label, QString* value)
{
    m_entries << Entry{Kind::Input, caption, label};
    if (m_inputs.isEmpty())
        return false;
    const QString t = m_inputs.takeFirst();
    // A null string in the queue makes the call return false and leaves value alone. An empty but
    // non-null string is accepted as the input.
    if (t.isNull())
        return false;
    *value = t;
    return true;
}

QString ScriptedPrompt::chooseFile(const FileQuestion& question)
{
    // File questions are kept apart from m_entries, so texts() does not include them.
    m_fileQuestions << question;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    // Only the texts are listed, in call order, without their kinds or captions.
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

} // namespace zova
