#pragma once

#include <QList>
#include <QString>

namespace zova {

/// What a file dialog asks for.
struct FileQuestion {
    QString caption;
    QString folder;         ///< where the dialog starts (when saving: the proposed file)
    QString filters;        ///< "Excel 文件(*.xls *.xlsx);;Excel 工作簿(*.xlsx)"
    QString selectedFilter; ///< the filter shown first; empty: the first of filters
    bool save = false;      ///< a file to write rather than one to open
};

/// The one way the program speaks to the operator. Windows answer with message boxes, tests from
/// a script, zova-cli on standard error.
class Prompt {
public:
    enum class Kind { Information, Error, Warning, Question, Input };

    virtual ~Prompt() = default;
    /// Shows a message with the information icon (caption "提示" unless given).
    virtual void information(const QString& text, const QString& caption = QStringLiteral("提示")) = 0;
    /// Shows a message with the error icon (caption "错误" unless given).
    virtual void error(const QString& text, const QString& caption = QStringLiteral("错误")) = 0;
    /// Shows a message with the warning icon.
    virtual void warning(const QString& text, const QString& caption = QStringLiteral("提示")) = 0;
    /// Asks Yes/No (caption "询问" unless given); true for Yes.
    virtual bool question(const QString& text, const QString& caption = QStringLiteral("询问")) = 0;
    /// Asks for a text; false when cancelled.
    virtual bool input(const QString& caption, const QString& label, QString* value) = 0;
    /// Asks for a file; empty when cancelled.
    virtual QString chooseFile(const FileQuestion& question) = 0;

    /// The prompt of the process. Until one is installed, messages go to standard error.
    static Prompt& current();
    static void install(Prompt* prompt);
};

/// Prints to standard error; answers questions with a fixed answer (zova-cli: Yes only with --yes).
class StderrPrompt : public Prompt {
public:
    explicit StderrPrompt(bool answerYes = false) : m_yes(answerYes) {}
    void information(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;
    bool input(const QString& caption, const QString& label, QString* value) override;
    /// Chooses no file (the command line names its files).
    QString chooseFile(const FileQuestion& question) override;
    /// The last error or warning text shown (what a refusal said).
    QString lastMessage() const { return m_last; }
private:
    bool m_yes;
    QString m_last;
};

/// Answers from a script and remembers everything it was shown (for tests).
class ScriptedPrompt : public Prompt {
public:
    struct Entry {
        Kind kind;
        QString caption;
        QString text;
    };

    void information(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;
    bool input(const QString& caption, const QString& label, QString* value) override;
    QString chooseFile(const FileQuestion& question) override;

    /// Queues the answers of the next questions (true = Yes). Unanswered questions get No.
    void answer(bool yes) { m_answers << yes; }
    /// Queues the text of the next input box (a null text cancels it).
    void answerInput(const QString& text) { m_inputs << text; }
    /// Queues the file the next file dialog chooses. An unanswered dialog is cancelled.
    void answerFile(const QString& path) { m_files << path; }
    /// The file dialogs shown, in order (kept apart from the messages of entries()).
    const QList<FileQuestion>& fileQuestions() const { return m_fileQuestions; }

    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    QString last() const { return m_entries.isEmpty() ? QString() : m_entries.last().text; }
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QList<bool> m_answers;
    QStringList m_inputs;
    QStringList m_files;
    QList<FileQuestion> m_fileQuestions;
};

/// Installs a prompt for the lifetime of a scope and restores the previous one.
class PromptScope {
public:
    explicit PromptScope(Prompt* p);
    ~PromptScope();
private:
    Prompt* m_previous;
};

} // namespace zova
