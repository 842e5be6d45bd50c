#pragma once

#include "reports/reportchart.h"

#include <QSize>
#include <QWidget>

class QChart;
class QChartView;
class QPainter;
class QRectF;

namespace zova {

/// The bar chart of a series: the top rows as horizontal bars, the largest at the top.
QChart* MakeBarChart(const reports::ChartSeries& s);
/// The line of the months' totals; nullptr within one month.
QChart* MakeMonthChart(const reports::ChartSeries& s);
/// A line of points over their labels (the months, the days of a month).
QChart* MakeLineChart(const QString& title, const QList<reports::ChartPoint>& points);

/// Paints the chart of a series into rect: the title and range, the bars, and below them the
/// months' line (a page of the print, a picture).
void PaintChart(QPainter& painter, const QRectF& rect, const reports::ChartSeries& s);

/// Why the picture of a chart cannot be written at path (a folder that is not there or not
/// writable, something else than a regular file there); empty when it can.
QString ChartFileRefusal(const QString& path);
/// Writes the picture of a series as a PNG file of the given size, in full or not at all; false
/// with the reason ("图表保存失败(…)").
bool WriteChartPng(const reports::ChartSeries& s, const QString& path, QString* error, QSize size = {1200, 800});

/// The "图表" view of a report window: the charts of the last query, "打印" and "保存图片".
class ReportChartView : public QWidget {
    Q_OBJECT
public:
    explicit ReportChartView(QWidget* parent = nullptr);
    /// Shows the chart of a series (empty: none).
    void setSeries(const reports::ChartSeries& s);
    void clear();
    const reports::ChartSeries& series() const { return m_series; }
    bool hasSeries() const { return m_has; }
    QChartView* barView() const { return m_bars; }
    QChartView* monthView() const { return m_months; }

    /// "打印": the chart on a page, in the print preview.
    void printChart();
    /// "保存图片": asks for a file (Prompt::chooseFile) and writes the PNG.
    void savePicture();

private:
    reports::ChartSeries m_series;
    bool m_has = false;
    QChartView* m_bars = nullptr;
    QChartView* m_months = nullptr;
};

} // namespace zova
