/*
 * Builds Qt Charts pictures of a report's chart series and shows, prints and saves them.
 * MakeBarChart and MakeMonthChart turn one ChartSeries into a horizontal bar chart of its rows and
 * an optional line of monthly totals. Both scale amounts through the same unit choice and share
 * the axis helper. PaintChart renders both charts off-screen into any painter. WriteChartPng and
 * ReportChartView::printChart paint through it into an image. ReportChartView keeps the last
 * series and its charts in two chart views, and its print and save buttons act on that stored
 * series only after setSeries.
 */
#include "reports/chartview.h"

#include "base/prompt.h"
#include "print/printpreview.h"
#include "print/reportrender.h"
#include "sheet/sheetwriter.h"
#include "ui/formhelpers.h"
#include "ui/skin.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zova {

using namespace reports;

namespace {

// Uses the CJK family when one is known, so that Chinese titles and labels get glyphs; otherwise
// the default family stays.
QFont chartFont(int pointSize, bool bold = false)
{
    QFont f;
    if (const QString family = CjkFontFamily(); !family.isEmpty())
        f.setFamily(family);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// Animation is off so that a chart rendered straight into an image or page is already in its final
// state; the legend is hidden because every chart here has one series.
void styleChart(QChart* c, const QString& title)
{
    c->setTitle(title);
    c->setTitleFont(chartFont(11, true));
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->hide();
    c->setBackgroundRoundness(0);
}

/// A value axis starting at 0 (or below, for negative figures) with amounts as whole numbers.
QValueAxis* amountAxis(double low, double high)
{
    auto* a = new QValueAxis;
    // The lower end is never above 0 and the upper end gets 5% headroom; with no positive value
    // the upper end is 1. For example, low -20 and high 200 give the range -20 to 210 before
    // applyNiceNumbers rounds it.
    a->setRange(std::min(0.0, low), std::max(high, 0.0) > 0 ? std::max(high, 0.0) * 1.05 : 1.0);
    a->setLabelFormat(QStringLiteral("%.0f"));
    a->setLabelsFont(chartFont(8));
    a->applyNiceNumbers();
    return a;
}

/// Amounts of a hundred thousand and more are drawn in 万元, so that the labels stay short.
struct Unit {
    double divisor = 1;
    QString name = QStringLiteral("元");
};

// The largest absolute value decides the unit for all points, so a chart never mixes units. For
// example, 123456 gives divisor 10000, and 99999 keeps 元.
Unit unitOf(const QList<ChartPoint>& points)
{
    double largest = 0;
    for (const ChartPoint& p : points)
        largest = std::max(largest, std::abs(p.value));
    return largest >= 100000 ? Unit{10000, QStringLiteral("万元")} : Unit{};
}

// Scales into the unit and rounds to two decimals, for example 123456 in 万元 becomes 12.35.
double shown(double v, const Unit& u) { return std::round(v / u.divisor * 100) / 100; }

} // namespace

QChart* MakeBarChart(const ChartSeries& s)
{
    // The unit is chosen from the bars alone, so the bar chart and the month line can show
    // different units.
    const Unit unit = unitOf(s.bars);
    auto* c = new QChart;
    // The title joins the series title, the amount title with its unit in full-width brackets and,
    // when set, the range.
    styleChart(c, s.title + QStringLiteral("  ") + s.amountTitle + QStringLiteral("（") + unit.name + u'）'
                      + (s.range.isEmpty() ? QString() : QStringLiteral("  ") + s.range));
    auto* set = new QBarSet(s.amountTitle);
    set->setColor(QColor(0x3b, 0x7d, 0xc4));
    // Only the bar labelled kChartRest is selected below, so this colour marks that bar alone.
    set->setSelectedColor(QColor(0xa0, 0xa8, 0xb4)); // "其他"
    set->setLabelColor(Qt::black);
    QStringList labels;
    double low = 0, high = 0;
    // a horizontal bar series draws its first category at the bottom: the largest goes last
    for (qsizetype i = s.bars.size() - 1; i >= 0; --i) {
        const double v = shown(s.bars[i].value, unit);
        *set << v;
        labels << s.bars[i].label;
        low = std::min(low, v);
        high = std::max(high, v);
        // The selected index is the position just appended, because labels and the bar set grow
        // together.
        if (s.bars[i].label == kChartRest)
            set->selectBar(int(labels.size() - 1));
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    // Bar labels use 12 significant digits instead of Qt's default of 6, so amounts such as
    // 1234567.5 are not shortened.
    series->setLabelsPrecision(12);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    c->addSeries(series);
    auto* names = new QBarCategoryAxis;
    // With no bars the axis still needs a category, so a single placeholder label stands in.
    names->append(labels.isEmpty() ? QStringList{QStringLiteral("（无数据）")} : labels);
    names->setLabelsFont(chartFont(9));
    c->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    // The low and high values are already in the chosen unit, so the axis matches the labels.
    QValueAxis* values = amountAxis(low, high);
    c->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return c;
}

QChart* MakeMonthChart(const ChartSeries& s)
{
    // Returns no chart when the series has no monthly points, and callers then show or paint
    // nothing for it.
    return s.months.isEmpty() ? nullptr : MakeLineChart(QStringLiteral("每月") + s.amountTitle, s.months);
}

QChart* MakeLineChart(const QString& title, const QList<ChartPoint>& points)
{
    // Without a title no unit is shown, yet the values are still scaled by it.
    const Unit unit = unitOf(points);
    auto* c = new QChart;
    styleChart(c, title.isEmpty() ? title : title + QStringLiteral("（") + unit.name + u'）');
    auto* line = new QLineSeries;
    line->setPointsVisible(true);
    // Point labels are drawn only when every point also gets its own axis category, which happens
    // at 14 points or fewer.
    line->setPointLabelsVisible(points.size() <= 14); // the days of a month would cover each other
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    line->setPointLabelsFont(chartFont(8));
    line->setPointLabelsClipping(false);
    QStringList months;
    double low = 0, high = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double v = shown(points[i].value, unit);
        line->append(double(i), v);
        months << points[i].label;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    c->addSeries(line);
    QAbstractAxis* axis = nullptr;
    // Up to 14 points, each label gets a category of its own, and the points sit at x = 0…n-1 at
    // the category centres.
    if (points.size() <= 14) {
        auto* names = new QBarCategoryAxis;
        names->append(months);
        axis = names;
    } else {
        // many points (the days of a month): a label at every few of them
        auto* sparse = new QCategoryAxis;
        sparse->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The step is the point count divided by 8, rounded up, so at most 8 labels are drawn. For
        // example, 31 days gives step 4 and labels at 0, 4, …, 28.
        const qsizetype step = (points.size() + 7) / 8;
        for (qsizetype i = 0; i < points.size(); i += step)
            sparse->append(months[i], double(i));
        // A half-unit margin on each side matches the spacing a bar category axis gives, so the
        // first and last points are not drawn on the edges.
        sparse->setRange(-0.5, double(points.size()) - 0.5);
        axis = sparse;
    }
    axis->setLabelsFont(chartFont(8));
    c->addAxis(axis, Qt::AlignBottom);
    line->attachAxis(axis);
    QValueAxis* values = amountAxis(low, high);
    c->addAxis(values, Qt::AlignLeft);
    line->attachAxis(values);
    return c;
}

void PaintChart(QPainter& painter, const QRectF& rect, const ChartSeries& s)
{
    // the charts drawn in a scene of their own: no window, no screen
    QGraphicsScene scene;
    // The scene takes ownership of the added charts and deletes them when it goes out of scope at
    // the end of the call.
    QChart* bars = MakeBarChart(s);
    QChart* months = MakeMonthChart(s);
    scene.addItem(bars);
    // When a month line exists the bars take the top 60% and the line takes the rest, and
    // otherwise the bars fill the whole rect.
    const double barHeight = months ? rect.height() * 0.6 : rect.height();
    bars->setGeometry(QRectF(0, 0, rect.width(), barHeight));
    if (months) {
        scene.addItem(months);
        months->setGeometry(QRectF(0, barHeight, rect.width(), rect.height() - barHeight));
    }
    scene.setSceneRect(0, 0, rect.width(), rect.height());
    // Geometry is laid out from the origin, and render maps that scene rectangle onto rect
    // wherever rect lies on the painter.
    scene.render(&painter, rect, scene.sceneRect());
}

// Checks are made in order: whether the folder exists, whether it can be written, and then
// ExportTargetRefusal for the path itself. The first reason found is returned, with the folder
// shown in native separators.
QString ChartFileRefusal(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("文件夹不可写入：") + QDir::toNativeSeparators(folder);
    return ExportTargetRefusal(path);
}

// The picture is painted on a white ARGB image of the given size, with the default 1200×800, and
// then written through QSaveFile, so a failed write leaves no partial file.
bool WriteChartPng(const ChartSeries& s, const QString& path, QString* error, QSize size)
{
    QString reason = ChartFileRefusal(path);
    if (reason.isEmpty()) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that painting has ended before the image is
            // saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), s);
        }
        QSaveFile f(path);
        // Any failing step among open, encode and commit falls through to the file's error text.
        // An uncommitted QSaveFile discards its temporary file.
        if (f.open(QIODevice::WriteOnly) && image.save(&f, "PNG") && f.commit())
            return true;
        reason = f.errorString();
    }
    // The caller may pass a null pointer, and in that case only the return value tells of the
    // failure.
    if (error)
        *error = QStringLiteral("图表保存失败(") + reason + u')';
    return false;
}

