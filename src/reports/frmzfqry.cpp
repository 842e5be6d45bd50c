/*
 * The voided-documents query window. A range, a type and a warehouse select the documents in the
 * top grid, and the current document's lines fill the bottom grid. Both grids view row sets the
 * window owns, so each read replaces a row set and then resets its model. A query selects the
 * first row when there is one and then shows its lines; moving the current row reloads the lines.
 * A database error leaves the affected grid empty and shows the message.
 */
#include "reports/frmzfqry.h"

#include "base/prompt.h"
#include "masterdata/masterdatawindows.h"
#include "reports/doclist.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"
#include "ui/gridexport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zova {

using namespace Qt::StringLiterals;

namespace {

const QStringList& kColumns = VoidedListFields();
const QStringList& kTitles = VoidedListTitles();
const QStringList& kLineColumns = VoidedLineFields();
const QStringList& kLineTitles = VoidedLineTitles();

} // namespace

TfrmZfQry::TfrmZfQry(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"TfrmZfQry"_s);
    setWindowTitle(u"作废单据查询"_s);
    auto* area = new QGroupBox(u"操作区"_s, this);
    auto* row = new QHBoxLayout(area);
    // Both dates start at today.
    const QDate today = QDate::currentDate();
    m_sdt = DateBox(today, area, u"edtSDT"_s);
    m_edt = DateBox(today, area, u"edtEDT"_s);
    m_type = new QComboBox(area);
    m_type->setObjectName(u"cboType"_s);
    // Types are listed in the order VoidedListTypes gives them. query() passes the shown text of
    // the current one.
    for (const auto& t : VoidedListTypes())
        m_type->addItem(t.first);
    m_ck = new CodeBox(StoreCodeBox(), area);
    m_ck->setObjectName(u"edtCk"_s);
    row->addWidget(new QLabel(u"起始日期"_s, area));
    row->addWidget(m_sdt);
    row->addWidget(new QLabel(u"终止日期"_s, area));
    row->addWidget(m_edt);
    row->addWidget(new QLabel(u"类 型"_s, area));
    row->addWidget(m_type);
    row->addWidget(new QLabel(u"仓 库"_s, area));
    row->addWidget(m_ck);
    row->addStretch(1);
    auto* q = PlainButton(area, u"btnQuery"_s, u"查询"_s);
    connect(q, &QPushButton::clicked, this, &TfrmZfQry::query);
    row->addWidget(q);
    auto* quit = PlainButton(area, u"btnClose"_s, u"退出"_s);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(quit);

    m_rows = RowSet(kColumns);
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns(kColumns, kTitles);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setFooterVisible(false);
    LoadColumnVisibility(u"ZfQry"_s, m_grid);
    AddGridMenu(m_grid, u"ZfQry"_s);
    // selectionModel() exists only after setModel, so this connection must follow it. Each change
    // of the current row reloads the lines.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });

    m_lines = RowSet(kLineColumns);
    m_lineModel = new RowSetModel(&m_lines, this);
    m_lineModel->setDisplayColumns(kLineColumns, kLineTitles);
    m_lineGrid = new DataGrid(this);
    m_lineGrid->setObjectName(u"grid2"_s);
    m_lineGrid->setModel(m_lineModel);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns from index 5 on show two decimals.
    for (int c = 5; c < kLineColumns.size(); ++c)
        m_lineGrid->setColumn(c, GridColumn{u"0.00"_s, c == 9});
    m_lineGrid->setColumn(3, GridColumn{QString(), false, true});
    m_lineGrid->setColumn(4, GridColumn{QString(), true});
    m_lineGrid->setFooterVisible(true);
    LoadColumnVisibility(u"ZfQry2"_s, m_lineGrid);
    AddGridMenu(m_lineGrid, u"ZfQry2"_s, {}, false);

    auto* list = new QGroupBox(u"单据列表"_s, this);
    (new QVBoxLayout(list))->addWidget(m_grid);
    auto* goods = new QGroupBox(u"商品列表"_s, this);
    (new QVBoxLayout(goods))->addWidget(m_lineGrid);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(list);
    split->addWidget(goods);
    // The document list takes three parts of the height and the lines two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(area);
    outer->addWidget(split, 1);
}

void TfrmZfQry::query()
{
    try {
        m_rows = VoidedDocuments(m_sdt->date(), m_edt->date(), m_type->currentText(), m_ck->code());
    } catch (const DbError& e) {
        // After an error an empty row set with the same columns replaces the old one, so the grid
        // keeps its headers and shows no rows.
        m_rows = RowSet(kColumns);
        Prompt::current().error(e.message());
    }
    m_model->reset();
    // Selecting the first row fires currentRowChanged and loads its lines. The explicit call that
    // follows also empties the lines when no row came back and no signal fires.
    if (m_rows.rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    showLines();
}

void TfrmZfQry::showLines()
{
    const QModelIndex at = m_grid->currentIndex();
    // The lines start empty, so no current row, a row outside the row set or a failed read all
    // leave the bottom grid empty.
    m_lines = RowSet(kLineColumns);
    if (at.isValid() && at.row() < m_rows.rowCount()) {
        try {
            // The current row's pid names the voided document whose lines are read.
            m_lines = VoidedLines(m_rows.integer(at.row(), u"pid"_s));
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
    }
    m_lineModel->reset();
}

// Enter moves focus to the next control; other keys go to QWidget.
void TfrmZfQry::keyPressEvent(QKeyEvent* event)
{
    if (EnterMovesToNext(this, event))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace zova
