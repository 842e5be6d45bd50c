#pragma once

#include <QString>

namespace zova {

class Db;

/// The next id of a goods or settlement document: one above the largest pid of djm and djm11.
/// Inside a transaction it first takes the numbering lock, which is then held until that
/// transaction ends, so that two saves at once never get the same id.
qint64 NextDocPid(Db& db);
qint64 NextDocPid();
/// The same for cash documents (djmfee and djmfee11).
qint64 NextCashDocPid(Db& db);
qint64 NextCashDocPid();
/// The next running number of a type, padded to DocNoWidth. Writes nothing; takes the numbering
/// lock as NextDocPid does.
QString NextDocNo(Db& db, const QString& djtype);
QString NextDocNo(const QString& djtype);
/// Records number as the last one given to djtype. A type without a djparams row records nothing.
void ConfirmDocNo(Db& db, const QString& djtype, qint64 number);
void ConfirmDocNo(const QString& djtype, qint64 number);
/// Counts one more print of a djm document in column prtcs_dj, prtcs_sh or prtcs_az.
void IncrementDocCounter(qint64 pid, const QString& column);

} // namespace zova
