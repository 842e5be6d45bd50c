#include "print/printpreview.h"

#include "print/frmreportdesigner.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "ui/formhelpers.h"

#include <QAction>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace zova::print {

namespace {
std::function<void(const RenderedReport&)>& hook()
{
    static std::function<void(const RenderedReport&)> h;
    return h;
}
} // namespace

void SetPreviewHook(std::function<void(const RenderedReport&)> h) { hook() = std::move(h); }

void ShowPrintPreview(const RenderedReport& r, QWidget* parent)
{
    for (const QString& w : r.warnings)
        Prompt::current().warning(w);
    if (hook()) {
        hook()(r);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF upright = r.landscape ? r.pageSize.transposed() : r.pageSize;
    printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(r.title);

    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* p) {
        QPainter painter(p);
        PaintReport(*p, painter, r, p->resolution());
    });
    if (QToolBar* bar = dlg.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setToolTip(QStringLiteral("保存为 PDF 文件"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&r] {
            const QString name = r.title.isEmpty() ? QStringLiteral("打印") : r.title;
            QString path = Prompt::current().chooseFile({.caption = QStringLiteral("导出PDF"),
                                                         .folder = DataPath(name + QStringLiteral(".pdf")),
                                                         .filters = QStringLiteral("PDF 文件(*.pdf)"),
                                                         .save = true});
            if (path.isEmpty())
                return;
            if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                path += QStringLiteral(".pdf");
            QString error;
            if (!WritePdf(r, path, &error))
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
