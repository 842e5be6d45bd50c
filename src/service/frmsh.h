#pragma once

#include "data/rowset.h"
#include "service/aftersales.h"

#include <QWidget>

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QTabWidget;

namespace zova {

class CodeBox;
class DataGrid;
class RowSetModel;

/// "仓库送货": the documents with lines to deliver, and on the second page the lines of the current
/// one, where Space or a double click in "已送", "送货人" or "送货时间" confirms (with the person
/// chosen) or withdraws the delivery. TfrmServ is the same window for installation and signing.
class TfrmSh : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSh(QWidget* parent = nullptr) : TfrmSh(ServiceWindow::Delivery, parent) {}

    ServiceWindow kind() const { return m_kind; }
    DataGrid* grid() const { return m_grid; }
    DataGrid* lineGrid() const { return m_lineGrid; }
    const RowSet& rows() const { return m_rows; }
    const RowSet& lines() const { return m_lines; }
    QTabWidget* pages() const { return m_pages; }
    QDateEdit* startDate() const { return m_sdt; }
    QDateEdit* endDate() const { return m_edt; }
    /// "单据类型" (0 销售单, 1 非销单, 2 零售单) and "状态" by position.
    void setType(int index);
    void setState(int index);
    CodeBox* storeBox() const { return m_ck; }
    CodeBox* customerBox() const { return m_buyer; }

    /// "打开"
    void query();
    /// "打印": the note of the current document through its template; its print counter goes up.
    void printNote();
    /// Makes a document current (and shows its lines).
    void setCurrentDocument(int row);
    /// Space or a double click on a cell of the line grid: toggles the mark of its column.
    void toggleAt(int lineRow, int column);

protected:
    TfrmSh(ServiceWindow kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showLines();
    ServiceFilter filter() const;

    ServiceWindow m_kind;
    QDateEdit* m_sdt;
    QDateEdit* m_edt;
    CodeBox* m_ck;
    CodeBox* m_buyer;
    QMap<QString, QLineEdit*> m_texts;
    QButtonGroup* m_type;
    QButtonGroup* m_state;
    QTabWidget* m_pages;
    DataGrid* m_grid;
    DataGrid* m_lineGrid;
    RowSet m_rows;
    RowSet m_lines;
    RowSetModel* m_model;
    RowSetModel* m_lineModel;
    QStringList m_lineFields;
};

} // namespace zova
