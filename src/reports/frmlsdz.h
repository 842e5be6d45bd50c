#pragma once

#include "reports/frmreport.h"

class QProgressBar;

namespace zova {

/// "零售客户对账": the statement of one retail customer, its progress shown in a bar while the
/// window is repainted between the rows.
class TfrmLsDz : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmLsDz(QWidget* parent = nullptr);
    QProgressBar* progressBar() const { return m_bar; }

protected:
    reports::ReportProgress progress() override;

private:
    QProgressBar* m_bar;
};

} // namespace zova
