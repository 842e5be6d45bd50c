#pragma once

#include "data/db.h"

#include <cstdio>

namespace zova::bench {

/// Books made before imports dated the receipts taken with retail sales by their documents carry
/// the moment of the import there: on a copy of such books they are dated by their documents, so
/// that the retail and cash reports find them in the books' year. Says how many it dated (none on
/// books made since).
inline void DateReceiptsByDocuments()
{
    Db& db = Db::main();
    const QString outside = QStringLiteral(" from skmx where djtype='601' and exists(select 1 from djm m where m.pid=skmx.pid "
                                           "and m.djdate<>substr(skmx.skdate,1,10))");
    const qint64 n = db.scalar(QStringLiteral("select count(*)") + outside).toLongLong();
    if (n == 0)
        return;
    db.exec(QStringLiteral("update skmx set skdate=(select m.djdate from djm m where m.pid=skmx.pid)||' 12:00:00' where xid in (select xid")
            + outside + u')');
    std::printf("%lld receipts taken with retail sales dated by their documents on the copy\n", n);
    std::fflush(stdout);
}

} // namespace zova::bench
