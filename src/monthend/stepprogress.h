#pragma once

#include "engine/costing.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace zova {

/// The progress dialog of a long month-end operation: its title, the month or operation, and
/// the step it is at. It is made at the first step, so never before the operation's question is
/// answered; it appears only when the operation takes more than a moment and cannot be cancelled
/// (a month runs in one transaction).
class StepProgress {
public:
    StepProgress(QWidget* parent, const QString& title);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    /// A reporter for the core routines; what names the month or operation shown above the step.
    StepReporter reporter(const QString& what);

private:
    void step(const QString& label);

    QWidget* m_parent;
    QString m_title;
    QPointer<QProgressDialog> m_dialog;
    int m_steps = 0;
};

} // namespace zova