// ---- the view

ReportChartView::ReportChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartView"));
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the two buttons to the right edge.
    buttons->addStretch(1);
    auto* print = PlainButton(this, QStringLiteral("btnPrintChart"), QStringLiteral("打印"));
    auto* save = PlainButton(this, QStringLiteral("btnSaveChart"), QStringLiteral("保存图片"));
    connect(print, &QPushButton::clicked, this, &ReportChartView::printChart);
    connect(save, &QPushButton::clicked, this, &ReportChartView::savePicture);
    buttons->addWidget(print);
    buttons->addWidget(save);
    l->addLayout(buttons);
    m_bars = new QChartView(this);
    m_bars->setObjectName(QStringLiteral("barChart"));
    m_bars->setRenderHint(QPainter::Antialiasing);
    m_months = new QChartView(this);
    m_months->setObjectName(QStringLiteral("monthChart"));
    m_months->setRenderHint(QPainter::Antialiasing);
    // The bar view and the month view share the height 3 to 2.
    l->addWidget(m_bars, 3);
    l->addWidget(m_months, 2);
    // Starts with an empty chart and a hidden month view, so both buttons do nothing until
    // setSeries is called.
    clear();
}

void ReportChartView::setSeries(const ChartSeries& s)
{
    m_series = s;
    m_has = true;
    // setChart releases the previous chart without deleting it. Holding it here deletes it once
    // the new one is set.
    std::unique_ptr<QChart> old(m_bars->chart());
    m_bars->setChart(MakeBarChart(s));
    // With no month chart the month view keeps its old chart and is only hidden.
    if (QChart* months = MakeMonthChart(s)) {
        std::unique_ptr<QChart> oldMonths(m_months->chart());
        m_months->setChart(months);
        m_months->show();
    } else {
        m_months->hide();
    }
}

