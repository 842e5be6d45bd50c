#pragma once

#include "data/db.h"

#include <QDate>
#include <QString>

namespace zova {

/// A customer's or supplier's advance and rebate, rounded to 2 decimals.
struct PartyBalance {
    double advance = 0;
    double rebate = 0;
};

/// Advance and rebate of a customer: its opening values, plus its settlements, less what its
/// sales offset. 0 and 0 for an unknown customer without documents.
PartyBalance BuyerBalance(const QString& buyerno);
/// The same for a supplier, over settlements and purchase receipts.
PartyBalance SellerBalance(const QString& sellerno);
/// Unpaid rest of a djm document (total less received now and later), rounded to 2 decimals;
/// 0 when there is no such document.
double DocOutstanding(qint64 pid);

/// Refusal text when price is below the floor price of the site for the goods; empty when the
/// price may be used.
QString CheckMinPrice(const QString& siteno, const QString& spno, double price);
/// Refusal text when the list-price rule (parameter 30) refuses the price; empty otherwise.
QString CheckListPrice(const QString& spno, double price);
/// Purchase prices are hidden from the operators of this site.
bool IsCostHidden(const QString& siteno);

/// A list of values for "in", with its bound values: text "(:p0,:p1)" and params {p0, p1}.
struct SqlList {
    QString text;
    Params params;
};
/// The site and its subordinate sites. prefix names the placeholders, so that several lists can
/// go into one statement.
SqlList SiteScopeList(const QString& siteno, const QString& prefix = QStringLiteral("site"));
/// The condition a list of documents gets for the logged-in operator: " and [alias.]siteno in (...)"
/// when SiteLimit is on and the operator's site is not the head site "001"; empty text otherwise.
SqlList SiteScopeCondition(const QString& alias = QString());

/// The last day of the most recently closed month, or 1900-01-01.
QDate LastClosedDate();
/// The closed-period message: D as "yyyy-MM-dd" + the given ending ("以前的单据已结帐，不允许作废").
QString ClosedPeriodText(const QDate& lastClosed, const QString& ending);

/// The code's length is a whole number of goods-category levels.
bool IsValidCategoryCode(const QString& code);
/// Some goods code is longer than code and begins with it.
bool CategoryHasGoods(const QString& code);

} // namespace zova
