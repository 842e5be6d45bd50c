#include "print/gridprint.h"

#include <QRegularExpression>
#include <cmath>

namespace zova::print {

namespace {

constexpr double PxToMm = 25.4 / 96;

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

QString upper(const QString& title) { return title.contains(u'|') ? title.section(u'|', 0, 0) : QString(); }
QString lower(const QString& title) { return title.contains(u'|') ? title.section(u'|', 1) : title; }

/// Replaces "%[name]"; returns false when a name has no value.
bool substitute(const QString& line, const QMap<QString, QString>& values, QString* out)
{
    static const QRegularExpression re(QStringLiteral("%\\[([^\\]]*)\\]"));
    bool complete = true;
    QString result;
    int last = 0;
    for (auto it = re.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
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

} // namespace

RenderedReport RenderGrid(const GridPrintSource& g)
{
    RegisterFontSubstitutes();
    RenderedReport r;
    r.landscape = g.landscape;
    r.pageSize = g.landscape ? g.paper.transposed() : g.paper;
    r.title = g.title;
    const double margin = std::clamp(g.margin, 0.0, std::min(r.pageSize.width(), r.pageSize.height()) / 4);
    const double left = margin, top = margin;
    const double bodyW = r.pageSize.width() - 2 * margin;
    const double bottom = r.pageSize.height() - margin;

    ReportFont titleFont;
    titleFont.size = 16;
    titleFont.bold = true;
    ReportFont lineFont;
    lineFont.size = 11;
    ReportFont cellFont;
    cellFont.size = 9;
    ReportFont headFont = cellFont;
    headFont.bold = true;

    // column widths in mm, scaled to the page or in strips that each fit it
    QList<double> widths;
    double natural = 0;
    for (const GridPrintColumn& c : g.columns) {
        widths << std::max(1.0, c.width) * PxToMm;
        natural += widths.last();
    }
    QList<QList<int>> strips;
    if (g.fitToWidth && natural > 0) {
        const double k = bodyW / natural;
        for (double& w : widths)
            w *= k;
        if (k < 1) {
            cellFont.size = std::max(5.0, cellFont.size * k);
            headFont.size = cellFont.size;
        }
        QList<int> all;
        for (int i = 0; i < widths.size(); ++i)
            all << i;
        strips << all;
    } else {
        QList<int> strip;
        double used = 0;
        for (int i = 0; i < widths.size(); ++i) {
            if (!strip.isEmpty() && used + widths[i] > bodyW + 1e-6) {
                strips << strip;
                strip.clear();
                used = 0;
            }
            strip << i;
            used += widths[i];
        }
        if (!strip.isEmpty() || strips.isEmpty())
            strips << strip;
    }

    const bool twoLevels = std::any_of(g.columns.begin(), g.columns.end(), [](const GridPrintColumn& c) { return c.title.contains(u'|'); });
    const double headRow = std::max(6.5, TextHeight(QStringLiteral("国"), headFont, 100, false) + 2);
    const double rowH = std::max(5.5, TextHeight(QStringLiteral("国"), cellFont, 100, false) + 1.6);
    const double footerH = 7;
    const double titleH = TextHeight(g.title, titleFont, bodyW, true) + 3;

    QStringList before;
    for (const QString& line : g.textBefore) {
        QString text;
        if (substitute(line, g.values, &text))
            before << text;
    }

    double y = 0;
    auto newPage = [&](bool first) {
        r.pages.append(RenderedPage());
        y = top;
        if (!g.title.isEmpty()) {
            PageItem t = textItem(QRectF(left, y, bodyW, titleH), g.title, titleFont, Qt::AlignCenter);
            t.wordWrap = true;
            r.pages.last().items << t;
            y += titleH;
        }
        if (first) {
            for (const QString& line : before) {
                r.pages.last().items << textItem(QRectF(left + 4, y, bodyW - 4, 6), line, lineFont, Qt::AlignLeft | Qt::AlignVCenter);
                y += 6;
            }
            y += 1.5;
        }
    };
    auto columnTitles = [&](const QList<int>& strip) {
        double x = left;
        const double h = twoLevels ? 2 * headRow : headRow;
        for (int k = 0; k < strip.size(); ++k) {
            const int i = strip[k];
            const QString up = upper(g.columns[i].title);
            if (up.isEmpty()) {
                r.pages.last().items << textItem(QRectF(x, y, widths[i], h), lower(g.columns[i].title), headFont, Qt::AlignCenter, FrameAll);
            } else {
                // neighbours with the same upper part share one heading
                const bool startsGroup = k == 0 || upper(g.columns[strip[k - 1]].title) != up;
                if (startsGroup) {
                    double span = 0;
                    for (int j = k; j < strip.size() && upper(g.columns[strip[j]].title) == up; ++j)
                        span += widths[strip[j]];
                    r.pages.last().items << textItem(QRectF(x, y, span, headRow), up, headFont, Qt::AlignCenter, FrameAll);
                }
                r.pages.last().items << textItem(QRectF(x, y + headRow, widths[i], headRow), lower(g.columns[i].title), headFont, Qt::AlignCenter, FrameAll);
            }
            x += widths[i];
        }
        y += h;
    };
    auto tableRow = [&](const QList<int>& strip, const QStringList& cells, const ReportFont& f, double h, bool footer) {
        double x = left;
        for (int i : strip) {
            const int a = footer && g.columns[i].footerAlign ? g.columns[i].footerAlign : g.columns[i].align;
            const int align = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            r.pages.last().items << textItem(QRectF(x, y, widths[i], h), cells.value(i), f, align, FrameAll);
            x += widths[i];
        }
        y += h;
    };

    const double pageNumberH = 7;
    const double limit = bottom - pageNumberH;
    bool first = true;
    for (const QList<int>& strip : strips) {
        newPage(first);
        first = false;
        columnTitles(strip);
        bool rowsOnPage = false;
        for (const QStringList& cells : g.rows) {
            if (rowsOnPage && y + rowH > limit + 1e-6) {
                newPage(false);
                columnTitles(strip);
                rowsOnPage = false;
            }
            tableRow(strip, cells, cellFont, rowH, false);
            rowsOnPage = true;
        }
        for (const QStringList& cells : g.footers) {
            if (y + footerH > limit + 1e-6) {
                newPage(false);
                columnTitles(strip);
            }
            ReportFont f = cellFont;
            f.bold = true;
            tableRow(strip, cells, f, footerH, true);
        }
    }
    const QString count = QString::number(r.pages.size());
    ReportFont pf;
    pf.size = 9;
    for (int i = 0; i < r.pages.size(); ++i)
        r.pages[i].items << textItem(QRectF(left, bottom - pageNumberH + 1, bodyW, pageNumberH - 1),
                                     QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count), pf, Qt::AlignCenter);
    return r;
}

} // namespace zova::print
