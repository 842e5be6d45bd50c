#include "engine/rebuild.h"

#include "base/prompt.h"
#include "base/session.h"
#include "data/bulkrows.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/schema.h"
#include "data/textcodes.h"
#include "engine/stock.h"

#include <vector>

namespace zova {

namespace {

void say(const StepReporter& report, const QString& step)
{
    if (report)
        report(step);
}

/// The customers' and suppliers' hjje and hjfl: their settlements (skje, flje) less what their
/// documents offset (czje, cflje); 0 for a party without either. Summed in memory from one read of
/// the documents of the four types (the engine would group each side apart, picking the rows by
/// the index of types); only rows whose values change are written.
void rebuildParties()
{
    struct Side {
        const char* table;
        const char* key;
        QByteArrayView settlement;
        QByteArrayView document;
        int column;  ///< of the party's code in the read below
        TextCodes codes;
        std::vector<double> sums[4];  ///< by code: skje and flje settled, czje and cflje offset
    };
    Side sides[] = {{"buyer", "buyerno", "401", "201", 1, {}, {}}, {"seller", "sellerno", "402", "101", 2, {}, {}}};
    Db& db = Db::main();
    // "||''": the whole table is read in order, cheaper than by the index of types
    for (RowReader q(db, QStringLiteral("select djtype,buyerno,sellerno,skje,flje,czje,cflje from djm "
                                        "where djtype||'' in ('401','201','402','101')"));
         q.next();) {
        const QByteArrayView type = q.utf8(0);
        for (Side& side : sides) {
            const bool settles = type == side.settlement;
            if ((!settles && type != side.document) || q.isNull(side.column))
                continue;
            const size_t code = size_t(side.codes.of(q.utf8(side.column)));
            if (code >= side.sums[0].size())
                for (std::vector<double>& v : side.sums)
                    v.resize(code + 1, 0.0);
            // NULL amounts count for nothing, as the sums leave them out
            const int first = settles ? 0 : 2;
            side.sums[first][code] += q.num(3 + first);
            side.sums[first + 1][code] += q.num(4 + first);
        }
    }
    for (Side& side : sides) {
        const QString table = QString::fromLatin1(side.table);
        const QString key = QString::fromLatin1(side.key);
        KeyedUpdate update(db, table, {key + QStringLiteral(" text")},
                           {QStringLiteral("hjje double precision"), QStringLiteral("hjfl double precision")});
        bool uncoded = false;
        for (RowReader q(db, QStringLiteral("select %1,hjje,hjfl from %2").arg(key, table)); q.next();) {
            double je = 0, fl = 0;
            if (!q.isNull(0)) {
                const int code = side.codes.find(q.utf8(0));
                if (code >= 0) {
                    je = side.sums[0][size_t(code)] - side.sums[2][size_t(code)];
                    fl = side.sums[1][size_t(code)] - side.sums[3][size_t(code)];
                }
            }
            bool jeNull, flNull;
            const double oldJe = q.num(1, &jeNull);
            const double oldFl = q.num(2, &flNull);
            if (!jeNull && !flNull && oldJe == je && oldFl == fl)
                continue;
            if (q.isNull(0))
                uncoded = true;
            else
                update.add({q.str(0), je, fl});
        }
        update.finish();
        if (uncoded)
            db.exec(QStringLiteral("update %1 set hjje=0, hjfl=0 where %2 is null").arg(table, key));
    }
}

} // namespace

namespace {

/// The movement columns of bala, as the rebuild writes them; zrsl is by the second warehouse.
const char* const kMoveColumns[] = {"grsl", "fgsl", "xssl", "fxsl", "lssl", "pdsl", "zcsl", "zrsl"};
constexpr int kMoveCount = 8;
constexpr int kZrsl = 7;

/// A warehouse and goods item, and what the documents move there.
struct Place {
    int ck = 0;  ///< numbers of the warehouse and goods codes (NULL apart from every text)
    int sp = 0;
    bool coded = false;  ///< both codes given: a balance row may be added for it
    bool hasRow = false;
    double v[kMoveCount] = {};
};

/// The places met so far, found by the numbers of their warehouse and goods codes.
class Places {
public:
    TextCodes stores;
    TextCodes goods;
    QList<Place> list;
    QList<int> secondSide;  ///< places first seen as a second warehouse, in order

