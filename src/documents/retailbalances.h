#pragma once

#include "data/rowset.h"

#include <QDate>
#include <QMap>

namespace zova {

/// What the retail balance list shows: retail sales by delivery date and the conditions chosen.
struct RetailBalanceFilter {
    enum class Owing { All, Owing, Settled };
    enum class BadDebt { All, Yes, No };
    QDate from;
    QDate to;
    QString buyerno;
    QString ckno;
    QString djno;
    QString buyerUnit; ///< the beginning of the buying unit (sh_buyer)
    Owing owing = Owing::Owing;
    BadDebt bad = BadDebt::All;
};

/// The retail sales matching a filter, with paid ("skje": on entry and later) and outstanding
/// ("qkje") amounts and the names of customer, department and warehouse; within the operator's
/// sites.
RowSet RetailBalances(const RetailBalanceFilter& filter);

/// The lines of a retail sale as the balance list shows them, in line order: spno, _spname,
/// _spmodal, _spdw, sl, je. pid 0 (no sale chosen) gives no rows, with those columns.
RowSet RetailSaleLines(qint64 pid);

/// "缴款": a later payment on a retail sale, added to its skje2 and recorded as a receipt of type
/// "602", with its log line, in one transaction. False (and the database's message said) when it
/// could not be written.
bool PayRetailBalance(qint64 pid, double amount, const QString& jstype, const QString& accno);

/// The values of the retail balance receipt ("余款单") of a later payment on retail sale pid: its
/// number, customer name, buying unit, the amount as a number and in capital figures, its maker
/// and the settlement method chosen for the payment; and the day of the payment.
QMap<QString, QString> RetailReceiptValues(qint64 pid, double amount, const QString& jstype);
/// The caption of the receipt's template ("rep/余款单.fr3").
QString RetailReceiptCaption();

/// "坏帐": marks a retail sale as a bad debt, or takes the mark away.
void SetBadDebt(qint64 pid, bool bad);

} // namespace zova
