#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zova {

/// The verification state of a purchase receipt, as djm.verified stores it (NULL reads as Unverified).
enum class Verification {
    Unverified = 1, ///< "弃审": not verified
    Verified = 2,   ///< "审核": verified
};

/// What the actions on a document look at first.
struct DocHeader {
    bool found = false;
    qint64 pid = 0;
    QString djtype;
    QString djno;
    QDate djdate;
    QString psn1;        ///< the maker
    qint64 verified = 0; ///< djm only
    qint64 redSource = 0; ///< djm only: on a red copy the pid of its source (hc_pid), else 0
    bool posted = true;  ///< djm only: its lines are in the stock (kc_posted)
    bool isVerified() const { return verified == static_cast<qint64>(Verification::Verified); }
};
/// The header of document pid in "djm" or "djmfee"; found is false when there is none.
DocHeader ReadDocHeader(const QString& table, qint64 pid);

/// The live red copy of a document (the djm row whose hc_pid is pid), or 0.
qint64 RedCopyOf(qint64 pid);
/// What a change would undo a second time.
enum class DocChange { Reverse, Void, Unverify };
/// The refusal of a change of a red-reversed document or of a red copy: a document is reversed
/// once, a copy never, and a source is neither voided nor withdrawn while its copy stands
/// (voiding the copy undoes the reversal). Empty when the change is allowed.
QString RedReversedText(const DocHeader& h, DocChange change);

/// Inside a transaction that adds, changes or removes documents or openings, after
/// HoldCostMonths(db, CostMonthsHold::Check) (engine/monthend.h), its first step: every one of dates is after the last closed day (an invalid date is
/// not); else the closed-period refusal, the last closed day + ending.
Result<> CheckPeriodOpen(const QList<QDate>& dates, const QString& ending);
/// The end of the closed-period refusal of voiding ("以前的单据已结帐，不允许作废"), which a red
/// reversal into a closed month says too.
QString VoidClosedEnding();

/// The largest quantity, price or amount (in magnitude) the books take: products and sums of
/// such numbers keep their cents and never overflow.
inline constexpr double kLargestAmount = 1e12;
/// What a number entered for a field is: a quantity, price or amount, or a rate in percent.
enum class NumberKind { Amount, Percent };
/// A number entered for the field captioned caption ("数量", "折扣点%") that the books can hold;
/// refused when it is not a finite number, an amount beyond ±kLargestAmount, or a percent
/// outside 0 to 100, with the field's name.
Result<> CheckNumber(const QString& caption, double value, NumberKind kind = NumberKind::Amount);

/// The refusal of a correction whose document was changed in the books since it was read (a
/// payment, a print, a delivery mark, a batch drawn, another clerk's correction).
QString ChangedMeanwhileText();
/// The refusal of a correction whose document was voided since it was read.
QString GoneMeanwhileText();

/// Writes a negative copy of document source under newPid and newNo, dated today and linked to
/// its source (hc_pid), confirms the number for numberingType, posts the copy as far as the
/// source is posted and, under the batch method, draws the copy's lines (giving back what the
/// source drew); one log line. False (nothing changed, *why says why) on failure.
bool RedReverseDocument(qint64 source, qint64 newPid, const QString& newNo, const QString& numberingType, QString* why = nullptr);
/// Takes a djm document's stock (as far as it is posted) and batch draws back and moves it to
/// the archive; one log line.
bool VoidDocument(qint64 pid, QString* why = nullptr);
/// Moves a cash document to the archive; one log line.
bool VoidCashDocument(qint64 pid, QString* why = nullptr);

/// Verifies or withdraws the verification of a purchase receipt and moves its stock in or out as
/// far as its stored posted state changes. Writes no log line.
bool SetVerified(qint64 pid, Verification state, QString* why = nullptr);

} // namespace zova
