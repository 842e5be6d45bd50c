#pragma once

#include "reports/frmreport.h"

class QProgressBar;

namespace zova {

/// "商品进销存成本汇总表": the cost movement summary with its progress bar and "调整单", which
/// hands goods whose stock is used up but still carries a value to TfrmTzDj.
class TfrmJxcJe : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmJxcJe(QWidget* parent = nullptr);
    QProgressBar* progressBar() const { return m_bar; }
    /// "调整单"
    void adjust();

protected:
    reports::ReportProgress progress() override;

private:
    QProgressBar* m_bar;
};

} // namespace zova
