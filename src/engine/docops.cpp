#include "engine/docops.h"

#include "app/session.h"
#include "app/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/numbering.h"
#include "engine/stock.h"

#include <QDate>

#include <functional>

namespace zova {

namespace {

Db& db() { return Db::main(); }

/// Runs work on a document in one transaction and logs action + title + "[" + number + "]"
/// (nothing when action is empty). False, with nothing changed or logged, when the document is
/// missing or anything fails.
bool changeDocument(const QString& table, qint64 pid, const QString& action, const std::function<void(const DocHeader&)>& work)
{
    try {
        Transaction tx(db());
        // a clerk changing the same document at the same moment finishes first; a document he
        // voided is then gone, and one he verified is read as verified
        if (!db().lockRow(table, QStringLiteral("pid"), pid))
            return false;
        const DocHeader h = ReadDocHeader(table, pid);
        if (!h.found)
            return false;
        work(h);
        if (!action.isEmpty())
            WriteLog(action + DocTypeTitle(h.djtype) + u'[' + h.djno + u']');
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const Params pidParam(qint64 pid) { return {{QStringLiteral("pid"), pid}}; }

} // namespace

DocHeader ReadDocHeader(const QString& table, qint64 pid)
{
    DocHeader h;
    const bool goods = table == QLatin1String("djm");
    if (!goods && table != QLatin1String("djmfee"))
        throw DbError(QStringLiteral("没有单据表 %1").arg(table));
    Query q = db().query(QStringLiteral("select djtype,djno,djdate,psn1%1 from %2 where pid=:pid")
                             .arg(goods ? QStringLiteral(",verified") : QString(), table),
                         {{QStringLiteral("pid"), pid}});
    if (q.eof())
        return h;
    h.found = true;
    h.djtype = q.str(0);
    h.djno = q.str(1);
    h.djdate = TextToDate(q.str(2));
    h.psn1 = q.str(3);
    if (goods)
        h.verified = q.integer(4);
    return h;
}

bool RedReverseDocument(qint64 source, qint64 newPid, const QString& newNo, const QString& numberingType)
{
    return changeDocument(QStringLiteral("djm"), source, QStringLiteral("红冲单据:"), [&](const DocHeader& h) {
        const QString f = QStringLiteral("fpno,fptype,jstype,buyerno,sellerno,bmno,ckno1,ckno2,siteno,psn1,psn2,psn3,psn4");
        const Params p{{QStringLiteral("n"), newPid},
                       {QStringLiteral("s"), source},
                       {QStringLiteral("today"), QDate::currentDate()},
                       {QStringLiteral("k"), newNo}};
        db().exec(QStringLiteral("insert into djm(pid,djdate,djtype,djno,%1,hjje,zkje,ysje,skje,flje,czje,cflje,mm)"
                                 " select :n,:today,djtype,:k,%1,-hjje,-zkje,-ysje,-skje,-flje,-czje,-cflje,mm from djm where pid=:s")
                      .arg(f),
                  p);
        db().exec(QStringLiteral("insert into djd(pid,xh,spno,sl,inprice,xsprice,zkd,tax,je,taxje,zhje,cbje,_spname,_spmodal,_spdw,pccode)"
                                 " select :n,xh,spno,-sl,inprice,xsprice,zkd,tax,-je,-taxje,-zhje,-cbje,_spname,_spmodal,_spdw,pccode"
                                 " from djd where pid=:s"),
                  p);
        ConfirmDocNo(numberingType, StrToIntSafe(newNo));
        // The copy takes back exactly what the source put in the stock. A receipt that needs
        // verification is in the stock only while verified: its copy, being in the stock at once,
        // is stored as verified too, so that verifying it can never count it a second time.
        const bool posted = StockPosted(h.djtype, h.verified);
        if (posted && IsReceiptType(h.djtype) && SystemParams.VerifyReceipts == 1)
            db().exec(QStringLiteral("update djm set verified=2,v_psn=:psn where pid=:pid"),
                      {{QStringLiteral("psn"), LoginState.OperName}, {QStringLiteral("pid"), newPid}});
        if (posted)
            PostStock(newPid, 2);
        if (SystemParams.CostMethod == CostBatch)
            ReleaseBatchOut(source);
    });
}

bool VoidDocument(qint64 pid)
{
    return changeDocument(QStringLiteral("djm"), pid, QStringLiteral("作废单据:"), [&](const DocHeader& h) {
        // unpost only what was posted: an unverified receipt under verification never reached the stock
        if (StockPosted(h.djtype, h.verified))
            PostStock(pid, 1);
        if (SystemParams.CostMethod == CostBatch)
            ReleaseBatchOut(pid);
        db().exec(QStringLiteral("insert into djm11 select * from djm where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("insert into djd11 select * from djd where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("delete from djd where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("delete from djm where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("delete from skmx where pid=:pid"), pidParam(pid));
    });
}

bool VoidCashDocument(qint64 pid)
{
    return changeDocument(QStringLiteral("djmfee"), pid, QStringLiteral("作废单据:"), [&](const DocHeader&) {
        db().exec(QStringLiteral("insert into djmfee11 select * from djmfee where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("delete from djmfee where pid=:pid"), pidParam(pid));
    });
}

bool SetVerified(qint64 pid, int state)
{
    return changeDocument(QStringLiteral("djm"), pid, QString(), [&](const DocHeader& h) {
        db().exec(QStringLiteral("update djm set verified=:v,v_psn=:psn where pid=:pid"),
                  {{QStringLiteral("v"), state},
                   {QStringLiteral("psn"), state == 2 ? LoginState.OperName : QStringLiteral("")},
                   {QStringLiteral("pid"), pid}});
        // the stock follows the posted state: verifying twice, or verifying a receipt that was
        // posted on saving, must not count it twice
        const bool before = StockPosted(h.djtype, h.verified);
        const bool after = StockPosted(h.djtype, state);
        if (before != after)
            PostStock(pid, after ? 2 : 1);
    });
}

} // namespace zova
