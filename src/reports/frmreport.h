#pragma once

#include "reports/reportmodel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace zova {

class DataGrid;
class ReportChartView;
class RowSetModel;

/// One condition box of a report: a picker box (read-only, the code kept and the name shown;
/// Enter on an empty box opens the picker, Backspace or Delete clears it), a typed text, or a
/// check box.
class ReportBox : public QWidget {
    Q_OBJECT
public:
    ReportBox(const reports::ConditionDef& def, QWidget* parent = nullptr);

    const reports::ConditionDef& def() const { return m_def; }
    reports::ConditionValue value() const;
    /// Takes a choice as the picker would give it (codes and names joined by "," for several).
    void choose(const QString& code, const QString& text);
    void clear();
    /// The picker button.
    void openPicker();

    QLineEdit* edit() const { return m_edit; }
    QCheckBox* check() const { return m_check; }
    QComboBox* combo() const { return m_combo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    reports::ConditionDef m_def;
    QString m_code;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QCheckBox* m_check = nullptr;
    QComboBox* m_combo = nullptr;
};

/// The one report window: its member (ReportDef) gives the caption, the condition boxes, the
/// buttons, the columns with their formats and footers, the print lines and the window key; the
/// model runs the statement or the computation. Members with something of their own (a second
/// grid, a drill-down, a hand-over) derive from it and add a button or a panel.
class TfrmReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmReport(const reports::ReportDef& def, QWidget* parent = nullptr);
    /// The member of that class name (it must be declared).
    explicit TfrmReport(const QString& className, QWidget* parent = nullptr);

    reports::ReportModel& model() { return m_model; }
    const reports::ReportDef& def() const { return m_model.def(); }
    DataGrid* grid() const { return m_grid; }
    QDateEdit* startDate() const { return m_sdt; }
    QDateEdit* endDate() const { return m_edt; }
    ReportBox* box(const QString& name) const;
    QPushButton* queryButton() const { return m_query; }
    /// A member with a chart: the tabs "表格" (the default) and "图表", and the chart's view; nullptr
    /// for the others.
    QTabWidget* resultTabs() const { return m_tabs; }
    ReportChartView* chartView() const { return m_chart; }
    /// The status line under the result: the member's note on the last run.
    QLabel* statusLine() const { return m_status; }

    /// The query button: takes the boxes, runs the report and shows the result. False when a
    /// required box was empty or the books refused (the message was shown).
    virtual bool query();
    /// "打印": the grid with the print title and the condition lines, in the preview.
    void printReport();

protected:
    /// Adds a button after the print button (before "退出").
    QPushButton* addButton(const QString& text, const QString& objectName);
    /// The layout of the result area (the grid is its first item).
    QHBoxLayout* resultLayout() const { return m_resultLayout; }
    /// The layout of the whole window (condition area, then result area).
    QVBoxLayout* outerLayout() const { return m_outer; }
    /// Shows the model's rows in the grid again (after a query or a close).
    void showResult();
    /// What a long computation reports its progress to.
    virtual reports::ReportProgress progress() { return {}; }
    /// Empties the result (the grid shows nothing until the next query).
    void closeResult();
    /// Enter moves to the next control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void applyColumns();
    /// The columns a check box shows (ConditionDef::shows): hidden while it is not checked.
    void applyShownByChecks();
    void sortBy(int column);
    /// Draws the chart of the last run when its tab shows and it is not drawn yet.
    void refreshChart();
    reports::ReportModel m_model;
    QDateEdit* m_sdt = nullptr;
    QDateEdit* m_edt = nullptr;
    QList<ReportBox*> m_boxes;
    QPushButton* m_query = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    int m_buttonsAt = 0;
    DataGrid* m_grid = nullptr;
    RowSetModel* m_rowModel = nullptr;
    QHBoxLayout* m_resultLayout = nullptr;
    QLabel* m_status = nullptr;
    QTabWidget* m_tabs = nullptr;
    ReportChartView* m_chart = nullptr;
    bool m_chartDrawn = false;
    QVBoxLayout* m_outer = nullptr;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

} // namespace zova
