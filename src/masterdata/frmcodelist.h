#pragma once

#include "masterdata/codelist.h"

#include <QWidget>

class QGroupBox;
class QPushButton;

namespace zova {

class DataGrid;
class CodeListTableModel;

/// The code-list window: one table's rows edited in a grid, with 添加, 修改, 删除, 保存, 取消 and
/// 退出. Every member (TfrmDepart, TfrmStore ...) is this window with its definition.
class TfrmCodeList : public QWidget {
    Q_OBJECT
public:
    /// kind: for income/expense items, "0" or "1".
    TfrmCodeList(const CodeListDef& def, const QString& kind = {}, QWidget* parent = nullptr);

    CodeListModel& model() { return m_model; }
    DataGrid* grid() const { return m_grid; }

    void add();
    void modify();
    void remove();
    /// Posts the row being edited; false (and the message shown) when it is refused.
    bool save();
    void cancelEdit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void reload();
    void updateButtons();
    void currentRowChanged(int current, int previous);
    CodeListModel m_model;
    CodeListTableModel* m_table;
    DataGrid* m_grid;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnClose;
    bool m_moving = false;
};

} // namespace zova
