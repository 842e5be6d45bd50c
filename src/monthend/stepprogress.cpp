#include "monthend/stepprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace zova {

namespace {
// steps of one operation that the bar counts: reading, calculating, writing back
constexpr int kSteps = 3;
}

StepProgress::StepProgress(QWidget* parent, const QString& title)
{
    m_dialog = new QProgressDialog(parent);
    m_dialog->setObjectName(QStringLiteral("progress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setRange(0, kSteps);
    m_dialog->setValue(0);
}

StepProgress::~StepProgress() { delete m_dialog.data(); }

StepReporter StepProgress::reporter(const QString& what)
{
    return [this, what](const QString& step) {
        if (!m_dialog)
            return;
        m_dialog->setLabelText(what + u'\n' + step);
        m_dialog->setValue(std::min(++m_steps, kSteps));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace zova