void ReportChartView::clear()
{
    m_series = {};
    m_has = false;
    // The bar view always gets a chart, here an empty one, so it never shows a deleted chart.
    std::unique_ptr<QChart> old(m_bars->chart());
    m_bars->setChart(new QChart);
    m_months->hide();
}

void ReportChartView::printChart()
{
    if (!m_has)
        return;
    // one landscape page with the picture of the chart
    print::RenderedReport r;
    // An A4 landscape page in millimetres. The picture fills it less a 10 mm margin on each side,
    // 277×190.
    r.pageSize = QSizeF(297, 210);
    r.landscape = true;
    r.title = m_series.title;
    print::PageItem picture;
    picture.kind = print::ObjectKind::Picture;
    picture.rect = QRectF(10, 10, 277, 190);
    // At 10 pixels per millimetre the image is 2770×1900. Painting at scale 2 into 1385×950 lays
    // the chart out at about window size, so fonts keep their point sizes while the page gets
    // double resolution.
    picture.image = QImage(QSize(2770, 1900), QImage::Format_ARGB32);
    picture.image.fill(Qt::white);
    {
        QPainter p(&picture.image);
        p.setRenderHint(QPainter::Antialiasing);
        // drawn at screen size, then scaled up, so that the texts keep their size on the paper
        p.scale(2, 2);
        PaintChart(p, QRectF(0, 0, 1385, 950), m_series);
    }
    print::RenderedPage page;
    page.items << picture;
    r.pages << page;
    print::ShowPrintPreview(r, this);
}

void ReportChartView::savePicture()
{
    if (!m_has)
        return;
    // The suggested file name is the series title with ".png".
    const QString path = Prompt::current().chooseFile({.caption = QStringLiteral("保存图片"),
                                                       .folder = m_series.title + QStringLiteral(".png"),
                                                       .filters = QStringLiteral("PNG 图片(*.png)"),
                                                       .save = true});
    if (path.isEmpty())
        return;
    QString error;
    // Appends ".png" when the chosen name lacks it in any letter case. For example, "月报" becomes
    // "月报.png", and "a.PNG" stays as it is.
    if (!WriteChartPng(m_series, path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".png"), &error))
        Prompt::current().error(error);
}

} // namespace zova
