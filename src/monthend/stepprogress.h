#pragma once

#include "base/progress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QProgressDialog;
class QWidget;

namespace zova {

/// The progress dialog of a long month-end operation: its title, the month or operation, and
/// the step it is at. It is made at the first step, so never before the operation's question is
/// answered; it appears only when the operation takes more than a moment. With Cancel::RollsBack
/// it has a "取消" button: the operation stops at its next step and its transaction rolls back.
class StepProgress {
public:
    enum class Cancel { No, RollsBack };

    StepProgress(QWidget* parent, const QString& title, Cancel cancel = Cancel::No);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    /// A reporter for the core routines, on this thread or the runner's; what names the month or
    /// operation shown above the step.
    StepReporter reporter(const QString& what);

    /// Runs the work on a thread of its own while this one repaints the windows; the operator's
    /// clicks and keys reach only the progress dialog meanwhile.
    WorkRunner runner();

private:
    void step(const QString& label);
    void show(const QString& label);

    QWidget* m_parent;
    QString m_title;
    Cancel m_cancel;
    QPointer<QProgressDialog> m_dialog;
    int m_steps = 0;
    std::atomic<bool> m_cancelled{false};
    QObject m_context;  ///< what the steps of the runner's thread are shown through
};

} // namespace zova
