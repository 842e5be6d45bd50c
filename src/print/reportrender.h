#pragma once

#include "data/progress.h"

#include "print/reportdata.h"
#include "print/reporttemplate.h"

#include <QImage>
#include <QList>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

namespace zova::print {

/// One thing drawn on a page, in millimetres from the paper's top left corner.
struct PageItem {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;          ///< a line runs from topLeft() to bottomRight()
    QString text;
    ReportFont font;
    int align = 0;
    int frame = 0;
    double lineWidth = 0.2;
    bool wordWrap = false;
    QImage image;
};

struct RenderedPage {
    QList<PageItem> items;
    /// The texts of the page, top to bottom (for checks and searching).
    QStringList texts() const;
};

/// Pages ready to be painted on a printer, a PDF or the screen.
struct RenderedReport {
    QSizeF pageSize{210, 297}; ///< mm, as the paper lies
    bool landscape = false;
    QString title;
    QList<RenderedPage> pages; ///< at least one
    QStringList warnings;      ///< pictures that could not be shown
};

/// Fills a template with data and lays it out on pages: the report title once, the page header
/// on every page, the column header above the rows of each page, one master data band per row,
/// the column footer below the rows of each page, the summary after the last row and the page
/// footer at the bottom of every page. [页码] and [总页数] are filled in last.
RenderedReport RenderReport(const ReportTemplate& t, const ReportData& data);

/// Paints one page on a painter whose device has dpi dots per inch, the page's corner at (0,0).
void PaintPage(QPainter& p, const RenderedPage& page, double dpi);
/// Paints every page on a paged device (a printer or a PDF writer), starting a new page between
/// pages; progress hears the share of the pages painted after each page (a long document's pages
/// take a while).
void PaintReport(QPagedPaintDevice& device, QPainter& p, const RenderedReport& r, double dpi, const ProgressFn& progress = {});

/// Writes the report to a PDF with its fonts embedded. False and a Chinese message on failure; an
/// existing file is replaced only when the new one is complete.
bool WritePdf(const RenderedReport& r, const QString& path, QString* error, const ProgressFn& progress = {});

/// Millimetres a text needs in height when it is wrapped to width mm in font f.
double TextHeight(const QString& text, const ReportFont& f, double width, bool wrap);

/// The picture of a picture object: kept in the template, or a plain file inside the template's
/// own folder (baseDir). A path that leads anywhere else, or a picture too large, gives a null
/// image and a warning.
QImage LoadPicture(const ReportObject& o, const QString& baseDir, QStringList* warnings);

/// Makes the Chinese font names of templates ("宋体", "黑体" …) find an installed CJK font.
void RegisterFontSubstitutes();

} // namespace zova::print
