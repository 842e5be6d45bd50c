/*
 * Lays a template out into pages of positioned items and paints them on printers or PDF files.
 * Layout walks the bands: report title and page header at each page start, the column header, one
 * master-data band per dataset row with a page break when a row plus the column footer would not
 * fit above the page footer, the column footer, the summary, and the page footer at the page
 * bottom. Text is resolved during layout, so pages hold final strings except the page marks,
 * replaced once the count is known. Geometry is in millimetres; PaintPage scales by dpi/25.4,
 * while TextHeight measures on a fixed image.
 */
#include "print/reportrender.h"

#include "sheet/sheetwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace zova::print {

namespace {

// Layout heights are measured at this density, independent of the output device.
constexpr double MeasureDpi = 600;
constexpr double TextPad = 0.6;   ///< mm between a text and its frame, left and right
// Limits on pixels per side and on file bytes, both checked before decoding.
constexpr int MaxPictureSide = 8000;
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

QFont makeFont(const ReportFont& rf)
{
    QFont f(rf.family);
    f.setPointSizeF(rf.size);
    f.setBold(rf.bold);
    f.setItalic(rf.italic);
    f.setUnderline(rf.underline);
    // Without hinting, glyph widths scale evenly between the measuring and the output resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QImage& measureDevice()
{
    static const QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        // Dots per metre are dpi divided by 0.0254; 600 dpi gives 23622.
        i.setDotsPerMeterX(int(std::lround(MeasureDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(MeasureDpi / 0.0254)));
        return i;
    }();
    return img;
}

QImage readPicture(QIODevice* dev, const QString& what, QStringList* warnings)
{
    QImageReader reader(dev);
    // size() reads only the header, so oversized or unreadable images are refused before any
    // decoding.
    const QSize s = reader.size();
    if (!s.isValid() || s.width() > MaxPictureSide || s.height() > MaxPictureSide) {
        *warnings << QStringLiteral("图片“%1”无法读取或过大，未打印").arg(what);
        return {};
    }
    QImage img = reader.read();
    if (img.isNull())
        *warnings << QStringLiteral("图片“%1”无法读取，未打印").arg(what);
    return img;
}

} // namespace

QImage LoadPicture(const ReportObject& o, const QString& baseDir, QStringList* warnings)
{
    // Picture data embedded in the template wins over a file name.
    if (!o.pictureData.isEmpty()) {
        QByteArray bytes = o.pictureData;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        return readPicture(&buf, QStringLiteral("(模板内)"), warnings);
    }
    if (o.pictureFile.isEmpty())
        return {};
    const QString name = o.pictureFile;
    const QString normal = QDir::fromNativeSeparators(name);
    // Absolute paths, a leading slash, a drive letter or any ".." part are refused before the file
    // system is touched.
    const bool escapes = QDir::isAbsolutePath(normal) || normal.startsWith(u'/') || (normal.size() > 1 && normal[1] == u':')
                         || normal.split(u'/').contains(QStringLiteral(".."));
    const QString base = baseDir.isEmpty() ? QString() : QFileInfo(baseDir).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a missing file, so a missing file or a
    // link leaving the folder fails the prefix test below.
    const QString full = base.isEmpty() || escapes ? QString() : QFileInfo(QDir(base).filePath(normal)).canonicalFilePath();
    // The added slash keeps a sibling folder whose name starts with the base folder's name from
    // passing.
    if (full.isEmpty() || !full.startsWith(base + u'/')) {
        *warnings << QStringLiteral("图片“%1”不在模板所在的文件夹中，未打印").arg(name);
        return {};
    }
    QFile f(full);
    const QFileInfo fi(full);
    // The size limit is checked before the file is opened.
    if (!fi.isFile() || fi.size() > MaxPictureBytes || !f.open(QIODevice::ReadOnly)) {
        *warnings << QStringLiteral("图片“%1”无法读取，未打印").arg(name);
        return {};
    }
    return readPicture(&f, name, warnings);
}

namespace {

class Layout {
public:
    Layout(const ReportTemplate& t, const ReportData& d) : m_t(t), m_d(d) {}

