#include "ui/stepprogress.h"

#include "data/offthread.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>

namespace zova {

namespace {
// steps of one operation that the bar counts: reading, calculating, writing back
constexpr int kSteps = 3;

/// While it lives, the operator's clicks, keys and closings reach only the given dialog (once it
/// is there): the windows below stay repainted but cannot start anything else meanwhile.
class InputGuard : public QObject {
public:
    explicit InputGuard(const QPointer<QProgressDialog>& dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close: {
            auto* w = qobject_cast<QWidget*>(watched);
            return !(m_dialog && w && w->window() == m_dialog.data());
        }
        default:
            return false;
        }
    }

private:
    const QPointer<QProgressDialog>& m_dialog;
};
} // namespace

StepProgress::StepProgress(QWidget* parent, const QString& title, Cancel cancel)
    : m_parent(parent), m_title(title), m_cancel(cancel)
{
}

StepProgress::~StepProgress() { delete m_dialog.data(); }

void StepProgress::report(const QString& label, int value, int max)
{
    if (m_cancelled)
        throw OperationCancelled{};
    if (QThread::currentThread() != m_context.thread()) {
        QMetaObject::invokeMethod(&m_context, [this, label, value, max] { show(label, value, max); }, Qt::QueuedConnection);
        return;
    }
    show(label, value, max);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_cancelled)
        throw OperationCancelled{};
}

void StepProgress::show(const QString& label, int value, int max)
{
    if (!m_dialog) {
        if (m_made)
            return;  // closed by its window meanwhile
        m_made = true;
        // made here, once the work runs: a dialog made earlier would show over the question after
        // its minimum duration and, being modal, take the question's clicks and keys
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("progress"));
        m_dialog->setWindowTitle(m_title);
        if (m_cancel == Cancel::Stops) {
            m_dialog->setCancelButtonText(QStringLiteral("取消"));
            QObject::connect(m_dialog, &QProgressDialog::canceled, &m_context, [this] { m_cancelled = true; });
        } else {
            m_dialog->setCancelButton(nullptr);
        }
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setRange(0, max);
        m_dialog->setValue(0);
    }
    if (m_cancelled)
        return;
    m_dialog->setLabelText(label);
    m_dialog->setMaximum(max);
    m_dialog->setValue(std::clamp(value, 0, max));
}

StepReporter StepProgress::reporter(const QString& what)
{
    return [this, what](const QString& step) { report(what + u'\n' + step, ++m_steps, kSteps); };
}

ProgressFn StepProgress::percent(const QString& label)
{
    return [this, label](int p) { report(label, p, 100); };
}

void StepProgress::busy(const QString& label) { report(label, 0, 0); }

WorkRunner StepProgress::runner()
{
    return [this](const std::function<void()>& work) {
        InputGuard guard(m_dialog);
        RunOffThread(work);
    };
}

} // namespace zova
