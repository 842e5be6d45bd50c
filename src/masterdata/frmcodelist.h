#pragma once

#include "masterdata/codelist.h"

#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QGroupBox;
class QSplitter;
class QToolButton;
class QTreeWidget;

namespace zova {

class DataGrid;
class CodeListTableModel;

/// A flat tool-bar button, picture above caption; the picture follows the name (btnAdd, btnEdit,
/// btnDelete, btnSave, btnCancel, btnClose, btnType).
QToolButton* MakeToolButton(QWidget* parent, const char* objectName, const QString& text);

/// Fills a tree with one top-level node "[code]name" per row, keeping the code (Qt::UserRole) and
/// the name (Qt::UserRole + 1), a closed folder for a picture and an open one while selected.
/// Emits no signals of the tree.
void FillCodeTree(QTreeWidget* tree, const QList<CodeName>& nodes);

/// The code-list window: one table's rows edited in a grid, with 添加, 修改, 删除, 保存, 取消 and
/// 退出. Every member (TfrmDepart, TfrmStore ...) is this window with its definition; the person
/// and site windows add their own parts to it.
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
    /// Buttons in a column on the right of the list, or flat buttons with pictures in a tool bar
    /// above a title and the list (the list then lies in splitter(), where more can go before it).
    enum class Look { ButtonColumn, ToolBar };
    TfrmCodeList(const CodeListDef& def, const QString& kind, Look look, QWidget* parent);

    /// Adds a button after 取消 (before 退出).
    QAbstractButton* addButton(const QString& objectName, const QString& text);
    QSplitter* splitter() const { return m_splitter; }
    QGroupBox* listBox() const { return m_box; }

    /// Reads the rows again and moves to the first.
    void reload();
    /// Enables the buttons as the state of the list allows.
    virtual void updateButtons();
    void closeEvent(QCloseEvent* event) override;

private:
    void currentRowChanged(int current, int previous);
    void setCurrentRow(int row);
    QAbstractButton* makeButton(const char* name, const char* text);
    CodeListModel m_model;
    Look m_look;
    CodeListTableModel* m_table;
    DataGrid* m_grid;
    QGroupBox* m_box;
    QSplitter* m_splitter = nullptr;
    QBoxLayout* m_buttons = nullptr;
    QAbstractButton* btnAdd;
    QAbstractButton* btnEdit;
    QAbstractButton* btnDelete;
    QAbstractButton* btnSave;
    QAbstractButton* btnCancel;
    QAbstractButton* btnClose;
    bool m_moving = false;
};

} // namespace zova
