/*
 * Turns a GridPrintSource into a RenderedReport of text items placed in millimetres. RenderGrid
 * registers font substitutes and hands the source to a one-shot GridLayout. Its render must first
 * run planColumns, measureRows and collectTextBefore, because the page loop reads the widths,
 * strips, heights and filtered lines they fill. A running y cursor on the last page is reset by
 * newPage and advanced by columnTitles and tableRow. Page numbers come last, since the total is
 * only known once every strip is laid out.
 */
#include "print/gridprint.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zova::print {

namespace {

// Screen pixels at 96 per inch to millimetres: a 96 px column becomes 25.4 mm.
constexpr double PxToMm = 25.4 / 96;

// Titles, headings and cells are all text items with a 0.2 line width; frame 0 draws no border.
PageItem textItem(const QRectF& r, const QString& text, const ReportFont& f, int align, int frame = 0)
{
    PageItem it;
    it.kind = ObjectKind::Text;
    it.rect = r;
    it.text = text;
    it.font = f;
    it.align = align;
    it.frame = frame;
    it.lineWidth = 0.2;
    return it;
}

// For "上|下" upper gives "上" and lower gives "下"; without '|' the upper part is empty and the whole
// title is the lower part, and "a|b|c" gives the lower part "b|c".
QString upper(const QString& title) { return title.contains(u'|') ? title.section(u'|', 0, 0) : QString(); }
QString lower(const QString& title) { return title.contains(u'|') ? title.section(u'|', 1) : title; }

/// Replaces "%[name]"; returns false when a name has no value.
bool substitute(const QString& line, const QMap<QString, QString>& values, QString* out)
{
    // Captures the name between "%[" and the next "]"; static, so it is compiled once.
    static const QRegularExpression re(QStringLiteral("%\\[([^\\]]*)\\]"));
    bool complete = true;
    QString result;
    int last = 0;
    for (auto it = re.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between matches; an unknown name adds nothing and only marks the line
        // incomplete, so "%[v1] x %[v9]" with just v1 = "A" yields "A x " and false.
        result += QStringView(line).mid(last, m.capturedStart() - last);
        if (values.contains(m.captured(1)))
            result += values.value(m.captured(1));
        else
            complete = false;
        last = int(m.capturedEnd());
    }
    result += QStringView(line).mid(last);
    *out = result;
    return complete;
}

/// The fonts of a printed grid.
struct GridFonts {
    ReportFont title;
    ReportFont line;
    ReportFont cell;
    ReportFont head;
    GridFonts()
    {
        title.size = 16;
        title.bold = true;
        line.size = 11;
        cell.size = 9;
        head = cell;
        head.bold = true;
    }
};

/// Lays one grid out on pages, part by part: the column widths and strips, a new page with the
/// title and the lines before the grid, the column titles, a row, the page numbers.
class GridLayout {
public:
    // The source is held by reference and must outlive the layout; the margin is clamped to a
    // quarter of the shorter side, so upright A4 with margin 10 gives bodyW 190 and bottom 287,
    // while a margin of 80 becomes 52.5.
    explicit GridLayout(const GridPrintSource& g) : g(g)
    {
        r.landscape = g.landscape;
        // The paper size is stored upright, so landscape swaps its width and height.
        r.pageSize = g.landscape ? g.paper.transposed() : g.paper;
        r.title = g.title;
        const double margin = std::clamp(g.margin, 0.0, std::min(r.pageSize.width(), r.pageSize.height()) / 4);
        left = margin;
        top = margin;
        bodyW = r.pageSize.width() - 2 * margin;
        bottom = r.pageSize.height() - margin;
    }

