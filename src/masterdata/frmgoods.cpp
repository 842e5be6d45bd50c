/*
 * Shows the goods catalogue as a read-only grid over a RowSet loaded by Goods::List. Each add or
 * change is handed to the TfrmGoodsMdy dialog, and the list is read again afterwards, so the grid
 * shows the stored rows. Deletes and spreadsheet imports go straight through Goods functions, and
 * Prompt shows their refusals and database errors. The locator and reload both place the cursor by
 * item code through locate. m_model reads m_rows, so each replacement of m_rows is followed by a
 * model reset.
 */
#include "masterdata/frmgoods.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "masterdata/frmgoodsmdy.h"
#include "masterdata/goods.h"
#include "masterdata/goodsbox.h"
#include "ui/stepprogress.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/windowregistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace zova {

namespace {
// Grid columns shown with two decimals.
const QStringList kPriceColumns{"inprice", "xsprice", "lsprice", "lprice1", "lprice2", "lprice3"};
} // namespace

TfrmGoods::TfrmGoods(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmGoods"));
    setWindowTitle(QStringLiteral("商品目录"));

    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    // Makes a push button, connects it to a member slot and appends it to the tool row. The close
    // button is built by hand because its target, QWidget::close, is not a TfrmGoods slot.
    auto button = [&](const char* name, const char* text, void (TfrmGoods::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(76);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    button("btnAdd", "增加", &TfrmGoods::add);
    button("btnEdit", "修改", &TfrmGoods::modify);
    button("btnDel", "删除", &TfrmGoods::remove);
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setMinimumWidth(76);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    tools->addWidget(close);
    tools->addSpacing(24);
    tools->addWidget(new QLabel(QStringLiteral("商品定位："), this));
    m_locator = new GoodsBox(this);
    m_locator->setMinimumWidth(260);
    tools->addWidget(m_locator);
    tools->addStretch(1);

    auto* box = new QGroupBox(QStringLiteral("商品列表"), this);
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid never edits in place; changes go through the dialog that modify opens.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns(Goods::GridColumns(), Goods::GridTitles());
    m_grid->setModel(m_model);
    const QStringList columns = Goods::GridColumns();
    for (int c = 0; c < columns.size(); ++c) {
        GridColumn gc;
        if (kPriceColumns.contains(columns[c]))
            gc.format = QStringLiteral("0.00");
        // The name column gets 180, the code column 100, and every other column 0.
        gc.width = columns[c] == QLatin1String("spname") ? 180 : columns[c] == QLatin1String("spno") ? 100 : 0;
        // the grade is listed but not shown, whatever the display settings say
        gc.fixed = columns[c] == QLatin1String("grade");
        m_grid->setColumn(c, gc);
    }
    // The grade column is hidden before the saved visibility is loaded, so the settings are
    // applied on top of this.
    m_grid->setColumnHidden(int(columns.indexOf(QStringLiteral("grade"))), true);
    LoadColumnVisibility(QStringLiteral("Goods"), m_grid);
    AddGridMenu(m_grid, QStringLiteral("Goods"));
    // The import entry is added to the context menu after AddGridMenu has built it.
    QAction* import = m_grid->contextMenu()->addAction(QStringLiteral("从 Excel导入"), this, &TfrmGoods::importFromSheet);
    import->setObjectName(QStringLiteral("actImport"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(box, 1);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfrmGoods::modify);
    // A choice in the locator moves the cursor to its code. An unknown code leaves the cursor
    // where it was.
    connect(m_locator, &GoodsBox::chosen, this, [this](const GoodsChoice& c) { locate(c.spno); });
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 560);
    reload();
    // Unlike reload, which picks the last row, the window opens with the first row current.
    if (m_rows.rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfrmGoods::reload(const QString& code)
{
    // A database error is shown and leaves an empty list instead of the old rows. With no rows,
    // the locator's Enter is disabled and no row is made current.
    try {
        m_rows = Goods::List();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        m_rows = RowSet();
    }
    m_model->reset();
    m_locator->setEnterEnabled(m_rows.rowCount() > 0);
    if (m_rows.rowCount() == 0)
        return;
    if (code.isEmpty() || !locate(code))
        m_grid->setCurrentIndex(m_model->index(m_rows.rowCount() - 1, 0));
}

bool TfrmGoods::locate(const QString& code)
{
    // A linear search on the spno column; the first match becomes current and is scrolled into
    // view.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (m_rows.str(r, QStringLiteral("spno")) == code) {
            m_grid->setCurrentIndex(m_model->index(r, 0));
            m_grid->scrollTo(m_model->index(r, 0));
            return true;
        }
    }
    return false;
}

QString TfrmGoods::currentCode() const
{
    const QModelIndex i = m_grid->currentIndex();
    // Empty also when no cell is current, or when the index lies past the rows.
    return i.isValid() && i.row() < m_rows.rowCount() ? m_rows.str(i.row(), QStringLiteral("spno")) : QString();
}

void TfrmGoods::add()
{
    auto dlg = std::make_unique<TfrmGoodsMdy>(TfrmGoodsMdy::Mode::Add, this);
    // The proposed code comes from the current row's code through Goods::NextCode. In Add mode the
    // dialog can store several items before it closes, so the list is read only once, afterwards.
    dlg->setProposedCode(Goods::NextCode(currentCode()));
    RunModal(dlg.get());
    dlg.reset();
    reload(); // on the last row
}

void TfrmGoods::modify()
{
    const QModelIndex cur = m_grid->currentIndex();
    if (m_rows.rowCount() == 0 || !cur.isValid())
        return;
    const int r = cur.row();
    // Copies the current row into an Entry in field order, and passes the brand and seller names
    // separately for display.
    auto s = [&](const char* column) { return m_rows.str(r, QString::fromLatin1(column)); };
    Goods::Entry e{s("spno"),    s("spname"),  s("hlpcode"), s("spmodal"), s("spdw"),    s("jyfs"),
                   s("brandno"), s("sellerno"), s("gys"),    s("barcode"), s("mm"),      s("inprice"),
                   s("xsprice"), s("lsprice"),  s("lprice1"), s("lprice2"), s("lprice3")};
    auto dlg = std::make_unique<TfrmGoodsMdy>(TfrmGoodsMdy::Mode::Modify, this);
    dlg->fill(e, s("brandname"), s("sellername"));
    RunModal(dlg.get());
    const QString saved = dlg->savedCode();
    dlg.reset();
    // Reads the list again on the code the dialog stored, which may be a new code. If nothing was
    // stored, it uses the old code.
    reload(saved.isEmpty() ? e.spno : saved);
}

void TfrmGoods::remove()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    const int row = m_grid->currentIndex().row();
    bool deleted = false;
    QString refusal;
    try {
        // Goods::Delete returns a refusal text and reports through deleted whether a row went
        // away. A database error counts as the item being in use.
        refusal = Goods::Delete(code, &deleted);
    } catch (const DbError&) {
        refusal = QStringLiteral("删除失败，正在使用！");
    }
    if (!refusal.isEmpty()) {
        Prompt::current().error(refusal, QStringLiteral("提示"));
        return;
    }
    // When nothing was deleted and nothing was refused, the grid is left untouched.
    if (!deleted)
        return;
    reload();
    if (m_rows.rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(row, m_rows.rowCount() - 1), 0));
}