    RenderedReport run()
    {
        const ReportPage& pg = m_t.page;
        m_r.pageSize = QSizeF(pg.pageWidth(), pg.pageHeight());
        m_r.landscape = pg.landscape;
        m_r.title = m_d.variable(QStringLiteral("单据标题"));
        // The lowest millimetre above the bottom margin; page footers end here.
        m_bottom = pg.pageHeight() - pg.bottom;

        const ReportBand* master = m_t.band(BandKind::MasterData);
        const ReportBand* colHeader = m_t.band(BandKind::ColumnHeader);
        const ReportBand* colFooter = m_t.band(BandKind::ColumnFooter);
        const ReportBand* summary = m_t.band(BandKind::Summary);

        startPage(true);
        if (master) {
            const ReportDataset& ds = m_d.dataset();
            // A master band bound to another dataset gets no rows, while its column header and
            // footer still print once.
            const bool ours = master->dataset.isEmpty() || master->dataset == ds.name;
            const int rows = ours ? int(ds.rows.size()) : 0;
            if (colHeader)
                place(*colHeader, {}, colHeader->height);
            bool rowsOnPage = false;
            const double footH = colFooter ? colFooter->height : 0;
            for (int row = 0; row < rows; ++row) {
                const ResolveContext ctx{row};
                const double h = bandHeight(*master, ctx);
                // The first row on a page is always placed, even when taller than the space, so a
                // break never produces empty pages; the column footer's height is reserved so it
                // fits after the last row. 1e-6 absorbs rounding.
                if (rowsOnPage && m_y + h + footH > m_limit + 1e-6) {
                    if (colFooter)
                        place(*colFooter, {}, footH);
                    endPage();
                    startPage(false);
                    if (colHeader)
                        place(*colHeader, {}, colHeader->height);
                    rowsOnPage = false;
                }
                place(*master, ctx, h);
                rowsOnPage = true;
            }
            if (colFooter)
                place(*colFooter, {}, footH);
        }
        if (summary) {
            const double h = bandHeight(*summary, {});
            // The summary moves to a new page only when it does not fit and the page already holds
            // body content.
            if (m_y + h > m_limit + 1e-6 && m_y > m_bodyTop + 1e-6) {
                endPage();
                startPage(false);
            }
            place(*summary, {}, h);
        }
        endPage();

        // Marks are replaced once all pages exist: on page 2 of 3, "第[页码]/[总页数]页" prints "第2/3页".
        const QString count = QString::number(m_r.pages.size());
        for (int i = 0; i < m_r.pages.size(); ++i) {
            const QString number = QString::number(i + 1);
            for (PageItem& it : m_r.pages[i].items) {
                it.text.replace(PageNumberMark, number);
                it.text.replace(PageCountMark, count);
            }
        }
        return m_r;
    }

private:
    void startPage(bool first)
    {
        m_r.pages.append(RenderedPage());
        m_y = m_t.page.top;
        const ReportBand* footer = m_t.band(BandKind::PageFooter);
        // The page footer's height is kept free at the bottom; the report title prints only on the
        // first page.
        m_limit = m_bottom - (footer ? footer->height : 0);
        if (first) {
            if (const ReportBand* title = m_t.band(BandKind::ReportTitle))
                place(*title, {}, bandHeight(*title, {}));
        }
        if (const ReportBand* header = m_t.band(BandKind::PageHeader))
            place(*header, {}, header->height);
        // Where the body begins, used by the summary test to tell whether a page holds body
        // content yet.
        m_bodyTop = m_y;
    }

    void endPage()
    {
        if (const ReportBand* footer = m_t.band(BandKind::PageFooter)) {
            // The footer sits at a fixed place at the bottom, whatever m_y has reached.
            m_y = m_bottom - footer->height;
            place(*footer, {}, footer->height);
        }
    }