    RenderedReport render()
    {
        planColumns();
        measureRows();
        collectTextBefore();
        // Rows stop above a band reserved for the page number.
        const double limit = bottom - PageNumberH;
        bool first = true;
        // Each strip starts on a fresh page and repeats every row and footer with its own columns;
        // only the very first page gets the lines before the grid.
        for (const QList<int>& strip : strips) {
            newPage(first);
            first = false;
            columnTitles(strip);
            bool rowsOnPage = false;
            for (const QStringList& cells : g.rows) {
                // The rowsOnPage check puts at least one row on each page, so a row taller than
                // the free space cannot produce endless empty pages; 1e-6 absorbs rounding.
                if (rowsOnPage && y + rowH > limit + 1e-6) {
                    newPage(false);
                    columnTitles(strip);
                    rowsOnPage = false;
                }
                tableRow(strip, cells, fonts.cell, rowH, false);
                rowsOnPage = true;
            }
            for (const QStringList& cells : g.footers) {
                // A footer that does not fit goes to a new page with the column titles repeated.
                if (y + FooterH > limit + 1e-6) {
                    newPage(false);
                    columnTitles(strip);
                }
                ReportFont f = fonts.cell;
                f.bold = true;
                tableRow(strip, cells, f, FooterH, true);
            }
        }
        numberPages();
        return r;
    }

private:
    static constexpr double FooterH = 7;
    static constexpr double PageNumberH = 7;

    /// Column widths in mm, scaled to the page (smaller cell fonts when it shrinks them), or at
    /// natural width in strips that each fit the page.
    void planColumns()
    {
        double natural = 0;
        for (const GridPrintColumn& c : g.columns) {
            // Widths below 1 px count as 1 px.
            widths << std::max(1.0, c.width) * PxToMm;
            natural += widths.last();
        }
        if (g.fitToWidth && natural > 0) {
            // For example, 250 mm of natural width on a 190 mm body gives k = 0.76, and the cell
            // font shrinks from 9 to 6.84 points, never below 5; widening (k > 1) keeps the fonts.
            const double k = bodyW / natural;
            for (double& w : widths)
                w *= k;
            if (k < 1) {
                fonts.cell.size = std::max(5.0, fonts.cell.size * k);
                fonts.head.size = fonts.cell.size;
            }
            QList<int> all;
            for (int i = 0; i < widths.size(); ++i)
                all << i;
            strips << all;
            return;
        }
        QList<int> strip;
        double used = 0;
        for (int i = 0; i < widths.size(); ++i) {
            // Greedy split: a column that would overflow starts a new strip, and a column wider
            // than the body still gets a strip of its own; widths of 80, 80 and 80 mm on 190 mm
            // give strips {0,1} and {2}.
            if (!strip.isEmpty() && used + widths[i] > bodyW + 1e-6) {
                strips << strip;
                strip.clear();
                used = 0;
            }
            strip << i;
            used += widths[i];
        }
        // With no columns one empty strip is kept, so one page is still produced.
        if (!strip.isEmpty() || strips.isEmpty())
            strips << strip;
    }

    /// Heights of the title, the heading rows and the cell rows in the fonts chosen.
    void measureRows()
    {
        // If any title has '|', every heading is two rows tall.
        twoLevels = std::any_of(g.columns.begin(), g.columns.end(), [](const GridPrintColumn& c) { return c.title.contains(u'|'); });
        // A single glyph, measured without wrapping, gives one line height; the minimums are 6.5
        // mm for headings and 5.5 mm for cells.
        headRow = std::max(6.5, TextHeight(QStringLiteral("国"), fonts.head, 100, false) + 2);
        rowH = std::max(5.5, TextHeight(QStringLiteral("国"), fonts.cell, 100, false) + 1.6);
        // The title wraps at the body width; titleH is used only when the title is not empty.
        titleH = TextHeight(g.title, fonts.title, bodyW, true) + 3;
    }

    /// The lines before the grid whose every "%[…]" has a value.
    void collectTextBefore()
    {
        for (const QString& line : g.textBefore) {
            QString text;
            if (substitute(line, g.values, &text))
                before << text;
        }
    }

