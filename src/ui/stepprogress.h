#pragma once

#include "data/progress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QProgressDialog;
class QWidget;

namespace zova {

/// The progress dialog of a long operation: its title, what it is doing, and the step it is at
/// (a month-end operation's three steps) or how far it has come (a percentage). It is made at the
/// first report, so never before the operation's question is answered; it appears only when the
/// operation takes more than a moment. With Cancel::Stops it has a "取消" button: the operation
/// stops at its next report (OperationCancelled), where stopping loses nothing (its transaction
/// rolls back, or what is done stays done and the rest is not begun).
class StepProgress {
public:
    enum class Cancel { No, Stops };

    StepProgress(QWidget* parent, const QString& title, Cancel cancel = Cancel::No);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    /// A reporter for the core routines, on this thread or the runner's; what names the month or
    /// operation shown above the step.
    StepReporter reporter(const QString& what);
    /// A percentage reporter, on this thread or the runner's; label stands above the bar.
    ProgressFn percent(const QString& label);
    /// Work that cannot say how far it is: label above a busy bar (from this thread).
    void busy(const QString& label);

    /// Runs the work on a thread of its own while this one repaints the windows; the operator's
    /// clicks and keys reach only the progress dialog meanwhile.
    WorkRunner runner();

private:
    /// Shows label and value (of max) on the dialog's thread; throws OperationCancelled once the
    /// operator cancelled.
    void report(const QString& label, int value, int max);
    void show(const QString& label, int value, int max);

    QWidget* m_parent;
    QString m_title;
    Cancel m_cancel;
    QPointer<QProgressDialog> m_dialog;
    int m_steps = 0;
    bool m_made = false;
    std::atomic<bool> m_cancelled{false};
    QObject m_context;  ///< what the steps of the runner's thread are shown through
};

} // namespace zova
