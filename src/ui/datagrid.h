#pragma once

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QMenu;

namespace zova {

/// How a grid shows one column (by its position in the model, the designed order).
struct GridColumn {
    QString format;          ///< display format of numbers: "0.00", "0.000", "0"; empty shows them as they are
    bool sum = false;        ///< the footer shows the sum of the column in its format
    bool footerCaption = false; ///< the footer shows "合计：", right-aligned
    bool fixed = false;      ///< tag 1: keeps its designed visibility, never governed by the settings
    int width = 0;           ///< 0 leaves the width to the grid
};

class FooterBar;
class DataGrid;

/// The cells of a grid: numbers in the column's format; an editor in a column with a number
/// format takes only what can become a number; a value the model refuses is told to the grid,
/// which keeps the focus in that cell.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    DataGrid* m_grid;
};

/// A grid over any model: number formats, an optional footer row with sums, two-level titles
/// ("上|下": the second part under the first, neighbours with the same first part share it), fixed
/// columns, Enter moving to the next cell, a find dialog and a context menu that windows extend.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void setColumn(int column, const GridColumn& c);
    GridColumn column(int column) const { return m_columns.value(column); }
    bool isFixedColumn(int column) const { return m_columns.value(column).fixed; }

    void setFooterVisible(bool on);
    bool footerVisible() const { return m_footerOn; }
    /// What the footer shows under a column ("合计：", a formatted sum, or nothing).
    QString footerText(int column) const;
    /// The same as a value: the text "合计：", the sum as a number, or null.
    QVariant footerValue(int column) const;

    /// A value as the column shows it.
    QString displayText(const QModelIndex& index) const;

    /// The grid's context menu; windows add their entries (display settings, export, printing).
    QMenu* contextMenu() const { return m_menu; }

    /// Moves to the next cell whose shown text contains text (any letter case), after the current
    /// one, going round once; false when no cell has it.
    bool findNext(const QString& text);
    void showFindDialog();

    /// Takes the value of an open cell editor into the model and closes it.
    void commitEdit();
    /// Delegates tell the grid of each editor they make (the one commitEdit takes).
    void noteEditor(QWidget* editor) { m_editor = editor; }

    /// Moves the current cell to the next visible column, or the first one of the next row.
    void moveToNextCell();
    /// The model refused the value of an editor of this cell (GridDelegate tells).
    void noteRefused(const QModelIndex& cell) { m_refused = cell; }

signals:
    void footerChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    /// After a refused value: closes the editor, keeps the cell current and opens it again
    /// instead of moving on. False when nothing was refused.
    bool stayOnRefused(QWidget* editor);

private:
    void recomputeFooter();
    void placeFooter();
    QHash<int, GridColumn> m_columns;
    QHash<int, double> m_sums;
    bool m_footerOn = false;
    bool m_inGeometry = false;
    FooterBar* m_footer;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_refused;
    QMenu* m_menu;
    friend class FooterBar;
};

/// Shows or hides the columns of a grid as zova.ini keeps them for a window key: section = key,
/// key "col" + designed position, 1 = shown, any other value hidden, missing = shown. Fixed
/// columns are left as designed.
void LoadColumnVisibility(const QString& windowKey, DataGrid* grid);
/// Stores whether a column is shown (the display-settings dialog writes through this).
void StoreColumnVisibility(const QString& windowKey, int column, bool shown);

} // namespace zova
