#pragma once

#include "documents/doclinesmodel.h"
#include "documents/goodsdocument.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QAbstractItemDelegate;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QToolButton;
class QVBoxLayout;

namespace zova {

class SaveNotice;
class TfrmSelPc;
struct DocOpenRequest;
struct GoodsChoice;

/// A master field of a document window.
struct DocFieldDef {
    enum class Kind { Text, Date, Code, Person };
    QString label;
    QString column;
    Kind kind = Kind::Text;
    CodeBoxDef code;   ///< for Kind::Code
    int span = 1;      ///< how many label-and-box pairs of the row the box takes
};

/// The common document window: toolbar, title with the number, master fields, line buttons,
/// the line grid, totals, persons and the goods box. It shows a GoodsDocument and hands it what
/// the operator does; each member window only declares its fields, columns, totals and pickers.
class TfrmDj : public QWidget {
    Q_OBJECT
public:
    TfrmDj(std::unique_ptr<GoodsDocument> doc, QWidget* parent);
    ~TfrmDj() override;

    GoodsDocument& document() { return *m_doc; }
    /// Opens a new document, as "增加" does.
    void openNew();
    /// Opens a document for browsing.
    void openDocument(qint64 pid);
    /// What an opener does with its new window: a new document (mode 1) or the one asked for.
    static QWidget* Start(TfrmDj* window, const DocOpenRequest& request);

    /// A toolbar button by caption ("保存"), or a line button ("删除行(F2)").
    QAbstractButton* button(const QString& caption) const;
    DataGrid* grid() const { return m_grid; }
    /// The line at the foot that tells of the last save.
    SaveNotice* saveNotice() const { return m_saved; }
    /// The box of a master field or of a person, total or goods-box item (by column or label).
    QWidget* box(const QString& column) const { return m_boxes.value(column); }

    /// Shows the document again after a change made outside the window's buttons.
    void refresh();

protected:
    // ---- what a member window declares
    void addField(const DocFieldDef& def);
    /// Starts a new row of master fields.
    void newFieldRow();
    void setColumns(const QList<DocColumnDef>& columns);
    /// A total; typable ones may be typed into while editing ("冲预收").
    void addTotal(const QString& label, const QString& column, bool typable = false);
    /// A person box; "制单" is always read-only.
    void addPerson(const QString& label, const QString& column, bool readOnly = false);
    /// A button of the row under the master fields, with its function key (Qt::Key_unknown: none).
    void addLineButton(const QString& caption, int key, std::function<void()> action);
    /// The window offers "红冲".
    void setReversible(bool on);
    /// A toolbar button that only some windows use ("审核", "弃审"): hidden until given an action.
    void setToolAction(const QString& caption, std::function<void()> action);
    QToolButton* tool(const QString& caption) const { return m_tools.value(caption); }
    /// Shows or hides a total with its label.
    void setTotalVisible(const QString& column, bool on);
    /// Adjusts the member's own toolbar buttons after the common ones followed the state.
    virtual void adjustTools() {}
    /// A box of the bottom panel that the member fills (the sales window's customer balances).
    QVBoxLayout* extraPanel(const QString& caption);
    /// Refreshes what only the member shows.
    virtual void refreshExtras() {}
    /// Enter on an empty cell of a picked column (byEnter), or a double click: false when the
    /// column has no picker now (Enter then goes on as in any cell). The batch column ("pccode")
    /// is served here: the batch picker under the batch method, as the document allows.
    virtual bool pickInColumn(int row, const QString& column, bool byEnter);
    /// Enter in an empty batch cell opens the picker (receipts, stocktakes and transfers: only on
    /// a line of negative quantity).
    virtual bool enterOpensBatch(int row) { Q_UNUSED(row) return true; }
    /// Sets up the batch picker for a line as the document's type chooses its batches.
    void setUpBatchPicker(TfrmSelPc* picker, int row);
    /// The delivery fields of sales and retail documents.
    void addDeliveryFields();
    /// What a total shows: the document's amount with two decimals.
    virtual QString totalText(const QString& column);
    /// Before "保存": what is missing and can only be made in another window is offered there
    /// (the retail window's settlement methods); false stops the save.
    virtual bool readyToSave() { return true; }
    /// Line buttons run from their function keys (the transfer and stocktake windows have none).
    void setLineKeys(bool on);
    /// Hides a toolbar button the window does not offer ("定位" of the stocktake window).
    void hideTool(const QString& caption);
    /// Delete in a picked column: the invoice type is cleared.
    virtual void clearInColumn(int row, const QString& column);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void act(const std::function<void()>& action);
    void showMaster();
    /// The boxes of the totals, as the document stands (the line being typed included).
    void showTotals();
    void showState();
    void showGoodsBox();
    void syncGrid();
    void appendLine();
    void goodsEnter(int row);
    void pickGoods(int row);
    void takeGoods(int row, const GoodsChoice& c);
    void onCurrentChanged(const QModelIndex& current);
    void print();

    std::unique_ptr<GoodsDocument> m_doc;
    QHash<QString, QToolButton*> m_tools;
    QHash<QString, std::function<void()>> m_toolActions;
    QHash<QString, QAction*> m_toolItems;
    QHash<QString, QLabel*> m_totalLabels;
    QList<QPushButton*> m_lineButtons;
    QList<QShortcut*> m_lineKeys;
    QHash<QString, QAbstractButton*> m_buttonByCaption;
    QHash<QString, QWidget*> m_boxes;
    QList<DocFieldDef> m_fields;
    QStringList m_typableTotals;
    QStringList m_personColumns;
    QLineEdit* m_djno;
    QLabel* m_titleLabel;
    QGridLayout* m_masterLayout;
    int m_fieldRow = 0;
    int m_fieldCol = 0;
    QHBoxLayout* m_lineButtonRow;
    DataGrid* m_grid;
    DocLinesModel* m_model;
    QAbstractItemDelegate* m_goodsDelegate;
    QGridLayout* m_totals;
    QGridLayout* m_persons;
    QHBoxLayout* m_bottom;
    QLabel* m_goodsName;
    QLabel* m_goodsModel;
    QLabel* m_goodsStock;
    SaveNotice* m_saved;
    bool m_showing = false;
    bool m_reversible = false;
    friend class DocLineGrid;
};

} // namespace zova
