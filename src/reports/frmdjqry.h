#pragma once

#include <QWidget>

namespace zova {

class DataGrid;
class DocListModel;

/// "单据列表": the lines of the goods documents chosen in TfrmDjQrySel, read as the grid shows
/// them; any row opens its document for browsing.
class TfrmDjQry : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDjQry(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    DocListModel* model() const { return m_model; }

    /// "查询": the condition dialog, then the list.
    void query();
    /// "查看": the current row's document in its window for browsing.
    void view();
    /// "打印"
    void printList();

private:
    DataGrid* m_grid;
    DocListModel* m_model;
};

} // namespace zova
