#pragma once

#include <QString>

class QApplication;
class QWidget;

namespace zova {

/// The look of every window: the Fusion style with the program's style sheet and CJK font.
void ApplySkin(QApplication& app);

/// The CJK font family the program uses (the first of those installed); empty when none is.
QString CjkFontFamily();

/// The program's one style sheet.
QString SkinStyleSheet();

/// Leaves a widget and its children (also those added later) with the default look: Fusion
/// without the program's style sheet and palette.
void MarkPlain(QWidget* w);

} // namespace zova
