#include "engine/docops.h"

#include "app/session.h"
#include "app/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/numbering.h"
#include "engine/stock.h"

#include <QDate>

namespace zova {

namespace {

Db& db() { return Db::main(); }

struct DocHead {
    bool found = false;
    QString djtype;
    QString djno;
    qint64 verified = 0;
};

DocHead readHead(const QString& table, qint64 pid)
{
    DocHead h;
    Query q = db().query(QStringLiteral("select djtype,djno%1 from %2 where pid=:pid")
                             .arg(table == QLatin1String("djm") ? QStringLiteral(",verified") : QString(), table),
                         {{QStringLiteral("pid"), pid}});
    if (q.eof())
        return h;
    h.found = true;
    h.djtype = q.str(0);
    h.djno = q.str(1);
    if (table == QLatin1String("djm"))
        h.verified = q.integer(2);
    return h;
}

QString logTitle(const QString& action, const DocHead& h)
{
    return action + DocTypeTitle(h.djtype) + u'[' + h.djno + u']';
}

const Params pidParam(qint64 pid) { return {{QStringLiteral("pid"), pid}}; }

} // namespace

bool RedReverseDocument(qint64 source, qint64 newPid, const QString& newNo, const QString& numberingType)
{
    try {
        Transaction tx(db());
        const DocHead h = readHead(QStringLiteral("djm"), source);
        if (!h.found)
            return false;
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
        WriteLog(logTitle(QStringLiteral("红冲单据:"), h));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool VoidDocument(qint64 pid)
{
    try {
        Transaction tx(db());
        const DocHead h = readHead(QStringLiteral("djm"), pid);
        if (!h.found)
            return false;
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
        WriteLog(logTitle(QStringLiteral("作废单据:"), h));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool VoidCashDocument(qint64 pid)
{
    try {
        Transaction tx(db());
        const DocHead h = readHead(QStringLiteral("djmfee"), pid);
        if (!h.found)
            return false;
        db().exec(QStringLiteral("insert into djmfee11 select * from djmfee where pid=:pid"), pidParam(pid));
        db().exec(QStringLiteral("delete from djmfee where pid=:pid"), pidParam(pid));
        WriteLog(logTitle(QStringLiteral("作废单据:"), h));
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SetVerified(qint64 pid, int state)
{
    try {
        Transaction tx(db());
        const DocHead h = readHead(QStringLiteral("djm"), pid);
        if (!h.found)
            return false;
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
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace zova
