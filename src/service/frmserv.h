#pragma once

#include "service/frmsh.h"

namespace zova {

/// "售后安装": the documents with lines to install; "已装", "安装人", "安装时间" toggle the
/// installation, "安装卡签收", "签收人", "签收时间" the signing of the installation card.
class TfrmServ : public TfrmSh {
    Q_OBJECT
public:
    explicit TfrmServ(QWidget* parent = nullptr) : TfrmSh(ServiceWindow::Installation, parent) {}
};

} // namespace zova
