#pragma once

#include <QString>

namespace zova {

class Db;

/// The next id of a goods or settlement document, above the largest pid of djm and djm11. Inside
/// a transaction it is the document's for good: two saves at once never get the same id, and on
/// PostgreSQL neither waits for the other (Db::nextId). Outside, it is the id a save would take now.
qint64 NextDocPid(Db& db);
qint64 NextDocPid();
/// The same for cash documents (djmfee and djmfee11).
qint64 NextCashDocPid(Db& db);
qint64 NextCashDocPid();
/// The next running number of a type, padded to DocNoWidth. Writes nothing; inside a transaction
/// it takes the numbering lock, held until the transaction ends, so take it as late as possible.
QString NextDocNo(Db& db, const QString& djtype);
QString NextDocNo(const QString& djtype);
/// Records number as the last one given to djtype. A type without a djparams row records nothing.
void ConfirmDocNo(Db& db, const QString& djtype, qint64 number);
void ConfirmDocNo(const QString& djtype, qint64 number);
/// Counts one more print of a djm document in column prtcs_dj, prtcs_sh or prtcs_az.
void IncrementDocCounter(qint64 pid, const QString& column);

} // namespace zova
