/*
 * Turns a DataGrid's visible content into a TableOut and writes it to an .xls or .xlsx file, and
 * adds the display-setting and export entries to the grid's context menu. ExportGridToExcel takes
 * the path from a replaceable chooser function or from a save dialog. It snapshots the grid with
 * TableOfGrid, writes inside a StepProgress and reports a failure through the current Prompt.
 */
#include "ui/gridexport.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "ui/datagrid.h"
#include "ui/frmsetup.h"
#include "ui/stepprogress.h"
#include "ui/windowregistry.h"

#include <QFileDialog>
#include <QMenu>

namespace zova {

namespace {

const QString kXlsFilter = QStringLiteral("Excel Files(*.xls)");
const QString kXlsxFilter = QStringLiteral("Excel 2007 Files(*.xlsx)");

// A function-local static that SetExportFileChooser replaces; while it is empty the real save
// dialog is used.
ExportFileChooser& chooserHook()
{
    static ExportFileChooser hook;
    return hook;
}

} // namespace

TableOut TableOfGrid(const DataGrid* grid, const QString& sheetName)
{
    TableOut t;
    t.sheetName = sheetName;
    const QAbstractItemModel* m = grid->model();
    if (!m)
        return t;
    QList<int> cols;
    for (int c = 0; c < m->columnCount(); ++c) {
        // Hidden columns are left out of titles, rows and footer alike; cols keeps the model
        // columns in order so each row lines up with t.columns.
        if (grid->isColumnHidden(c))
            continue;
        cols << c;
        t.columns << TableColumnOut{m->headerData(c, Qt::Horizontal).toString(), grid->column(c).format};
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        QVariantList row;
        for (int c : cols)
            row << m->index(r, c).data(Qt::DisplayRole);
        t.rows << row;
    }
    if (grid->footerVisible()) {
        QVariantList footer;
        for (int c : cols)
            footer << grid->footerValue(c);
        t.footers << footer;
    }
    return t;
}

QString ExportFileName(const QString& chosen, SheetFileType type)
{
    const QString ext = type == SheetFileType::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    // Example: "stock" becomes "stock.xls", while "stock.XLS" becomes "stock.XLS.xls" because the
    // match is case sensitive.
    return chosen.endsWith(ext, Qt::CaseSensitive) ? chosen : chosen + ext;
}

bool ExportGridToExcel(DataGrid* grid, QWidget* parent)
{
    if (!grid || !grid->model())
        return false;
    bool xlsx = false;
    QString path;
    if (chooserHook()) {
        path = chooserHook()(&xlsx);
    } else {
        QString filter = kXlsFilter;
        path = QFileDialog::getSaveFileName(parent ? parent : grid, QStringLiteral("导出到 Excel"), DataDir(),
                                            kXlsFilter + QStringLiteral(";;") + kXlsxFilter, &filter);
        // The kind follows the filter the operator picked, not the extension typed: with the .xlsx
        // filter a name ending in .xls still gets an .xlsx file.
        xlsx = filter == kXlsxFilter;
    }
    if (path.isEmpty())
        return false;
    const SheetFileType type = xlsx ? SheetFileType::Xlsx : SheetFileType::Xls;
    QString error;
    // The table is taken before the progress window appears, so its row count can go into the busy
    // message.
    const TableOut table = TableOfGrid(grid);
    bool written = false;
    {
        // a long grid takes a while to write: the window stays repainted meanwhile
        StepProgress progress(parent ? parent : grid, QStringLiteral("导出到 Excel"));
        progress.busy(QStringLiteral("正在导出 %1 行").arg(table.rows.size()));
        progress.runner()([&] { written = WriteTableFile(ExportFileName(path, type), table, type, &error); });
    }
    if (!written) {
        Prompt::current().error(QStringLiteral("导出失败(") + error + u')', QStringLiteral("错误"));
        return false;
    }
    return true;
}

void SetExportFileChooser(ExportFileChooser chooser) { chooserHook() = std::move(chooser); }

void AddGridMenu(DataGrid* grid, const QString& windowKey, std::function<bool()> isOpen, bool withExport)
{
    QMenu* menu = grid->contextMenu();
    menu->addSeparator();
    if (!windowKey.isEmpty()) {
        QAction* setup = menu->addAction(QStringLiteral("设置显示项目"));
        setup->setObjectName(QStringLiteral("actSetup"));
        QObject::connect(setup, &QAction::triggered, grid, [grid, windowKey] {
            auto* dlg = new TfrmSetup(windowKey, grid, grid->window());
            // The dialog is deleted as soon as its modal run returns.
            RunModal(dlg);
            delete dlg;
        });
    }
    if (!withExport)
        return;
    QAction* exp = menu->addAction(QStringLiteral("导出到 Excel"));
    exp->setObjectName(QStringLiteral("actExport"));
    QObject::connect(exp, &QAction::triggered, grid, [grid, isOpen] {
        // An empty isOpen lets the export always run.
        if (!isOpen || isOpen())
            ExportGridToExcel(grid, grid->window());
    });
}

} // namespace zova