QStringList TfrmGoods::importColumns() const
{
    // the sheet's columns follow the grid as the operator sees it, hidden columns included
    QStringList out;
    const QHeaderView* h = m_grid->horizontalHeader();
    // Walks the visual positions and maps each one to its logical section, so a column dragged
    // elsewhere in the grid is expected at that place in the sheet.
    for (int v = 0; v < h->count(); ++v)
        out << m_model->displayColumn(h->logicalIndex(v));
    return out;
}

void TfrmGoods::importFromSheet()
{
    if (!Prompt::current().question(QStringLiteral("导入文件列必须和网格中的列完全一致，确认吗？"), QStringLiteral("询问")))
        return;
    const QString path = Prompt::current().chooseFile(
        {.caption = QStringLiteral("从 Excel导入"),
         .folder = AppDir(),
         .filters = QStringLiteral("Excel 文件(*.xls *.xlsx);;Excel 97-2003 工作簿(*.xls);;Excel 工作簿(*.xlsx)")});
    // An empty path means the file choice was abandoned.
    if (path.isEmpty())
        return;
    Goods::ImportResult result;
    QString error;
    try {
        bool read = false;
        StepProgress progress(this, QStringLiteral("从 Excel导入"), StepProgress::Cancel::Stops);
        // The column order is taken before the run, so it matches the grid as it looked when the
        // import started.
        const QStringList columns = importColumns();
        // The import runs inside a progress that can be stopped. ImportFile reports failure
        // through its return value and error text, and database errors are caught separately. Only
        // a completed read reloads the list and shows the result summary.
        progress.runner()([&] {
            read = Goods::ImportFile(path, &result, &error, columns, progress.percent(QStringLiteral("正在导入商品")));
        });
        if (!read) {
            Prompt::current().error(error, QStringLiteral("提示"));
            return;
        }
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    reload(); // on the last row
    Prompt::current().information(result.message(), QStringLiteral("导入提示"));
}

} // namespace zova