    Place& at(int ck, int sp, bool second)
    {
        if (ck >= int(m_of.size()))
            m_of.resize(size_t(ck) + 1);
        std::vector<int>& row = m_of[size_t(ck)];
        if (sp >= int(row.size()))
            row.resize(size_t(sp) + 1, -1);
        int& i = row[size_t(sp)];
        if (i < 0) {
            i = int(list.size());
            Place p;
            p.ck = ck;
            p.sp = sp;
            p.coded = !stores.isNull(ck) && NamesOneWarehouse(stores.name(ck)) && !goods.isNull(sp) && !goods.name(sp).isEmpty();
            list << p;
            if (second)
                secondSide << i;
        }
        return list[i];
    }
    /// The place of two codes, nullptr when no line named it.
    Place* find(int ck, int sp)
    {
        if (ck < 0 || sp < 0 || ck >= int(m_of.size()) || sp >= int(m_of[size_t(ck)].size()))
            return nullptr;
        const int i = m_of[size_t(ck)][size_t(sp)];
        return i < 0 ? nullptr : &list[i];
    }

private:
    std::vector<std::vector<int>> m_of;
};

/// The number of the warehouse code in a column, looked up only when it differs from the last
/// row's (the lines of a document come together and share its warehouses).
class StoreColumn {
public:
    explicit StoreColumn(int column) : m_column(column) {}
    int code(RowReader& q, TextCodes& stores)
    {
        const bool null = q.isNull(m_column);
        const QByteArrayView text = q.utf8(m_column);
        if (m_code < 0 || null != m_null || text != m_last) {
            m_code = stores.of(text, null);
            m_null = null;
            m_last = text.toByteArray();
        }
        return m_code;
    }

private:
    int m_column;
    int m_code = -1;
    bool m_null = false;
    QByteArray m_last;
};

/// The movement columns of every balance row from one read of every line, summed in memory (the
/// engine's grouping would sort all lines first); with addRows, the rows of EnsureBalanceRows for
/// both warehouse columns are added first. Writes only the rows whose values change.
void rebuildMovements(bool addRows)
{
    Db& db = Db::main();
    QList<QPair<QByteArrayView, int>> columnOfType;  // a handful: compared in place, nothing allocated per line
    for (const DocTypeInfo& t : DocTypes())
        if (t.tables == DocTables::MasterAndLines)
            for (int c = 0; c < kZrsl; ++c)
                if (QLatin1String(t.stockColumn) == QLatin1String(kMoveColumns[c]))
                    columnOfType << qMakePair(QByteArrayView(t.djtype), c);
    const auto columnOf = [&](QByteArrayView type) {
        for (const auto& [t, c] : columnOfType)
            if (t == type)
                return c;
        return -1;
    };

    Places places;
    StoreColumn firstStore(1);
    StoreColumn secondStore(2);
    for (RowReader q(db, QStringLiteral("select m.djtype,m.ckno1,m.ckno2,d.spno,case when %1 then 1 else 0 end,coalesce(d.sl,0) "
                                        "from djm m join djd d on m.pid=d.pid")
                             .arg(StockPostedSql(QStringLiteral("m"))));
         q.next();) {
        const bool posted = q.integer(4) != 0;
        const double sl = q.num(5);
        const QByteArrayView type = q.utf8(0);
        const int column = posted && !q.isNull(0) ? columnOf(type) : -1;
        const bool transfer = posted && type == QByteArrayView("301");
        const int sp = places.goods.of(q.utf8(3), q.isNull(3));
        const int ck1 = firstStore.code(q, places.stores);
        const int ck2 = secondStore.code(q, places.stores);
        Place& from = places.at(ck1, sp, false);
        if (column >= 0)
            from.v[column] += sl;
        Place& to = places.at(ck2, sp, true);
        if (transfer)
            to.v[kZrsl] += sl;
    }

    QStringList keys{QStringLiteral("ckno text"), QStringLiteral("spno text")};
    QStringList values;
    QString zero;
    for (const char* c : kMoveColumns) {
        values << QLatin1String(c) + QStringLiteral(" double precision");
        zero += (zero.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c) + QStringLiteral("=0");
    }
    KeyedUpdate update(db, QStringLiteral("bala"), keys, values);
    bool uncoded = false;
    QString select = QStringLiteral("select ckno,spno");
    for (const char* c : kMoveColumns)
        select += u',' + QLatin1String(c);
    for (RowReader q(db, select + QStringLiteral(" from bala")); q.next();) {
        bool differs = false;
        Place* p = nullptr;
        if (!q.isNull(0) && !q.isNull(1)) {
            p = places.find(places.stores.find(q.utf8(0)), places.goods.find(q.utf8(1)));
            if (p)
                p->hasRow = true;
        }
        for (int c = 0; c < kMoveCount; ++c)
            differs = differs || q.isNull(2 + c) || q.num(2 + c) != (p ? p->v[c] : 0.0);
        if (!differs)
            continue;
        if (q.isNull(0) || q.isNull(1)) {
            uncoded = true;
            continue;
        }
        QVariantList row{q.str(0), q.str(1)};
        for (int c = 0; c < kMoveCount; ++c)
            row << (p ? p->v[c] : 0.0);
        update.add(row);
    }
    update.finish();
    if (uncoded)
        db.exec(QStringLiteral("update bala set %1 where ckno is null or spno is null").arg(zero));
    if (!addRows)
        return;
    // the rows EnsureBalanceRows adds: first warehouses, then second ones
    BulkInsert add(db, QStringLiteral("bala"), QStringList{QStringLiteral("ckno"), QStringLiteral("spno")} + QStringList(values).replaceInStrings(QStringLiteral(" double precision"), QString()));
    const auto insert = [&](Place& p) {
        if (!p.coded || p.hasRow)
            return;
        QVariantList row{places.stores.name(p.ck), places.goods.name(p.sp)};
        for (double v : p.v)
            row << v;
        add.add(row);
        p.hasRow = true;
    };
    QSet<int> second(places.secondSide.cbegin(), places.secondSide.cend());
    for (int i = 0; i < places.list.size(); ++i)
        if (!second.contains(i))
            insert(places.list[i]);
    for (int i : places.secondSide)
        insert(places.list[i]);
    add.flush();
}

/// The movement columns, then the parties and the later payments.
void rebuildBalances(bool addRows, const StepReporter& report)
{
    HoldDocuments(Db::main());
    say(report, QStringLiteral("库存余额"));
    rebuildMovements(addRows);

    say(report, QStringLiteral("往来余额"));
    rebuildParties();

    say(report, QStringLiteral("零售余款"));
    Db::main().exec(QStringLiteral("update djm set skje2=0 where skje2 is null or skje2<>0"));
    Db::main().exec(QStringLiteral("update djm set skje2=s.je from (select pid,sum(skje) as je from skmx where djtype='602' group by pid) s "
                             "where djm.pid=s.pid"));
}

} // namespace

void RebuildBalances(const StepReporter& report)
{
    rebuildBalances(false, report);
}

void RebuildBalancesAndRows(const StepReporter& report)
{
    rebuildBalances(true, report);
}

void RebuildBatchOut(const StepReporter& report)
{
    say(report, QStringLiteral("批次余额"));
    HoldDocuments(Db::main());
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
    // one pass over the drawing lines: by source line, or by opening batch when both are 0
    Db& db = Db::main();
    db.exec(QStringLiteral("drop table if exists zt_draws"));
    db.exec(QStringLiteral("create temporary table zt_draws as select coalesce(d.pid2,0) as pid2,coalesce(d.xh2,0) as xh2,"
                           "case when coalesce(d.pid2,0)=0 and coalesce(d.xh2,0)=0 then d.pccode end as pccode,sum(%1) as sl "
                           "from djd d join djm m on d.pid=m.pid where %2 "
                           "and (coalesce(d.pid2,0)<>0 or coalesce(d.xh2,0)<>0 or coalesce(d.pccode,'')<>'') "
                           "group by coalesce(d.pid2,0),coalesce(d.xh2,0),"
                           "case when coalesce(d.pid2,0)=0 and coalesce(d.xh2,0)=0 then d.pccode end")
                .arg(draw, draws));
    // (a failure rolls the transaction back, the temporary table with it)
    db.exec(QStringLiteral("update djd set outsl=0 where outsl<>0"));
    db.exec(QStringLiteral("update djd set outsl=s.sl from (select pid2,xh2,sum(sl) as sl from zt_draws "
                           "where pid2<>0 or xh2<>0 group by pid2,xh2) s where djd.pid=s.pid2 and djd.xh=s.xh2"));
    db.exec(QStringLiteral("update bala set outsl=0 where outsl<>0"));
    db.exec(QStringLiteral("update bala set outsl=s.sl from (select pccode,sum(sl) as sl from zt_draws "
                           "where pid2=0 and xh2=0 and pccode is not null group by pccode) s where bala.pccode=s.pccode"));
    db.exec(QStringLiteral("drop table if exists zt_draws"));
}

ActionOutcome RebuildBalancesAsked(const StepReporter& report)
{
    Prompt& prompt = Prompt::current();
    if (!prompt.question(QStringLiteral("确认要进行余额维护吗？")))
        return ActionOutcome::Declined;
    try {
        Transaction tx(Db::main());
        RebuildBalancesAndRows(report);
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
