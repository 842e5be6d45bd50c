#pragma once

#include "data/db.h"
#include "engine/monthend.h"

#include <QDialog>

class QStandardItemModel;
class QVBoxLayout;
class QPushButton;

namespace zova {

class DataGrid;

/// The windows over the calculated months (cbcalc): the read-only grid "记录列表" with the columns
/// 年, 月, 起始日期, 终止日期 and a state column, buttons on the right, "退出" last.
class CostMonthsWindow : public QDialog {
    Q_OBJECT
public:
    /// stateColumn is "cbflag" or "endflag", shown as "状态".
    CostMonthsWindow(QWidget* parent, const QString& stateColumn);

    DataGrid* grid() const { return m_grid; }
    /// Reads cbcalc again and selects its last row.
    void reload();

protected:
    /// Adds a button above "退出".
    QPushButton* addButton(const QString& objectName, const QString& text);

private:
    QString m_stateColumn;
    DataGrid* m_grid;
    QStandardItemModel* m_model;
    QVBoxLayout* m_buttons;
};

} // namespace zova
