/*
 * Turns a rendered report into a modal Qt print preview, or hands it to a test hook when one is
 * set. PreviewDocument (template of a caption, filled with data) and PreviewGrid (a grid source)
 * both render first and then end in ShowPrintPreview, which paints pages on demand and adds a PDF
 * export action to the dialog. DesignDocument opens the caption's template in the designer
 * instead. The hook sits in one function-local static that SetPreviewHook writes and
 * ShowPrintPreview reads.
 */
#include "print/printpreview.h"

#include "print/frmreportdesigner.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "ui/formhelpers.h"
#include "ui/stepprogress.h"

#include <QAction>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace zova::print {

namespace {
// A function-local static, so SetPreviewHook and ShowPrintPreview share one slot that exists on
// first use.
std::function<void(const RenderedReport&)>& hook()
{
    static std::function<void(const RenderedReport&)> h;
    return h;
}

/// The pages painted so far, on the progress dialog of a report of more than one page.
ProgressFn pagesProgress(StepProgress& progress, const RenderedReport& r, const QString& doing)
{
    // A one-page report gets an empty callback, which PaintReport and WritePdf skip; for 5 pages
    // the label reads "正在排版 5 页".
    if (r.pages.size() < 2)
        return {};
    return progress.percent(QStringLiteral("%1 %2 页").arg(doing).arg(r.pages.size()));
}
} // namespace

void SetPreviewHook(std::function<void(const RenderedReport&)> h) { hook() = std::move(h); }

void ShowPrintPreview(const RenderedReport& r, QWidget* parent)
{
    // Warnings, such as pictures left out, are shown before the preview or the hook runs.
    for (const QString& w : r.warnings)
        Prompt::current().warning(w);
    // While a hook is set no dialog opens; the hook receives the same report the preview would
    // paint.
    if (hook()) {
        hook()(r);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // pageSize is stored already turned for landscape; QPageSize wants the upright size and the
    // layout's orientation turns it back, so 297x210 landscape becomes 210x297 with Landscape.
    const QSizeF upright = r.landscape ? r.pageSize.transposed() : r.pageSize;
    // FuzzyMatch lets the printer snap to a nearby standard size (the PDF export uses ExactMatch);
    // zero margins with full page keep painting at the paper corner, the origin the layout
    // measured from.
    printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(r.title);

    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    // r and dlg are captured by reference; both outlive exec, the only time paintRequested fires.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r, &dlg](QPrinter* p) {
        // the preview, and the print itself, paint every page: a long document's take a while
        StepProgress progress(&dlg, QStringLiteral("打印"));
        QPainter painter(p);
        PaintReport(*p, painter, r, p->resolution(), pagesProgress(progress, r, QStringLiteral("正在排版")));
    });
    // The dialog's own toolbar is found by type; without one the PDF action is simply not offered.
    if (QToolBar* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setToolTip(QStringLiteral("保存为 PDF 文件"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&r, &dlg] {
            const QString name = r.title.isEmpty() ? QStringLiteral("打印") : r.title;
            QString path = Prompt::current().chooseFile({.caption = QStringLiteral("导出PDF"),
                                                         .folder = DataPath(name + QStringLiteral(".pdf")),
                                                         .filters = QStringLiteral("PDF 文件(*.pdf)"),
                                                         .save = true});
            if (path.isEmpty())
                return;
            // Adds the extension only when missing, case-insensitively, so "A.PDF" is kept as
            // chosen.
            if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                path += QStringLiteral(".pdf");
            QString error;
            bool written = false;
            {
                StepProgress progress(&dlg, QStringLiteral("导出PDF"));
                written = WritePdf(r, path, &error, pagesProgress(progress, r, QStringLiteral("正在导出")));
            }
            if (!written)
                Prompt::current().error(error);
        });
    }
    // as large as it likes where the screen has room, never past its free area
    FitToScreen(&dlg, QSize(1000, 760));
    dlg.exec();
}

bool PreviewDocument(const QString& caption, ReportData data, QWidget* parent)
{
    ReportTemplate t;
    QString error;
    const QString path = TemplatePath(caption);
    if (!path.isEmpty() && LoadTemplate(path, &t, &error) == LoadResult::Invalid) {
        Prompt::current().error(error);
        return false;
    }
    data.addSystemVariables();
    RenderedReport r = RenderReport(t, data);
    if (r.title.isEmpty())
        r.title = caption;
    ShowPrintPreview(r, parent);
    return true;
}

void DesignDocument(const QString& caption, QWidget* parent)
{
    TemplateDocument doc;
    QString error;
    if (!doc.openCaption(caption, &error)) {
        Prompt::current().error(error);
        return;
    }
    TfrmReportDesigner dlg(&doc, parent);
    FitToScreen(&dlg);
    dlg.exec();
}

void PreviewGrid(const GridPrintSource& g, QWidget* parent) { ShowPrintPreview(RenderGrid(g), parent); }

} // namespace zova::print
