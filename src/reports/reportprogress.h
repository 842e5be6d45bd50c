#pragma once

#include "reports/reportdef.h"

class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace zova {

/// The progress row of a report window with a long computation ("进度指示：" and a bar), put
/// into layout at position at.
QProgressBar* AddProgressRow(QWidget* window, QVBoxLayout* layout, int at);

/// What the computation reports to the bar; with repaint, the window is repainted after each
/// step (pending events but the operator's input are processed).
reports::ReportProgress ProgressOf(QProgressBar* bar, bool repaint = false);

} // namespace zova
