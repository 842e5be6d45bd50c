/*
 * Builds the generic report window from a report definition. ReportBox turns each condition into a
 * check box, a choice list, a typed text or a read-only picker box. TfrmReport lays out the dates,
 * the boxes, the buttons and a result grid, with a chart tab when the definition has a chart. A
 * query copies the dates and every box's value into the model's request, lets the model refuse a
 * missing condition, runs it, and then refreshes the grid, the status line and the chart. The
 * grid's row model views the model's own row set, so sorting and closing act on the model and
 * showResult only resets the view.
 */
#include "reports/frmreport.h"

#include "reports/chartview.h"

#include "base/prompt.h"
#include "masterdata/goodsbox.h"
#include "masterdata/pickerdefs.h"
#include "print/gridsource.h"
#include "print/printpreview.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"
#include "ui/gridexport.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

using namespace reports;

// ---- the condition boxes

ReportBox::ReportBox(const ConditionDef& def, QWidget* parent) : QWidget(parent), m_def(def)
{
    setObjectName(QStringLiteral("box_") + def.name);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // Each kind creates exactly one of m_check, m_combo or m_edit. value(), choose() and clear()
    // test these pointers to know the kind.
    if (def.kind == CondKind::Check) {
        m_check = new QCheckBox(def.label, this);
        m_check->setChecked(def.checked);
        l->addWidget(m_check);
        return;
    }
    l->addWidget(new QLabel(def.label, this));
    if (def.kind == CondKind::Choice) {
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("cbo_") + def.name);
        m_combo->addItems(def.choices);
        l->addWidget(m_combo);
        return;
    }
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edt_") + def.name);
    m_edit->setMinimumWidth(110);
    l->addWidget(m_edit);
    // A Text box stays an editable line with no button. Every other kind goes on as a picker box.
    if (def.kind == CondKind::Text)
        return;
    // The picker box is read-only, so a value gets in only through the picker. The event filter
    // adds the keys that clear it or open the picker.
    m_edit->setReadOnly(true);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setFocusPolicy(Qt::NoFocus);
    l->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &ReportBox::openPicker);
}

// Returns a code and a shown text. A checked check box gives "1" and its label, an unchecked one
// two empty strings. A choice gives its current text twice. A Text box gives no code and its
// trimmed text. A picker gives the code kept by choose() and the text shown.
ConditionValue ReportBox::value() const
{
    if (m_check)
        return {m_check->isChecked() ? QStringLiteral("1") : QString(), m_check->isChecked() ? m_def.label : QString()};
    if (m_combo)
        return {m_combo->currentText(), m_combo->currentText()};
    if (m_def.kind == CondKind::Text)
        return {QString(), m_edit->text().trimmed()};
    return {m_code, m_edit->text()};
}

// The code is stored for every kind. A combo selects the item with that text; findText gives -1
// when there is none, and std::max turns that into 0, the first item.
void ReportBox::choose(const QString& code, const QString& text)
{
    m_code = code;
    if (m_edit)
        m_edit->setText(text);
    if (m_combo)
        m_combo->setCurrentIndex(std::max(0, int(m_combo->findText(text))));
}

// A combo goes back to its first item rather than to an empty choice, and a check box becomes
// unchecked.
void ReportBox::clear()
{
    m_code.clear();
    if (m_edit)
        m_edit->clear();
    if (m_check)
        m_check->setChecked(false);
    if (m_combo)
        m_combo->setCurrentIndex(0);
}

