#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;

namespace zova {

class DataGrid;

/// "项目显示设置": the grid's columns with check marks. Every click shows or hides the columns at
/// once and stores them in zova.ini under the window key (LoadColumnVisibility reads them back).
/// Fixed columns are listed with what the file holds but neither changed nor stored.
class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    TfrmSetup(const QString& windowKey, DataGrid* grid, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }

private:
    void apply();
    QString m_key;
    DataGrid* m_grid;
    QListWidget* m_list;
};

} // namespace zova
