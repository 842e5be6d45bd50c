/*
 * Shows the document list window: a toolbar with four actions, a centred title and a read-only,
 * row-selecting grid bound to a DocListModel. "查询" runs the shared condition dialog and opens the
 * model with its filter. "查看" (or a double click) re-checks that the row's document still exists
 * before opening it for browsing. "打印" and the grid's export both call fetchAll first, so that
 * every row is written and not only the rows read so far.
 */
#include "reports/frmdjqry.h"

#include "base/prompt.h"
#include "print/gridsource.h"
#include "print/printpreview.h"
#include "reports/frmdjqrysel.h"
#include "ui/datagrid.h"
#include "ui/docopeners.h"
#include "ui/formhelpers.h"
#include "ui/gridexport.h"
#include "ui/windowregistry.h"

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

using namespace Qt::StringLiterals;

TfrmDjQry::TfrmDjQry(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"TfrmDjQry"_s);
    setWindowTitle(u"单据列表"_s);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action is named so that it can be found by object name, and is wired to a member slot
    // of this window.
    auto action = [&](const QString& text, const char* name, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    action(u"查询"_s, "btnQuery", &TfrmDjQry::query);
    action(u"查看"_s, "btnView", &TfrmDjQry::view);
    action(u"打印"_s, "btnPrint", &TfrmDjQry::printList);
    action(u"退出"_s, "btnClose", &QWidget::close);
    auto* title = new QLabel(u"单 据 列 表"_s, this);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(16);
    f.setBold(true);
    title->setFont(f);

    m_model = new DocListModel(this);
    // The model is set to fill when idle; fetchAll is still called wherever every row must be
    // present.
    m_model->setFillWhenIdle(true);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // the six prices, rates and amounts from inprice to cbje
    const QStringList& fields = DocListFields();
    // Every column from the index of inprice through the index of cbje, both included, gets the
    // "0.00" format, so the range follows the order of DocListFields.
    for (int c = int(fields.indexOf(u"inprice"_s)); c <= int(fields.indexOf(u"cbje"_s)); ++c)
        m_grid->setColumn(c, GridColumn{u"0.00"_s});
    m_grid->setFooterVisible(false);
    // Column visibility is stored under the key "DjQry", which the grid menu also uses.
    LoadColumnVisibility(u"DjQry"_s, m_grid);
    // export writes every row: the rest of the result is read first
    AddGridMenu(m_grid, u"DjQry"_s, [this] {
        m_model->fetchAll();
        // Export goes ahead only when the model holds a result.
        return m_model->isOpen();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmDjQry::view);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    outer->addWidget(title);
    outer->addWidget(m_grid, 1);
}

void TfrmDjQry::query()
{
    // Instance keeps one dialog for the whole run, so the boxes still hold the previous
    // conditions.
    TfrmDjQrySel* sel = TfrmDjQrySel::Instance();
    RunModal(sel);
    if (sel->result() != QDialog::Accepted)
        return;
    try {
        m_model->open(sel->filter());
    } catch (const DbError& e) {
        // After a failed open the model is closed, so the grid shows no half-read result.
        m_model->close();
        Prompt::current().error(e.message());
        return;
    }
    // The first row is made current, so "查看" works at once.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfrmDjQry::view()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid())
        return;
    static const QStringList kOpened{"101", "102", "201", "202", "301", "302", "601"};
    // Rows whose document type is not in the list do nothing.
    const QString type = m_model->djtype(at.row());
    if (!kOpened.contains(type))
        return;
    const qint64 pid = m_model->pid(at.row());
    try {
        // voided (or removed) since the list was read: say so instead of an empty window
        if (!GoodsDocumentExists(pid)) {
            Prompt::current().information(MissingDocumentText(pid), u"提示"_s);
            return;
        }
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    OpenDocument(NavigatorPage(u"库存管理"_s), type, DocOpenMode::Browse, pid);
}

void TfrmDjQry::printList()
{
    // The print source is taken from the grid, so every row is read before it is built.
    m_model->fetchAll();
    print::GridPrintSource s = print::PrintSourceOf(m_grid, u"单据列表"_s);
    s.fitToWidth = true;
    print::PreviewGrid(s, this);
}

} // namespace zova