// The condition's name picks its source; a condition with no source opens nothing. The goods
// picker is handled on its own. It keeps spno as the code and shows the name with the model in
// parentheses, so name "A" with model "B" shows "A(B)", and with no model just "A".
void ReportBox::openPicker()
{
    const ConditionSource* src = ConditionSourceOf(m_def.name);
    if (!src)
        return;
    if (src->picker == QLatin1String("TfrmSelGood")) {
        GoodsChoice g;
        if (PickGoods(this, &g))
            choose(g.spno, g.spmodal.isEmpty() ? g.spname : g.spname + u'(' + g.spmodal + u')');
        return;
    }
    // QPointer becomes null if the dialog is deleted during the modal run. The result is therefore
    // read only while the dialog still exists, and deleting a null pointer does nothing.
    QPointer<PickerDialog> p = CreatePicker(src->picker, this);
    if (!p)
        return;
    p->setMultiSelect(m_def.kind == CondKind::MultiPicker);
    RunModal(p);
    if (p && p->result() == QDialog::Accepted)
        choose(p->code(), p->name());
    delete p.data();
}

// Backspace or Delete clears both the code and the text, because the read-only edit cannot be
// changed by typing. Enter opens the picker only on an empty box; on a filled box it passes on.
// Returning true swallows the key.
bool ReportBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            clear();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_edit->text().isEmpty()) {
            openPicker();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the window

TfrmReport::TfrmReport(const ReportDef& def, QWidget* parent) : QWidget(parent), m_model(def) { build(); }

TfrmReport::TfrmReport(const QString& className, QWidget* parent) : QWidget(parent), m_model(*FindReport(className)) { build(); }

void TfrmReport::build()
{
    const ReportDef& d = def();
    setObjectName(d.className);
    setWindowTitle(d.caption);
    auto* area = new QGroupBox(d.areaCaption, this);
    auto* areaLayout = new QVBoxLayout(area);
    auto* row = new QHBoxLayout;
    areaLayout->addLayout(row);
    // Without dates m_sdt and m_edt stay null. query() tests m_sdt before reading them.
    if (d.hasDates()) {
        m_sdt = DateBox(m_model.request().from, area, QStringLiteral("edtSDT"));
        m_edt = DateBox(m_model.request().to, area, QStringLiteral("edtEDT"));
        row->addWidget(new QLabel(QStringLiteral("起始日期"), area));
        row->addWidget(m_sdt);
        row->addWidget(new QLabel(QStringLiteral("终止日期"), area));
        row->addWidget(m_edt);
    }
    // The break happens once, before the fourth box, and only when there are at least five
    // conditions. Four conditions stay on one line; five give three and then two.
    for (const ConditionDef& c : d.conditions) {
        // more than three boxes beside the dates go on a second line
        if (m_boxes.size() == 3 && d.conditions.size() > 4) {
            row->addStretch(1);
            row = new QHBoxLayout;
            areaLayout->addLayout(row);
        }
        auto* b = new ReportBox(c, area);
        m_boxes << b;
        row->addWidget(b);
    }
    row->addStretch(1);
    // The last condition line holds the buttons, so addButton inserts into it.
    m_buttons = row;
    m_query = PlainButton(area, QStringLiteral("btnQuery"), d.queryButton);
    connect(m_query, &QPushButton::clicked, this, [this] { query(); });
    row->addWidget(m_query);
    if (d.hasPrint) {
        auto* print = PlainButton(area, QStringLiteral("btnPrint"), QStringLiteral("打印"));
        connect(print, &QPushButton::clicked, this, &TfrmReport::printReport);
        row->addWidget(print);
    }
    auto* quit = PlainButton(area, QStringLiteral("btnClose"), QStringLiteral("退出"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(quit);
    // addButton inserts at this index and then moves it on by one. Added buttons therefore keep
    // their order between print and "退出".
    m_buttonsAt = row->indexOf(quit);

    auto* results = new QGroupBox(d.resultCaption, this);
    results->setObjectName(QStringLiteral("grpResult"));
    m_resultLayout = new QHBoxLayout(results);
    m_grid = new DataGrid(results);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row model is given the address of the model's row set, so it shows whatever the model
    // holds after each run or sort.
    m_rowModel = new RowSetModel(&m_model.rows(), this);
    m_grid->setModel(m_rowModel);
    if (d.chart.isSet()) {
        // the grid stays the default view; the chart is drawn when its tab is shown
        m_tabs = new QTabWidget(results);
        m_tabs->setObjectName(QStringLiteral("tabResult"));
        m_tabs->addTab(m_grid, QStringLiteral("表格"));
        m_chart = new ReportChartView(m_tabs);
        m_tabs->addTab(m_chart, QStringLiteral("图表"));
        // Each tab switch calls refreshChart. It draws only when the chart tab is current and the
        // last result is not drawn yet.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refreshChart(); });
        m_resultLayout->addWidget(m_tabs, 1);
    } else {
        m_resultLayout->addWidget(m_grid, 1);
    }
    // applyShownByChecks runs after the saved visibility is loaded. For the columns a check box
    // controls, the check box therefore decides, because the last setColumnHidden wins.
    applyColumns();
    if (!d.windowKey.isEmpty())
        LoadColumnVisibility(d.windowKey, m_grid);
    // The menu gets a callback that reports whether the model holds an open result.
    if (d.hasMenu)
        AddGridMenu(m_grid, d.windowKey, [this] { return m_model.isOpen(); });
    // a check box that shows columns hides and shows them at once, before any query
    for (ReportBox* b : m_boxes)
        if (b->check() && !b->def().shows.isEmpty())
            connect(b->check(), &QCheckBox::toggled, this, [this] { applyShownByChecks(); });
    applyShownByChecks();
    if (d.sortable) {
        m_grid->horizontalHeader()->setSortIndicatorShown(false);
        connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmReport::sortBy);
    }
    m_outer = new QVBoxLayout(this);
    m_outer->addWidget(area);
    m_outer->addWidget(results, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_outer->addWidget(m_status);
}

// A linear search by condition name; nullptr when no box has that name.
ReportBox* TfrmReport::box(const QString& name) const
{
    for (ReportBox* b : m_boxes)
        if (b->def().name == name)
            return b;
    return nullptr;
}

// The new button gets the condition area as its parent, the same parent as the query button.
QPushButton* TfrmReport::addButton(const QString& text, const QString& objectName)
{
    auto* b = PlainButton(m_query->parentWidget(), objectName, text);
    m_buttons->insertWidget(m_buttonsAt++, b);
    return b;
}

// Sums and footer captions are set only when the definition turns the footer on.
void TfrmReport::applyColumns()
{
    const QList<ReportColumn>& cols = m_model.columns();
    QStringList fields, titles;
    for (const ReportColumn& c : cols) {
        fields << c.field;
        titles << c.title;
    }
    m_rowModel->setDisplayColumns(fields, titles);
    for (int i = 0; i < cols.size(); ++i) {
        GridColumn g;
        g.format = cols[i].format;
        g.sum = def().footer && cols[i].footer == Footer::Sum;
        g.footerCaption = def().footer && cols[i].footer == Footer::Caption;
        g.fixed = cols[i].fixed;
        g.width = cols[i].width;
        m_grid->setColumn(i, g);
    }
    m_grid->setFooterVisible(def().footer);
}

// Only the columns a check box controls are touched. isChecked treats a missing box, or a box with
// no check box, as checked. So only an unchecked check box hides a column.
void TfrmReport::applyShownByChecks()
{
    // the boxes as they stand, before any query
    const auto isChecked = [this](const QString& name) {
        ReportBox* b = box(name);
        return !b || !b->check() || b->check()->isChecked();
    };
    const QList<ReportColumn>& cols = m_model.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (ShownByCheckBox(def(), cols[i].field))
            m_grid->setColumnHidden(i, !ColumnShown(def(), cols, i, isChecked));
}

bool TfrmReport::query()
{
    ReportRequest& r = m_model.request();
    // The dates reach the request only when the window has date boxes.
    if (m_sdt) {
        r.from = m_sdt->date();
        r.to = m_edt->date();
    }
    // The values are rebuilt from every box, hidden ones included, so nothing is left over from an
    // earlier query.
    r.values.clear();
    for (ReportBox* b : m_boxes)
        r.values.insert(b->def().name, b->value());
    QString caption;
    // Each box whose required text equals the returned message gets focus, if it has an edit.
    const QString missing = m_model.missingCondition(&caption);
    if (!missing.isEmpty()) {
        Prompt::current().error(missing, caption);
        for (ReportBox* b : m_boxes)
            if (b->def().required == missing && b->edit())
                b->edit()->setFocus();
        return false;
    }
    // The column count is kept so that a run that changes the columns gets its formats applied
    // again.
    const int before = m_model.columns().size();
    bool ok = false;
    try {
        m_grid->setUpdatesEnabled(false);
        // a query while the chart shows sums its month line in the same pass where the member can
        m_model.setWantsMonthLine(m_chart && m_tabs->currentWidget() == m_chart);
        ok = m_model.run(progress());
    } catch (const DbError& e) {
        m_model.close();
        Prompt::current().error(e.message());
    }
    m_grid->setUpdatesEnabled(true);
    if (def().makeColumns || m_model.columns().size() != before)
        applyColumns();
    // New rows arrive unsorted, so the next header click starts ascending again.
    m_sortColumn = -1;
    showResult();
    return ok;
}

void TfrmReport::showResult()
{
    // m_chartDrawn is reset so the chart tab draws the new result. refreshChart draws it at once
    // if that tab is current.
    m_rowModel->reset();
    m_status->setText(m_model.note());
    m_chartDrawn = false;
    refreshChart();
}

void TfrmReport::refreshChart()
{
    if (!m_chart || m_chartDrawn || m_tabs->currentWidget() != m_chart)
        return;
    // The flag is set before drawing, so a failed draw is not repeated, with its message, on every
    // tab switch.
    m_chartDrawn = true;
    if (!m_model.isOpen()) {
        m_chart->clear();
        return;
    }
    try {
        m_chart->setSeries(ChartSeriesOf(m_model));
    } catch (const DbError& e) {
        m_chart->clear();
        Prompt::current().error(e.message());
    }
}

void TfrmReport::keyPressEvent(QKeyEvent* event)
{
    if (EnterMovesToNext(this, event))
        return;
    QWidget::keyPressEvent(event);
}

void TfrmReport::closeResult()
{
    m_model.close();
    showResult();
}

// Clicking the same column again flips the order; a new column starts ascending. Clicking column 2
// sorts ascending, again descending, and then column 3 sorts ascending. The sort reorders the
// model's own rows.
void TfrmReport::sortBy(int column)
{
    if (!m_model.isOpen() || column < 0 || column >= m_model.columns().size())
        return;
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    m_model.rows().sort(m_model.columns()[column].field, m_sortAscending);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    showResult();
}

void TfrmReport::printReport()
{
    const ReportDef& d = def();
    print::GridPrintSource s = print::PrintSourceOf(m_grid, d.title());
    s.margin = 10;
    s.fitToWidth = d.fitToWidth;
    s.textBefore.clear();
    // The dates are copied into the request first because the first print line is built from the
    // request, so printing needs no query.
    if (d.hasDates() && d.printConditions) {
        m_model.request().from = m_sdt->date();
        m_model.request().to = m_edt->date();
        s.textBefore << QStringLiteral("    %[v1]");
        s.setValue(QStringLiteral("v1"), m_model.printLine1());
    }
    // The boxes' current values are inserted into the request without clearing it, and the second
    // print line is built from them. "%[v1]" and "%[v2]" are filled through setValue.
    if (!d.printLine2.isEmpty()) {
        // the boxes as they are now
        ReportRequest& r = m_model.request();
        for (ReportBox* b : m_boxes)
            r.values.insert(b->def().name, b->value());
        s.textBefore << QStringLiteral("    %[v2]");
        s.setValue(QStringLiteral("v2"), m_model.printLine2());
    }
    print::PreviewGrid(s, this);
}

} // namespace zova
