#pragma once

#include "data/rowset.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace zova {

class DataGrid;
class GoodsBox;
struct GoodsChoice;

/// "商品目录": the goods catalogue. Adds, modifies and deletes rows through TfrmGoodsMdy, locates
/// a row by the tree picker or a help code, and imports a spreadsheet ("从 Excel导入").
class TfrmGoods : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGoods(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    GoodsBox* locator() const { return m_locator; }
    const RowSet& rows() const { return m_rows; }
    /// The code of the current row (empty on an empty list).
    QString currentCode() const;

    void add();
    void modify();
    void remove();
    void importFromSheet();
    /// Reads the list again; the current row is the one of code, or the last row when code is empty.
    void reload(const QString& code = QString());
    /// Makes the row of code current; false when the list has none.
    bool locate(const QString& code);
    /// The fields the import fills, in the grid's column order (hidden ones counted).
    QStringList importColumns() const;

private:
    RowSet m_rows;
    RowSetModel* m_model;
    DataGrid* m_grid;
    GoodsBox* m_locator;
};

} // namespace zova