    // Only stretching bands grow, and only through wrapping texts, keeping the space under each
    // object: band 10, object top 2 and bottom 7, text needing 9 gives 2 + 9 + 3 = 14. The 0.8 mm
    // adds room to the measured height.
    double bandHeight(const ReportBand& b, const ResolveContext& ctx) const
    {
        double h = b.height;
        if (!b.stretch)
            return h;
        for (const ReportObject& o : b.objects) {
            if (o.kind != ObjectKind::Text || !o.wordWrap)
                continue;
            const QString text = ResolveText(o.text, m_d, ctx, o.format);
            const double need = TextHeight(text, o.font, o.rect.width() - 2 * TextPad, true) + 0.8;
            h = std::max(h, o.rect.top() + std::max(need, o.rect.height()) + (b.height - o.rect.bottom()));
        }
        return h;
    }

    void place(const ReportBand& b, const ResolveContext& ctx, double h)
    {
        const double grow = h - b.height;
        const QPointF at(m_t.page.left, m_y);
        RenderedPage& page = m_r.pages.last();
        for (const ReportObject& o : b.objects) {
            PageItem it;
            it.kind = o.kind;
            it.rect = o.rect.translated(at);
            // objects that reach the band's bottom grow with it, so the cells of a row stay even
            if (grow > 0 && std::fabs(o.rect.bottom() - b.height) < 0.05)
                it.rect.setBottom(it.rect.bottom() + grow);
            it.font = o.font;
            it.align = o.align;
            it.frame = o.frame;
            it.lineWidth = o.lineWidth;
            it.wordWrap = o.wordWrap;
            if (o.kind == ObjectKind::Text)
                it.text = ResolveText(o.text, m_d, ctx, o.format);
            else if (o.kind == ObjectKind::Picture)
                it.image = picture(o);
            page.items << it;
        }
        m_y += h;
    }

    QImage picture(const ReportObject& o)
    {
        // Each picture loads once per render, keyed by file name or a hash of its data, so its
        // warning is recorded only once.
        const QString key = o.pictureData.isEmpty() ? u'f' + o.pictureFile : u'd' + QString::number(qHash(o.pictureData));
        auto it = m_pictures.find(key);
        if (it == m_pictures.end())
            it = m_pictures.insert(key, LoadPicture(o, m_t.baseDir, &m_r.warnings));
        return *it;
    }

    const ReportTemplate& m_t;
    const ReportData& m_d;
    RenderedReport m_r;
    QHash<QString, QImage> m_pictures;
    double m_y = 0, m_limit = 0, m_bottom = 0, m_bodyTop = 0;
};

} // namespace

// Text items in reading order: tops within 0.01 mm count as one line ordered left to right; empty
// texts are dropped and the stable sort keeps insertion order on ties.
QStringList RenderedPage::texts() const
{
    QList<const PageItem*> sorted;
    for (const PageItem& it : items)
        if (it.kind == ObjectKind::Text && !it.text.isEmpty())
            sorted << &it;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PageItem* a, const PageItem* b) {
        return a->rect.top() < b->rect.top() - 0.01 || (std::fabs(a->rect.top() - b->rect.top()) <= 0.01 && a->rect.left() < b->rect.left());
    });
    QStringList out;
    for (const PageItem* it : sorted)
        out << it->text;
    return out;
}

void RegisterFontSubstitutes()
{
    // Runs once per process: common Windows CJK family names are mapped to fonts found on other
    // systems.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei")};
    for (const char* name : {"宋体", "黑体", "楷体", "仿宋", "SimSun", "SimHei", "KaiTi", "FangSong", "新宋体", "微软雅黑"})
        QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
}

RenderedReport RenderReport(const ReportTemplate& t, const ReportData& data)
{
    RegisterFontSubstitutes();
    return Layout(t, data).run();
}

