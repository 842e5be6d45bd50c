#pragma once

#include "reports/overview.h"

#include <QWidget>

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zova {

class TfrmReport;

/// "经营概况": today's and the month's sales and margins, the receivables and payables, the ten
/// customers who owe most, the stock value of each warehouse, the month's sales per day and the
/// last costed and closed months. Every figure comes from a report member and opens it (with the
/// range it was read over); a member the operator may not open is shown as "无权限".
class TfrmOverview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOverview(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    const reports::BusinessOverview& overview() const { return m_overview; }
    /// Reads the figures again.
    void refresh();
    /// The button of a figure (its caption: "今日销售").
    QPushButton* figureButton(const QString& caption) const;
    QTableWidget* debtorsTable() const { return m_debtors; }
    QTableWidget* stockTable() const { return m_stock; }
    QChartView* dailyChart() const { return m_daily; }
    QLabel* monthsLabel() const { return m_months; }
    /// The stock value is still being read (it shows the other figures meanwhile).
    bool stockPending() const { return m_stockPending; }

    /// Opens the member of an item as its own window, run over the item's range; nullptr when the
    /// operator may not open it.
    TfrmReport* openReport(const reports::OverviewItem& item);

private:
    void display(const reports::BusinessOverview& o);
    void readStock();
    QDate m_today;
    reports::BusinessOverview m_overview;
    QList<QPushButton*> m_figures;
    QTableWidget* m_debtors = nullptr;
    QTableWidget* m_stock = nullptr;
    QChartView* m_daily = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_months = nullptr;
    bool m_stockPending = false;
    int m_stockRead = 0; ///< the stock read in hand; an older one still running is dropped
};

} // namespace zova
