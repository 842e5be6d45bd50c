#pragma once

#include "documents/rowdocuments.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QAction;
class QToolButton;
class QVBoxLayout;

namespace zova {

class DataGrid;
class RowDocumentModel;
class SaveNotice;

/// A column of a row-document grid.
struct RowColumn {
    enum Kind { Text, Number, ReadOnly, Picked };
    QString title;
    QString column;       ///< what the cell shows
    Kind kind = Text;
    QString codeColumn;   ///< Picked: the column the picker sets (the shown column holds its name)
    QString picker;       ///< Picked: the picker's class name
    QString pickerKind;   ///< the kind handed to the picker (income or expense items)
    bool takesName = false; ///< the picker's name goes into the row, not its code (persons)
    bool sum = false;
    bool footerCaption = false;
};

/// The common window of documents listed as rows of a grid and edited in place (settlements,
/// cash documents): toolbar by state, title, the grid with its pickers and footer, printing,
/// closing. A member declares its columns and adds what it shows above and below the grid.
class TfrmDjRows : public QWidget {
    Q_OBJECT
public:
    ~TfrmDjRows() override;

    RowDocumentList& list() { return m_list; }
    DataGrid* grid() const { return m_grid; }
    /// The line at the foot that tells of the last save.
    SaveNotice* saveNotice() const { return m_saved; }
    QAbstractButton* button(const QString& caption) const;

    /// Shows the rows and the buttons as the list now stands.
    void refresh();
    /// The list was read again.
    void rowsReloaded();

protected:
    /// djtype names the title panel; tools: the toolbar's captions in order, those without a common
    /// action get one by setToolAction. The list may be a member of the derived window, not yet
    /// built: it is not touched here.
    TfrmDjRows(RowDocumentList& list, const QString& djtype, const QStringList& tools, QWidget* parent);
    void setColumns(const QList<RowColumn>& columns);
    void setToolAction(const QString& caption, std::function<void()> action);
    /// Where a member puts what it shows above the grid and below it.
    QVBoxLayout* topArea() const { return m_top; }
    QVBoxLayout* bottomArea() const { return m_bottom; }
    /// The list may be worked on (a party is chosen); otherwise only "退出" is enabled.
    virtual bool listOpen() const { return true; }
    /// After a row was printed (the settlement window counts it).
    virtual void printed(int row) { Q_UNUSED(row) }
    int currentRow() const;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(const std::function<void()>& action);
    void pick(int row, int column);
    void print();

    RowDocumentList& m_list;
    DataGrid* m_grid;
    SaveNotice* m_saved;
    RowDocumentModel* m_model;
    QVBoxLayout* m_top;
    QVBoxLayout* m_bottom;
    QHash<QString, QToolButton*> m_tools;
    QHash<QString, std::function<void()>> m_extra;
    friend class RowDocumentModel;
};

} // namespace zova