// Returns millimetres; empty text gives one line's height, the width is at least one pixel and the
// height is left unbounded.
double TextHeight(const QString& text, const ReportFont& f, double width, bool wrap)
{
    const double k = MeasureDpi / 25.4;
    QFontMetricsF fm(makeFont(f), &measureDevice());
    if (text.isEmpty())
        return fm.height() / k;
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width * k), 1e6), (wrap ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop, text);
    return r.height() / k;
}

void PaintPage(QPainter& p, const RenderedPage& page, double dpi)
{
    const double k = dpi / 25.4;
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& it : page.items) {
        // Line widths are in millimetres and are scaled to device pixels like the geometry.
        QPen pen(Qt::black, std::max(0.0, it.lineWidth * k), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case ObjectKind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rect:
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.normalized());
            break;
        case ObjectKind::Picture:
            // Pictures scale to fit the rect, keep their aspect ratio and are centred.
            if (!it.image.isNull()) {
                QSizeF s = it.image.size();
                s.scale(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
                p.drawImage(target, it.image);
            }
            break;
        case ObjectKind::Text:
            if (!it.text.isEmpty()) {
                p.save();
                // The clip reaches 0.2 mm past the rect so glyphs touching its edge are not cut,
                // yet text cannot spill far into its neighbours.
                p.setClipRect(r.adjusted(-0.2 * k, -0.2 * k, 0.2 * k, 0.2 * k));
                p.setFont(makeFont(it.font));
                p.setPen(Qt::black);
                const int flags = it.align | (it.wordWrap ? Qt::TextWordWrap : 0);
                p.drawText(r.adjusted(TextPad * k, 0, -TextPad * k, 0), flags, it.text);
                p.restore();
            }
            break;
        }
        // Frame sides are drawn over the content with the object's pen; line objects take none.
        if (it.frame && it.kind != ObjectKind::Line) {
            p.setPen(pen);
            if (it.frame & FrameLeft)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (it.frame & FrameTop)
                p.drawLine(r.topLeft(), r.topRight());
            if (it.frame & FrameRight)
                p.drawLine(r.topRight(), r.bottomRight());
            if (it.frame & FrameBottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    p.restore();
}

// New pages are started between pages, never before the first; progress reports the percentage
// done in 64-bit arithmetic, so page 1 of 3 gives 33 and page 3 gives 100.
void PaintReport(QPagedPaintDevice& device, QPainter& p, const RenderedReport& r, double dpi, const ProgressFn& progress)
{
    for (int i = 0; i < r.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        PaintPage(p, r.pages[i], dpi);
        if (progress)
            progress(int((i + 1) * qint64(100) / r.pages.size()));
    }
}

bool WritePdf(const RenderedReport& r, const QString& path, QString* error, const ProgressFn& progress)
{
    // Targets that ExportTargetRefusal rejects are refused before any file is opened.
    if (const QString refusal = ExportTargetRefusal(path); !refusal.isEmpty()) {
        *error = QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), refusal);
        return false;
    }
    // QSaveFile writes aside and replaces the target only on commit, so a failed export leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    {
        QPdfWriter w(&file);
        // The same density as the measuring image; ExactMatch keeps the template's page size in
        // the PDF.
        w.setResolution(600);
        w.setTitle(r.title);
        w.setCreator(QStringLiteral("晴鹭 家电进销存"));
        const QSizeF upright = r.landscape ? r.pageSize.transposed() : r.pageSize;
        w.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                    r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p;
        // Returning here skips commit, so nothing is written to the target.
        if (!p.begin(&w)) {
            *error = QStringLiteral("无法生成 PDF 文件 %1").arg(QDir::toNativeSeparators(path));
            return false;
        }
        PaintReport(w, p, r, w.resolution(), progress);
        p.end();
    }
    if (!file.commit()) {
        *error = QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace zova::print
