/*
 * Declares the parameter dialog: a tab widget of controls for the background picture and the
 * installation's switches, backed by a ParamsModel whose ParamsValues the private helpers move
 * between the controls and the database.
 */
#pragma once

#include "maintenance/paramsmodel.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zova {

/// "参数设置": the installation's switches on two pages, saved into params.
class TfrmParams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParams(QWidget* parent = nullptr);

private:
    void fill();
    void collect();
    void choosePicture();
    void clearPicture();
    void save();
    void showPicture(const QString& path);

    ParamsModel m_model;

    QTabWidget* pgcMain = nullptr;
    QLineEdit* edtPicture = nullptr;
    QLabel* imgPreview = nullptr;
    QPushButton* btnPicture = nullptr;
    QPushButton* btnClear = nullptr;
    QCheckBox* chkSiteLimit = nullptr;
    QLineEdit* edtName = nullptr;
    QDoubleSpinBox* edtDiscount = nullptr;
    QCheckBox* chkCostAtDiscount = nullptr;
    QButtonGroup* rgCostMethod = nullptr;
    // Check boxes keyed by int, the same key type as ParamsValues::switches, so each box can be
    // paired with one switch entry.
    QMap<int, QCheckBox*> m_switches;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace zova
