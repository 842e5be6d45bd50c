#pragma once

#include "masterdata/sites.h"

#include <QDialog>

class QListWidget;

namespace zova {

/// "设置附属站点": every other site in a check list, checked when subordinate to the given one.
class TfrmSiteFs : public QDialog {
    Q_OBJECT
public:
    TfrmSiteFs(const QString& siteno, const QString& sitename, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    /// "确定": writes the links that changed, says "保存成功" and closes.
    void confirm();

private:
    SiteFsModel m_model;
    QListWidget* m_list;
};

} // namespace zova
