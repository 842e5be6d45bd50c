#include "engine/monthend.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"

namespace zova {

namespace {

QString fail(const DbError& e) { return e.message(); }

} // namespace

QList<CostMonthRow> CostMonths()
{
    QList<CostMonthRow> rows;
    for (Query q = Db::main().query(QStringLiteral("select pid,xyear,xmonth,sdate,edate,cbflag,endflag from cbcalc order by pid")); !q.eof(); q.next())
        rows << CostMonthRow{q.integer(0), int(q.integer(1)), int(q.integer(2)), q.str(3), q.str(4), q.str(5), q.str(6)};
    return rows;
}

CostPeriod NextCostPeriod()
{
    QDate d;
    Query last = Db::main().query(QStringLiteral("select edate from cbcalc order by pid desc limit 1"));
    if (last.eof()) {
        d = TextToDate(Db::main().query(QStringLiteral("select min(djdate) from djm")).str(0));
    } else {
        const QDate end = TextToDate(last.str(0));
        if (end.isValid())
            d = end.addDays(1);
    }
    if (!d.isValid())
        d = QDate::currentDate();
    const QDate S(d.year(), d.month(), 1);
    return {S, S.addMonths(1).addDays(-1)};
}

ActionOutcome CalcNextMonthAsked(const StepReporter& report, CostPeriod* period)
{
    Prompt& prompt = Prompt::current();
    CostPeriod p;
    try {
        p = NextCostPeriod();
    } catch (const DbError& e) {
        prompt.error(QStringLiteral("计算成本失败(") + fail(e) + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    }
    if (period)
        *period = p;
    const QString s = DateText(p.S);
    const QString e = DateText(p.E);
    if (!prompt.question(QStringLiteral("要计算") + s + QStringLiteral("至") + e + QStringLiteral("的成本吗？")))
        return ActionOutcome::Declined;
    try {
        Transaction tx(Db::main());
        // read now, not from the values loaded at start: the parameter window may have changed them
        const int Z = StrToIntSafe(GetParam(ParamId::CostAtDiscount));
        const QString method = GetParam(ParamId::CostMethod);
        CalcCost(method == QLatin1String("1") ? CostFifo : method == QLatin1String("2") ? CostBatch : CostAverage, Z, p.S, p.E, report);
        Db::main().exec(QStringLiteral("insert into cbcalc(xyear,xmonth,sdate,edate,cbflag,endflag) values(:y,:m,:s,:e,:f,'')"),
                  {{QStringLiteral("y"), p.S.year()}, {QStringLiteral("m"), p.S.month()}, {QStringLiteral("s"), p.S},
                   {QStringLiteral("e"), p.E}, {QStringLiteral("f"), kCalculatedFlag}});
        WriteLog(QStringLiteral("计算成本:") + s + QStringLiteral("至") + e);
        tx.commit();
    } catch (const DbError& ex) {
        prompt.error(QStringLiteral("计算成本失败(") + fail(ex) + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    } catch (const ConvertError& ex) {
        prompt.error(QStringLiteral("计算成本失败(") + ex.message() + u')', QStringLiteral("提示"));
        return ActionOutcome::Failed;
    }
    prompt.information(QStringLiteral("成本计算成功！"), QStringLiteral("提示"));
    return ActionOutcome::Done;
}

ActionOutcome DeleteLastCostMonthAsked()
{
    Prompt& prompt = Prompt::current();
    Query last = Db::main().query(QStringLiteral("select pid,endflag from cbcalc order by pid desc limit 1"));
    if (last.eof())
        return ActionOutcome::Refused;
    if (last.str(1) == kClosedFlag) {
        prompt.information(QStringLiteral("本月份已结账，不能删除！"), QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    const qint64 pid = last.integer(0);
    if (!prompt.question(QStringLiteral("确认要删除最近一次计算吗？")))
        return ActionOutcome::Declined;
    try {
        Transaction tx(Db::main());
        // closed meanwhile by another program: still refused
        if (Db::main().exec(QStringLiteral("delete from cbcalc where pid=:pid and coalesce(endflag,'')<>:f"),
                      {{QStringLiteral("pid"), pid}, {QStringLiteral("f"), kClosedFlag}})
            == 0) {
            tx.commit();
            prompt.information(QStringLiteral("本月份已结账，不能删除！"), QStringLiteral("提示"));
            return ActionOutcome::Refused;
        }
        tx.commit();
    } catch (const DbError& e) {
        prompt.error(e.message());
        return ActionOutcome::Failed;
    }
    return ActionOutcome::Done;
}

MonthEndMode MonthEndModeOf(const QString& info)
{
    return info == QStringLiteral("月末反结账") ? MonthEndMode::Reopen : MonthEndMode::Close;
}

QString MonthEndCaption(MonthEndMode mode)
{
    return mode == MonthEndMode::Close ? QStringLiteral("月末结账") : QStringLiteral("月末反结账");
}

QString MonthEndButton(MonthEndMode mode)
{
    return mode == MonthEndMode::Close ? QStringLiteral("结账") : QStringLiteral("反结账");
}

int MonthEndRow(const QList<CostMonthRow>& rows, MonthEndMode mode)
{
    if (mode == MonthEndMode::Close) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].endflag.isEmpty())
                return i;
        return -1;
    }
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (!rows[i].endflag.isEmpty())
            return i;
    return -1;
}

ActionOutcome MonthEndAsked(MonthEndMode mode)
{
    Prompt& prompt = Prompt::current();
    const QList<CostMonthRow> rows = CostMonths();
    const int i = MonthEndRow(rows, mode);
    if (i < 0) {
        prompt.information(mode == MonthEndMode::Close ? QStringLiteral("未发现可结账月份，请先进行成本计算！")
                                                       : QStringLiteral("未发现可操作月份！"),
                           QStringLiteral("提示"));
        return ActionOutcome::Refused;
    }
    if (!prompt.question(QStringLiteral("确认操作吗？")))
        return ActionOutcome::Declined;
    const CostMonthRow& row = rows[i];
    try {
        Transaction tx(Db::main());
        Db::main().exec(QStringLiteral("update cbcalc set endflag=:f where pid=:pid"),
                  {{QStringLiteral("f"), mode == MonthEndMode::Close ? kClosedFlag : QStringLiteral("")}, {QStringLiteral("pid"), row.pid}});
        WriteLog((mode == MonthEndMode::Close ? QStringLiteral("月末结账：") : QStringLiteral("月末反结账："))
                 + QString::number(row.xyear) + QStringLiteral("年") + QString::number(row.xmonth) + QStringLiteral("月"));
        tx.commit();
    } catch (const DbError& e) {
        prompt.error(e.message());
        return ActionOutcome::Failed;
    }
    return ActionOutcome::Done;
}

} // namespace zova
