#pragma once

#include "reports/reportchart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace zova::reports {

/// One figure or list of the business overview and the report member it comes from, with the
/// range it was read over: opening that member with that range shows the same figure.
struct OverviewItem {
    QString caption;          ///< "今日销售"
    QString member;           ///< "TfrmXsPsn"
    QDate from, to;           ///< the range the member ran over (none for a member without dates)
    QString field;            ///< the member's column read ("je")
    bool allowed = false;     ///< the operator may open the member; else it was not read
    /// A figure: the member's footer sum of field; the receivables and payables: the sum of the
    /// rows whose balance is below 0 (what the customers owe, what is owed to the suppliers).
    double value = 0;
    QList<ChartPoint> points; ///< a list: the top customers, the warehouses, the days
};

/// "经营概况": what an owner looks at first in the morning, read from the report members
/// themselves (so that every figure equals what its report shows).
struct BusinessOverview {
    QDate today;
    OverviewItem salesToday, salesMonth;   ///< TfrmXsPsn: the sales of today and of the month so far
    OverviewItem marginToday, marginMonth; ///< TfrmCbMlb: their margins
    OverviewItem receivables, payables;    ///< TfrmBuyerYe / TfrmSellerYe: what is owed at today
    OverviewItem debtors;                  ///< TfrmBuyerYe: the ten customers who owe most (their balance negated)
    OverviewItem stock;                    ///< TfrmBrandKcfb: the stock value of each warehouse
    OverviewItem daily;                    ///< TfrmXsPsn over each day of the month so far
    QDate lastCosted;                      ///< invalid: nothing costed
    QDate lastClosed;                      ///< invalid: nothing closed

    /// Every item, in the order the window shows them.
    QList<const OverviewItem*> items() const;
};

/// Reads the overview for a day. allowed says whether the operator may open a member (its
/// navigator entry); a member he may not open is not read. Without withStock the stock value is
/// left unread (ReadOverviewStock), the slowest figure by far. Database errors are thrown.
BusinessOverview ReadOverview(const QDate& today, const std::function<bool(const QString& member)>& allowed, bool withStock = true);

/// The stock value of each warehouse into the overview's stock item (allowed already said): a pass
/// over every line of the books' history, so the window reads it apart, off its thread.
void ReadOverviewStock(OverviewItem& stock, const QDate& today);

/// Whether the logged-in operator may open a report member (the right of its navigator entry).
bool MayOpenReport(const QString& member);

} // namespace zova::reports
