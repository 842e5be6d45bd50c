#include "monthend/stepprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace zova {

namespace {
// steps of one operation that the bar counts: reading, calculating, writing back
constexpr int kSteps = 3;
}

StepProgress::StepProgress(QWidget* parent, const QString& title) : m_parent(parent), m_title(title) {}

StepProgress::~StepProgress() { delete m_dialog.data(); }

void StepProgress::step(const QString& label)
{
    if (!m_dialog) {
        if (m_steps > 0)
            return;  // closed by its window meanwhile
        // made here, once the work runs: a dialog made earlier would show over the question after
        // its minimum duration and, being modal, take the question's clicks and keys
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("progress"));
        m_dialog->setWindowTitle(m_title);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setRange(0, kSteps);
        m_dialog->setValue(0);
    }
    m_dialog->setLabelText(label);
    m_dialog->setValue(std::min(++m_steps, kSteps));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

StepReporter StepProgress::reporter(const QString& what)
{
    return [this, what](const QString& step) { this->step(what + u'\n' + step); };
}

} // namespace zova
