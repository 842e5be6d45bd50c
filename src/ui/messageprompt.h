#pragma once

#include "base/prompt.h"

class QWidget;

namespace zova {

/// Answers the program's prompts with modal message boxes ("提示", "错误", "询问") and file dialogs.
class MessagePrompt : public Prompt {
public:
    void information(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;
    bool input(const QString& caption, const QString& label, QString* value) override;
    QString chooseFile(const FileQuestion& question) override;
};

/// Loads Qt's Chinese translations so that standard buttons read "确定", "取消", "是", "否".
void LoadChineseTranslations();

} // namespace zova
