#pragma once

#include "data/codelookup.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zova {

/// Where a code box looks and which pickers it opens.
struct CodeBoxDef {
    CodeSource source;
    QString picker;     ///< class name of its picker (TfrmSelCk ...)
    QString dupPicker;  ///< picker of rows sharing a help code (prefix sources)
};

/// A code field: holds a code, shows its name beside it, has a picker button. Enter on an empty box
/// opens the picker; a text beginning with a Latin letter is a help code (the box is cleared and
/// a match, if any, becomes the code); any other text must be a code that exists ("编号不存在").
/// Read-only while its window is not editing.
class CodeBox : public QWidget {
    Q_OBJECT
public:
    explicit CodeBox(QWidget* parent = nullptr);
    CodeBox(const CodeBoxDef& def, QWidget* parent = nullptr);

    void setDef(const CodeBoxDef& def) { m_def = def; }
    const CodeBoxDef& def() const { return m_def; }
    /// The kind of a list of several kinds (income/expense items), handed to the picker too.
    void setKind(const QString& kind) { m_kind = kind; }

    QString code() const { return m_code; }
    QString name() const { return m_name; }
    /// Shows a code and its name, as the window's data has it (no codeChosen).
    void setCode(const QString& code);

    void setEditing(bool on);
    bool isEditing() const { return m_editing; }

    QLineEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    QLabel* nameLabel() const { return m_nameLabel; }

    /// What Enter does in the box.
    void enter();
    /// Opens the picker (the button); on OK its code becomes the box's.
    void openPicker();

signals:
    /// The operator chose a code (the window goes into edit state and stores it).
    void codeChosen(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QString& code, const QString& name);
    void showCode();
    CodeBoxDef m_def;
    QString m_kind;
    QString m_code;
    QString m_name;
    bool m_editing = true;
    QLineEdit* m_edit;
    QToolButton* m_button;
    QLabel* m_nameLabel;
};

} // namespace zova
