/*
 * Hands out new document ids and running numbers, and counts prints; each function also has an
 * overload that works on Db::main(). Ids come from Db::nextId, which uses a named sequence and the
 * pid column of a live table and an archive table. A running number is read as max(maxno)+1 from
 * djparams under the numbering lock. It is taken only once ConfirmDocNo writes it back, so
 * NextDocNo and ConfirmDocNo belong in one transaction, in that order.
 */
#include "engine/numbering.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"

namespace zova {

namespace {

// Ties a sequence name to the pid column of both tables, so an id never repeats one already stored
// in either.
qint64 nextPid(Db& db, const char* sequence, const char* live, const char* archive)
{
    return db.nextId(QLatin1String(sequence), QStringLiteral("pid"), {QLatin1String(live), QLatin1String(archive)});
}

} // namespace

qint64 NextDocPid(Db& db) { return nextPid(db, "zova_docpid", "djm", "djm11"); }
qint64 NextDocPid() { return NextDocPid(Db::main()); }

qint64 NextCashDocPid(Db& db) { return nextPid(db, "zova_cashpid", "djmfee", "djmfee11"); }
qint64 NextCashDocPid() { return NextCashDocPid(Db::main()); }

QString NextDocNo(Db& db, const QString& djtype)
{
    db.lockNumbering();
    // A type with no djparams row gives a NULL max, which reads as 0, so its first number is 1.
    // With maxno 41, the result is 42 padded to DocNoWidth.
    const qint64 last = db.scalar(QStringLiteral("select max(maxno) from djparams where djtype=:t"),
                                  {{QStringLiteral("t"), djtype}})
                            .toLongLong();
    return PadNumber(last + 1, SystemParams.DocNoWidth);
}
QString NextDocNo(const QString& djtype) { return NextDocNo(Db::main(), djtype); }

void ConfirmDocNo(Db& db, const QString& djtype, qint64 number)
{
    db.exec(QStringLiteral("update djparams set maxno=:n where djtype=:t"),
            {{QStringLiteral("n"), number}, {QStringLiteral("t"), djtype}});
}
void ConfirmDocNo(const QString& djtype, qint64 number) { ConfirmDocNo(Db::main(), djtype, number); }

void IncrementDocCounter(qint64 pid, const QString& column)
{
    // the column name goes into the statement: only the three counters are accepted
    if (column != QLatin1String("prtcs_dj") && column != QLatin1String("prtcs_sh") && column != QLatin1String("prtcs_az"))
        throw DbError(QStringLiteral("没有打印次数列 %1").arg(column));
    // The column is substituted as text, which is why it is checked above. coalesce makes a NULL
    // counter become 1, and an unknown pid updates nothing.
    Db::main().exec(QStringLiteral("update djm set %1=coalesce(%1,0)+1 where pid=:pid").arg(column),
                    {{QStringLiteral("pid"), pid}});
}

} // namespace zova
