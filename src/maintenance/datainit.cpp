/*
 * Empties the books for a fresh start, deleting the ticked groups of tables and resetting counters
 * in one database transaction. The statements() table is indexed in step with Parts(), so a box's
 * index picks its group of statements. Run asks first, collects the statements of group 0 and of
 * each ticked index, then runs them in order through RunWork. It tells progress before each
 * statement. It then maps a cancellation or a database error to its outcome and message.
 */
#include "maintenance/datainit.h"

#include "base/prompt.h"
#include "data/db.h"

namespace zova::DataInit {

namespace {

/// A statement, or (with a column) the restart of an automatic id at 1.
struct Statement {
    // With column set, sql holds a table name rather than a statement.
    const char* sql;
    // When non-null, the entry restarts that table's automatic id in this column instead of
    // running sql.
    const char* column = nullptr;
};

/// What each box deletes, in the order of Parts().
const QList<QList<Statement>>& statements()
{
    // Group i must stay at the same index as Parts()[i]. Group 0 has 17 entries and runs on every
    // call.
    static const QList<QList<Statement>> s = {
        {{"delete from djd"}, {"delete from djm"}, {"delete from djd11"}, {"delete from djm11"},
         {"delete from djmfee"}, {"delete from djmfee11"}, {"delete from bala"}, {"delete from cbcalc"},
         {"cbcalc", "pid"}, {"update djparams set maxno=0"}, {"update goods set cbsl=0,cbje=0"},
         {"update buyer set qcje=0,qcfl=0,hjje=0,hjfl=0"}, {"update seller set qcje=0,qcfl=0,hjje=0,hjfl=0"},
         {"delete from xlog"}, {"xlog", "xid"}, {"delete from skmx"}, {"skmx", "xid"}},
        {{"delete from goods"}},
        {{"delete from brand"}},
        {{"delete from buyer"}, {"delete from buyertype"}},
        {{"delete from seller"}, {"delete from sellertype"}},
        {{"delete from person"}, {"delete from depart"}},
        {{"delete from fptype"}},
        {{"delete from jstype"}},
        {{"delete from store"}},
        {{"delete from rolelist"}, {"delete from operator where opername<>'chief'"}},
        {{"delete from sitefs"}, {"delete from sites where siteno<>'001'"}},
    };
    return s;
}

} // namespace

const QList<Part>& Parts()
{
    // The order must match statements(). The first box has no option because it always runs.
    static const QList<Part> parts = {
        {QStringLiteral("所有单据"), {}},
        {QStringLiteral("商品目录"), QStringLiteral("goods")},
        {QStringLiteral("品牌信息"), QStringLiteral("brands")},
        {QStringLiteral("客户档案"), QStringLiteral("buyers")},
        {QStringLiteral("厂商档案"), QStringLiteral("sellers")},
        {QStringLiteral("部门人员"), QStringLiteral("persons")},
        {QStringLiteral("发票类型"), QStringLiteral("fptypes")},
        {QStringLiteral("结算方式"), QStringLiteral("jstypes")},
        {QStringLiteral("仓库信息"), QStringLiteral("stores")},
        {QStringLiteral("操作员信息"), QStringLiteral("operators")},
        {QStringLiteral("站点信息"), QStringLiteral("sites")},
    };
    return parts;
}

ActionOutcome Run(const QList<int>& parts, const ProgressFn& progress, const WorkRunner& run)
{
    Prompt& prompt = Prompt::current();
    if (!prompt.question(QStringLiteral("数据删除后将不可恢复，继续吗？")))
        return ActionOutcome::Declined;
    // Pointers into the function-local static list stay valid for the whole run. Indexes with no
    // group are never matched, and a duplicate index adds nothing, since each group is tested
    // once. Example: parts {3} gives group 0's 17 statements plus buyer and buyertype, 19 in all.
    QList<const Statement*> chosen;
    for (int i = 0; i < statements().size(); ++i)
        if (i == 0 || parts.contains(i))
            for (const Statement& s : statements()[i])
                chosen << &s;
    try {
        RunWork(run, [&] {
            Db& db = Db::main();
            Transaction tx(db);
            for (int n = 0; n < chosen.size(); ++n) {
                // With 19 statements the last report is 18*100/19 = 94, so this loop never reports
                // 100.
                if (progress)
                    progress(int(n * 100 / chosen.size()));
                const Statement& s = *chosen[n];
                if (s.column)
                    db.restartAutonumber(QLatin1String(s.sql), QLatin1String(s.column));
                else
                    db.exec(QLatin1String(s.sql));
            }
            // Commit is reached only after every chosen statement has run without throwing.
            tx.commit();
        });
    } catch (const OperationCancelled&) {
        prompt.information(QStringLiteral("已取消，数据没有删除"), QStringLiteral("提示"));
        return ActionOutcome::Declined;
    } catch (const DbError& e) {
        prompt.error(QStringLiteral("删除失败(") + e.message() + u')');
        return ActionOutcome::Failed;
    }
    prompt.information(QStringLiteral("删除成功"), QStringLiteral("成功"));
    return ActionOutcome::Done;
}

} // namespace zova::DataInit
