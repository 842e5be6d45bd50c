#pragma once

#include <QDate>
#include <QString>

namespace zova {

/// What the actions on a document look at first.
struct DocHeader {
    bool found = false;
    QString djtype;
    QString djno;
    QDate djdate;
    QString psn1;      ///< the maker
    qint64 verified = 0; ///< djm only
};
/// The header of document pid in "djm" or "djmfee"; found is false when there is none.
DocHeader ReadDocHeader(const QString& table, qint64 pid);

/// Writes a negative copy of document source under newPid and newNo, dated today, confirms the
/// number for numberingType and posts the copy; one log line. False (and nothing changed) on failure.
bool RedReverseDocument(qint64 source, qint64 newPid, const QString& newNo, const QString& numberingType);
/// Takes a djm document's stock and batch draws back and moves it to the archive; one log line.
bool VoidDocument(qint64 pid);
/// Moves a cash document to the archive; one log line.
bool VoidCashDocument(qint64 pid);
/// Verifies (state 2) or withdraws (state 1) a purchase receipt, and moves its stock in or out
/// as far as its posted state changes. Writes no log line.
bool SetVerified(qint64 pid, int state);

} // namespace zova
