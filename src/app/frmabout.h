#pragma once

#include <QDialog>

namespace zova {

/// "关于...": the program, its version and who uses it.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};

} // namespace zova
