/*
 * Declares the permissions window; model() and the two list getters expose its state, while
 * fillLists and takeChecks keep the lists and PermissionModel in step.
 */
#pragma once

#include "maintenance/permissions.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QTabWidget;

namespace zova {

/// "权限设定": the navigator entries and sub-rights of one ordinary operator as check lists.
class TfrmOperatorRole : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOperatorRole(QWidget* parent = nullptr);

    PermissionModel& model() { return m_model; }
    QListWidget* entryList() const { return list; }
    QListWidget* subRightList() const { return list2; }

    void selectOperator(const QString& name);
    void checkAll(bool checked);
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void takeChecks();

    // A value member, so each window holds its own loaded permissions.
    PermissionModel m_model;
    QComboBox* cboName;
    QTabWidget* pages;
    QListWidget* list;
    QListWidget* list2;
};

} // namespace zova
