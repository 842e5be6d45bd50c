#pragma once

#include "masterdata/frmcodelist.h"

namespace zova {

/// The sites ("站点设置"): a code list with the floor-price rule and hidden purchase prices of each
/// site, and "附属" for the sites subordinate to the current one.
class TfrmSite : public TfrmCodeList {
    Q_OBJECT
public:
    explicit TfrmSite(QWidget* parent = nullptr);

    /// "附属": the head site needs none; any other opens TfrmSiteFs for it.
    void subordinates();

protected:
    void updateButtons() override;

private:
    QAbstractButton* btnFs = nullptr;
};

} // namespace zova