    /// A page with the title; the first also gets the lines before the grid.
    void newPage(bool first)
    {
        r.pages.append(RenderedPage());
        y = top;
        if (!g.title.isEmpty()) {
            PageItem t = textItem(QRectF(left, y, bodyW, titleH), g.title, fonts.title, Qt::AlignCenter);
            t.wordWrap = true;
            r.pages.last().items << t;
            y += titleH;
        }
        if (first) {
            for (const QString& line : before) {
                // Each line is 6 mm high and indented 4 mm, followed by a 1.5 mm gap.
                r.pages.last().items << textItem(QRectF(left + 4, y, bodyW - 4, 6), line, fonts.line, Qt::AlignLeft | Qt::AlignVCenter);
                y += 6;
            }
            y += 1.5;
        }
    }

    /// The titles of the columns of a strip; neighbours with the same upper part share one heading.
    void columnTitles(const QList<int>& strip)
    {
        double x = left;
        const double h = twoLevels ? 2 * headRow : headRow;
        for (int k = 0; k < strip.size(); ++k) {
            const int i = strip[k];
            const QString up = upper(g.columns[i].title);
            // Without an upper part the heading is one cell spanning the full heading height.
            if (up.isEmpty()) {
                r.pages.last().items << textItem(QRectF(x, y, widths[i], h), lower(g.columns[i].title), fonts.head, Qt::AlignCenter, FrameAll);
            } else {
                // A group heading starts at the strip's first column or where the upper part
                // changes, and spans the following columns with the same upper part; a group split
                // across strips gets its heading in each strip.
                const bool startsGroup = k == 0 || upper(g.columns[strip[k - 1]].title) != up;
                if (startsGroup) {
                    double span = 0;
                    for (int j = k; j < strip.size() && upper(g.columns[strip[j]].title) == up; ++j)
                        span += widths[strip[j]];
                    r.pages.last().items << textItem(QRectF(x, y, span, headRow), up, fonts.head, Qt::AlignCenter, FrameAll);
                }
                r.pages.last().items << textItem(QRectF(x, y + headRow, widths[i], headRow), lower(g.columns[i].title), fonts.head, Qt::AlignCenter, FrameAll);
            }
            x += widths[i];
        }
        y += h;
    }

    /// One row of cells (or of footer texts) of a strip.
    void tableRow(const QList<int>& strip, const QStringList& cells, const ReportFont& f, double h, bool footer)
    {
        double x = left;
        for (int i : strip) {
            // A non-zero footerAlign overrides the cell alignment for footer rows; the vertical
            // part is always replaced by centring.
            const int a = footer && g.columns[i].footerAlign ? g.columns[i].footerAlign : g.columns[i].align;
            const int align = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            // Cells are looked up by column index, and a missing text prints as an empty cell.
            r.pages.last().items << textItem(QRectF(x, y, widths[i], h), cells.value(i), f, align, FrameAll);
            x += widths[i];
        }
        y += h;
    }

    /// "第 N 页 共 M 页" at the bottom of every page.
    void numberPages()
    {
        // The total page count is fixed only here, after all strips are laid out.
        const QString count = QString::number(r.pages.size());
        ReportFont pf;
        pf.size = 9;
        for (int i = 0; i < r.pages.size(); ++i)
            r.pages[i].items << textItem(QRectF(left, bottom - PageNumberH + 1, bodyW, PageNumberH - 1),
                                         QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count), pf, Qt::AlignCenter);
    }

    const GridPrintSource& g;
    RenderedReport r;
    GridFonts fonts;
    double left = 0, top = 0, bodyW = 0, bottom = 0;
    QList<double> widths;
    QList<QList<int>> strips;
    bool twoLevels = false;
    double headRow = 0, rowH = 0, titleH = 0;
    QStringList before;
    double y = 0;
};

} // namespace

RenderedReport RenderGrid(const GridPrintSource& g)
{
    RegisterFontSubstitutes();
    return GridLayout(g).render();
}

} // namespace zova::print
