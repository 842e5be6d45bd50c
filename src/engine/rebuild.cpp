#include "engine/rebuild.h"

#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "engine/stock.h"

namespace zova {

namespace {

void say(const StepReporter& report, const QString& step)
{
    if (report)
        report(step);
}

/// Documents (alias m) whose lines are in the stock: what the document recorded in kc_posted when
/// it was saved, posted or voided; for a row written without that column, the rule of its time (a
/// purchase receipt only once verified while receipts need verification).
QString postedCondition()
{
    QStringList receipts;
    for (const DocTypeInfo& t : DocTypes())
        if (IsReceiptType(QString::fromLatin1(t.djtype)))
            receipts << u'\'' + QString::fromLatin1(t.djtype) + u'\'';
    const QString byRule = receipts.isEmpty() || StockPosted(QString::fromLatin1("101"), 0)
        ? QStringLiteral("1=1")
        : QStringLiteral("not (m.djtype in (%1) and coalesce(m.verified,0)<>2)").arg(receipts.join(u','));
    return QStringLiteral("(m.kc_posted=1 or (m.kc_posted is null and %1))").arg(byRule);
}

/// Customers' or suppliers' hjje and hjfl: their settlements less what their documents offset.
void rebuildParty(const char* table, const char* key, const char* settlement, const char* document)
{
    const QString t = QString::fromLatin1(table);
    const QString k = QString::fromLatin1(key);
    Db::main().exec(QStringLiteral("update %1 set hjje=0, hjfl=0").arg(t));
    Db::main().exec(QStringLiteral("update %1 set hjje=s.je1, hjfl=s.je2 from ("
                             "select %2 as code,"
                             "coalesce(sum(case when djtype=:js then skje end),0)-coalesce(sum(case when djtype=:dj then czje end),0) as je1,"
                             "coalesce(sum(case when djtype=:js then flje end),0)-coalesce(sum(case when djtype=:dj then cflje end),0) as je2 "
                             "from djm where djtype in (:js,:dj) group by %2) s where %1.%2=s.code")
                  .arg(t, k),
              {{QStringLiteral("js"), QString::fromLatin1(settlement)}, {QStringLiteral("dj"), QString::fromLatin1(document)}});
}

} // namespace

void RebuildBalances(const StepReporter& report)
{
    say(report, QStringLiteral("库存余额"));
    // the movement column of each type at the first warehouse, from the table of types
    QStringList sums;
    QStringList sets;
    const QStringList columns{QStringLiteral("grsl"), QStringLiteral("fgsl"), QStringLiteral("xssl"), QStringLiteral("fxsl"),
                              QStringLiteral("lssl"), QStringLiteral("pdsl"), QStringLiteral("zcsl")};
    for (const QString& c : columns) {
        QStringList types;
        for (const DocTypeInfo& t : DocTypes())
            if (t.tables == DocTables::MasterAndLines && QLatin1String(t.stockColumn) == c)
                types << u'\'' + QString::fromLatin1(t.djtype) + u'\'';
        sums << QStringLiteral("sum(case when m.djtype in (%1) then coalesce(d.sl,0) else 0 end) as %2")
                    .arg(types.isEmpty() ? QStringLiteral("''") : types.join(u','), c);
        sets << QStringLiteral("%1=s.%1").arg(c);
    }
    const QString posted = postedCondition();
    Db::main().exec(QStringLiteral("update bala set grsl=0, fgsl=0, zrsl=0, pdsl=0, xssl=0, fxsl=0, zcsl=0, lssl=0"));
    Db::main().exec(QStringLiteral("update bala set %1 from (select m.ckno1 as ckno,d.spno,%2 from djm m join djd d on m.pid=d.pid "
                             "where %3 group by m.ckno1,d.spno) s where bala.ckno=s.ckno and bala.spno=s.spno")
                  .arg(sets.join(u','), sums.join(u','), posted));
    Db::main().exec(QStringLiteral("update bala set zrsl=s.sl from (select m.ckno2 as ckno,d.spno,sum(coalesce(d.sl,0)) as sl "
                             "from djm m join djd d on m.pid=d.pid where m.djtype='301' and %1 group by m.ckno2,d.spno) s "
                             "where bala.ckno=s.ckno and bala.spno=s.spno")
                  .arg(posted));

    say(report, QStringLiteral("往来余额"));
    rebuildParty("buyer", "buyerno", "401", "201");
    rebuildParty("seller", "sellerno", "402", "101");

    say(report, QStringLiteral("零售余款"));
    Db::main().exec(QStringLiteral("update djm set skje2=0 where skje2 is null or skje2<>0"));
    Db::main().exec(QStringLiteral("update djm set skje2=s.je from (select pid,sum(skje) as je from skmx where djtype='602' group by pid) s "
                             "where djm.pid=s.pid"));
}

void RebuildBatchOut(const StepReporter& report)
{
    say(report, QStringLiteral("批次余额"));
    // Exactly what saving draws: every line that names a batch draws BatchDraw of its type and
    // quantity (posted to the stock or not; a receipt waiting for verification has drawn too), on
    // its source line (pid2, xh2) or, when both are 0, on the opening batch of its pccode.
    const QString draw = BatchDrawSql(QStringLiteral("m.djtype"), QStringLiteral("d.sl"));
    // only the lines that draw; the types first, so that the engine picks their documents by index
    QStringList drawingTypes;
    for (const DocTypeInfo& t : DocTypes())
        if (t.batch != BatchRule::Never)
            drawingTypes << u'\'' + QString::fromLatin1(t.djtype) + u'\'';
    const QString draws = QStringLiteral("m.djtype in (%1) and %2<>0").arg(drawingTypes.join(u','), draw);
    Db::main().exec(QStringLiteral("update djd set outsl=0 where outsl<>0"));
    Db::main().exec(QStringLiteral("update djd set outsl=s.sl from (select coalesce(d.pid2,0) as pid2,coalesce(d.xh2,0) as xh2,sum(%1) as sl "
                             "from djd d join djm m on d.pid=m.pid where %2 and (coalesce(d.pid2,0)<>0 or coalesce(d.xh2,0)<>0) "
                             "group by coalesce(d.pid2,0),coalesce(d.xh2,0)) s where djd.pid=s.pid2 and djd.xh=s.xh2")
                  .arg(draw, draws));
    Db::main().exec(QStringLiteral("update bala set outsl=0 where outsl<>0"));
    Db::main().exec(QStringLiteral("update bala set outsl=s.sl from (select d.pccode,sum(%1) as sl from djd d join djm m on d.pid=m.pid "
                             "where %2 and coalesce(d.pid2,0)=0 and coalesce(d.xh2,0)=0 and coalesce(d.pccode,'')<>'' "
                             "group by d.pccode) s where bala.pccode=s.pccode")
                  .arg(draw, draws));
}

ActionOutcome RebuildBalancesAsked(const StepReporter& report)
{
    Prompt& prompt = Prompt::current();
    if (!prompt.question(QStringLiteral("确认要进行余额维护吗？")))
        return ActionOutcome::Declined;
    try {
        Transaction tx(Db::main());
        EnsureBalanceRows(QStringLiteral("ckno1"));
        EnsureBalanceRows(QStringLiteral("ckno2"));
        RebuildBalances(report);
        WriteLog(QStringLiteral("进行余额维护"));
        tx.commit();
    } catch (const DbError& e) {
        prompt.error(QStringLiteral("维护失败(") + e.message() + u')', QStringLiteral("错误"));
        return ActionOutcome::Failed;
    }
    prompt.information(QStringLiteral("维护成功"), QStringLiteral("提示"));
    return ActionOutcome::Done;
}

ActionOutcome RebuildBatchOutAsked(const StepReporter& report)
{
    Prompt& prompt = Prompt::current();
    if (!prompt.question(QStringLiteral("确认要进行批次余额维护吗？")))
        return ActionOutcome::Declined;
    try {
        Transaction tx(Db::main());
        RebuildBatchOut(report);
        WriteLog(QStringLiteral("进行批次余额维护"));
        tx.commit();
    } catch (const DbError&) {
        prompt.error(QStringLiteral("维护失败"), QStringLiteral("错误"));
        return ActionOutcome::Failed;
    }
    prompt.information(QStringLiteral("维护成功"), QStringLiteral("提示"));
    return ActionOutcome::Done;
}

} // namespace zova
