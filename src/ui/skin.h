#pragma once

class QApplication;
class QWidget;

namespace zova {

/// The look of every window: the Fusion style with the program's style sheet and CJK font.
void ApplySkin(QApplication& app);

/// Leaves a widget (and its children) with the default look.
void MarkPlain(QWidget* w);

} // namespace zova
