/*
 * Puts a labelled progress bar into a report window and adapts a QProgressBar to the
 * ReportProgress callbacks that computations call.
 */
#include "reports/reportprogress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zova {

QProgressBar* AddProgressRow(QWidget* window, QVBoxLayout* layout, int at)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("进度指示："), window));
    auto* bar = new QProgressBar(window);
    bar->setObjectName(QStringLiteral("pbProgress"));
    bar->setValue(0);
    row->addWidget(bar, 1);
    layout->insertLayout(at, row);
    return bar;
}

reports::ReportProgress ProgressOf(QProgressBar* bar, bool repaint)
{
    reports::ReportProgress p;
    p.start = [bar](int maximum) {
        // A maximum of at least 1 keeps the range from being 0 to 0, which QProgressBar draws as a
        // busy indicator.
        bar->setRange(0, std::max(1, maximum));
        bar->setValue(0);
    };
    p.step = [bar, repaint](int value) {
        bar->setValue(value);
        if (repaint)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return p;
}

} // namespace zova
