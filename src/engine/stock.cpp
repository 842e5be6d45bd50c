#include "engine/stock.h"

#include "base/session.h"
#include "data/db.h"
#include "data/doctypes.h"

#include <QList>

namespace zova {

namespace {
struct Line {
    QString spno;
    double sl;
    QString pccode;
    qint64 pid2;
    qint64 xh2;
};

QList<Line> storedLines(qint64 pid)
{
    QList<Line> lines;
    for (Query q = Db::main().query(QStringLiteral("select spno,sl,pccode,pid2,xh2 from djd where pid=:pid order by xh"),
                              {{QStringLiteral("pid"), pid}});
         !q.eof(); q.next())
        lines << Line{q.str(0), q.num(1), q.str(2), q.integer(3), q.integer(4)};
    return lines;
}

void ensureRow(const QString& ckno, const QString& spno)
{
    const Params p{{QStringLiteral("ck"), ckno}, {QStringLiteral("sp"), spno}};
    if (Db::main().query(QStringLiteral("select ckno from bala where ckno=:ck and spno=:sp"), p).eof())
        Db::main().exec(QStringLiteral("insert into bala(ckno,spno) values(:ck,:sp)"), p);
}

void addToColumn(const QString& column, const QString& op, const QString& ckno, const QString& spno, double sl)
{
    Db::main().exec(QStringLiteral("update bala set %1=coalesce(%1,0)%2:sl where ckno=:ck and spno=:sp").arg(column, op),
              {{QStringLiteral("sl"), sl}, {QStringLiteral("ck"), ckno}, {QStringLiteral("sp"), spno}});
}

/// Changes the drawn quantity of a batch by delta.
void changeBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double delta)
{
    if (pid2 != 0 || xh2 != 0)
        Db::main().exec(QStringLiteral("update djd set outsl=coalesce(outsl,0)+:outsl where pid=:pid and xh=:xh"),
                  {{QStringLiteral("outsl"), delta}, {QStringLiteral("pid"), pid2}, {QStringLiteral("xh"), xh2}});
    else
        Db::main().exec(QStringLiteral("update bala set outsl=coalesce(outsl,0)+:outsl where pccode=:pc"),
                  {{QStringLiteral("outsl"), delta}, {QStringLiteral("pc"), pccode}});
}

} // namespace

void PostStock(qint64 pid, StockDirection direction)
{
    Query m = Db::main().query(QStringLiteral("select djtype,ckno1,ckno2 from djm where pid=:pid"), {{QStringLiteral("pid"), pid}});
    if (m.eof())
        return;
    const QString djtype = m.str(0);
    const QString ckno1 = m.str(1);
    const QString ckno2 = m.str(2);
    const DocTypeInfo* type = FindDocType(djtype);
    if (!type || !*type->stockColumn)
        return;
    const QString column = QString::fromLatin1(type->stockColumn);
    const QString column2 = QString::fromLatin1(type->stockColumn2);
    const bool toSecond = !column2.isEmpty() && !ckno2.isEmpty();
    const QString op = direction == StockDirection::In ? QStringLiteral("+") : QStringLiteral("-");
    for (const Line& l : storedLines(pid)) {
        if (!ckno1.isEmpty())
            ensureRow(ckno1, l.spno);
        if (toSecond)
            ensureRow(ckno2, l.spno);
        addToColumn(column, op, ckno1, l.spno, l.sl);
        if (toSecond)
            addToColumn(column2, op, ckno2, l.spno, l.sl);
    }
    // the document says itself whether its lines are in the stock
    MarkStockPosted(pid, direction == StockDirection::In);
}

void MarkStockPosted(qint64 pid, bool posted)
{
    Db::main().exec(QStringLiteral("update djm set kc_posted=:k where pid=:pid"), {{QStringLiteral("k"), posted ? 1 : 0}, {QStringLiteral("pid"), pid}});
}

double StockQty(const QString& ckno, const QString& spno)
{
    Query q = Db::main().query(QStringLiteral("select qcsl,grsl,fgsl,zrsl,pdsl,xssl,fxsl,lssl,zcsl from bala where ckno=:ck and spno=:sp"),
                         {{QStringLiteral("ck"), ckno}, {QStringLiteral("sp"), spno}});
    if (q.eof())
        return 0;
    return q.num(0) + q.num(1) + q.num(2) + q.num(3) + q.num(4) - q.num(5) - q.num(6) - q.num(7) - q.num(8);
}

void EnsureBalanceRows(const QString& warehouseColumn)
{
    if (warehouseColumn != QLatin1String("ckno1") && warehouseColumn != QLatin1String("ckno2"))
        throw DbError(QStringLiteral("没有仓库列 %1").arg(warehouseColumn));
    Db::main().exec(QStringLiteral("insert into bala(ckno,spno) select distinct m.%1,d.spno from djm m, djd d "
                             "where m.pid=d.pid and coalesce(m.%1,'')<>'' and coalesce(d.spno,'')<>'' "
                             "and not exists (select 1 from bala b where b.ckno=m.%1 and b.spno=d.spno)")
                  .arg(warehouseColumn));
}

double BatchRemaining(const QString& pccode, qint64 pid2, qint64 xh2)
{
    Query q = (pid2 != 0 || xh2 != 0)
        ? Db::main().query(QStringLiteral("select coalesce(sl,0)-coalesce(outsl,0) from djd where pccode=:pc and pid=:pid and xh=:xh"),
                     {{QStringLiteral("pc"), pccode}, {QStringLiteral("pid"), pid2}, {QStringLiteral("xh"), xh2}})
        : Db::main().query(QStringLiteral("select coalesce(qcsl,0)-coalesce(outsl,0) from bala where pccode=:pc"),
                     {{QStringLiteral("pc"), pccode}});
    return q.eof() ? 0.0 : q.num(0);
}

void AddBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double quantity)
{
    changeBatchOut(pccode, pid2, xh2, quantity);
}

QString DrawFromBatch(const QString& pccode, qint64 pid2, qint64 xh2, double quantity)
{
    if (quantity - BatchRemaining(pccode, pid2, xh2) > 0.001)
        return QStringLiteral("批次库存量不足！");
    AddBatchOut(pccode, pid2, xh2, quantity);
    return {};
}

void ReleaseBatchOut(qint64 pid)
{
    const QString djtype = Db::main().query(QStringLiteral("select djtype from djm where pid=:pid"), {{QStringLiteral("pid"), pid}}).str(0);
    for (const Line& l : storedLines(pid))
        if (const double draw = BatchDraw(djtype, l.sl); draw != 0 && NamesBatch(l.pccode, l.pid2, l.xh2))
            changeBatchOut(l.pccode, l.pid2, l.xh2, -draw);
}

void DrawBatchOut(qint64 pid)
{
    const QString djtype = Db::main().query(QStringLiteral("select djtype from djm where pid=:pid"), {{QStringLiteral("pid"), pid}}).str(0);
    for (const Line& l : storedLines(pid))
        if (const double draw = BatchDraw(djtype, l.sl); draw != 0 && NamesBatch(l.pccode, l.pid2, l.xh2))
            if (const QString refusal = DrawFromBatch(l.pccode, l.pid2, l.xh2, draw); !refusal.isEmpty())
                throw DbError(refusal);
}

bool StockPosted(const QString& djtype, qint64 verified)
{
    if (!IsReceiptType(djtype))
        return true;
    return SystemParams.VerifyReceipts != 1 || verified == 2;
}

} // namespace zova
