/*
 * Keeps the bala stock balances and the drawn quantities of batches in step with saved documents.
 * PostStock moves a document's lines in its type's column, and in the second column for the second
 * warehouse, then records the result in djm.kc_posted. The on-hand formula is built once from the
 * document types and shared by OnHandSql, StockQty and OnHand. Batches are drawn line by line
 * through BatchDraw, either on the source djd line or on the opening batch in bala.
 * ReleaseBatchOut gives back the same amounts that DrawBatchOut took.
 */
#include "engine/stock.h"

#include "base/session.h"
#include "data/db.h"
#include "data/doctypes.h"

#include <QList>

namespace zova {

namespace {
// One stored line: its goods, its quantity, and the batch it names (pccode, or the source line
// pid2 and xh2).
struct Line {
    QString spno;
    double sl;
    QString pccode;
    qint64 pid2;
    qint64 xh2;
};

// Returns the lines of pid in xh order; an unknown pid gives an empty list.
QList<Line> storedLines(qint64 pid)
{
    QList<Line> lines;
    for (Query q = Db::main().query(QStringLiteral("select spno,sl,pccode,pid2,xh2 from djd where pid=:pid order by xh"),
                              {{QStringLiteral("pid"), pid}});
         !q.eof(); q.next())
        lines << Line{q.str(0), q.num(1), q.str(2), q.integer(3), q.integer(4)};
    return lines;
}

/// A balance row in warehouse ckno for every goods item of document pid that has none there.
void ensureRows(qint64 pid, const QString& ckno)
{
    // Only goods without a row in ckno get one. distinct stops a goods item that appears on two
    // lines from being inserted twice. The cast gives the bound warehouse a type in the select
    // list.
    Db::main().exec(QStringLiteral("insert into bala(ckno,spno) select distinct cast(:ck as text),d.spno from djd d where d.pid=:pid "
                                   "and not exists (select 1 from bala b where b.ckno=:ck and b.spno=d.spno)"),
                    {{QStringLiteral("ck"), ckno}, {QStringLiteral("pid"), pid}});
}

/// Moves column of warehouse ckno by the quantities of the lines of document pid (op + or -).
void addLines(qint64 pid, const QString& column, const QString& op, const QString& ckno)
{
    // Lines are summed by goods first, so two lines of 3 and 5 with op "-" take 8 from the row in
    // one step. A NULL column or a NULL quantity counts as 0. Rows that do not exist are not
    // touched, which is why ensureRows runs before this.
    Db::main().exec(QStringLiteral("update bala set %1=coalesce(bala.%1,0)%2coalesce(s.sl,0) "
                                   "from (select spno,sum(sl) as sl from djd where pid=:pid group by spno) s "
                                   "where bala.ckno=:ck and bala.spno=s.spno")
                        .arg(column, op),
                    {{QStringLiteral("pid"), pid}, {QStringLiteral("ck"), ckno}});
}

/// Changes the drawn quantity of a batch by delta.
void changeBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double delta)
{
    // A line with a source (pid2 or xh2 not 0) changes that djd line's outsl. Otherwise every bala
    // row with the pccode is changed.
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
    // With no such document, nothing moves and no kc_posted is written.
    if (m.eof())
        return;
    const QString djtype = m.str(0);
    const QString ckno1 = m.str(1);
    const QString ckno2 = m.str(2);
    const DocTypeInfo* type = FindDocType(djtype);
    // An unknown type, or one with an empty stockColumn, leaves both the stock and kc_posted
    // untouched.
    if (!type || !*type->stockColumn)
        return;
    const QString column = QString::fromLatin1(type->stockColumn);
    const QString column2 = QString::fromLatin1(type->stockColumn2);
    // The second warehouse moves only when the type has a second column and the document names a
    // warehouse there.
    const bool toSecond = !column2.isEmpty() && !ckno2.isEmpty();
    // Out subtracts exactly what In added, so posting In and then Out restores the balances.
    const QString op = direction == StockDirection::In ? QStringLiteral("+") : QStringLiteral("-");
    // all lines at once: a balance row for every goods item of the document in each warehouse
    // it moves, then each row moved by the quantity of its lines
    if (!ckno1.isEmpty())
        ensureRows(pid, ckno1);
    if (toSecond)
        ensureRows(pid, ckno2);
    addLines(pid, column, op, ckno1);
    if (toSecond)
        addLines(pid, column2, op, ckno2);
    // the document says itself whether its lines are in the stock
    MarkStockPosted(pid, direction == StockDirection::In);
}

void MarkStockPosted(qint64 pid, bool posted)
{
    Db::main().exec(QStringLiteral("update djm set kc_posted=:k where pid=:pid"), {{QStringLiteral("k"), posted ? 1 : 0}, {QStringLiteral("pid"), pid}});
}

const std::vector<OnHandTerm>& OnHandTerms()
{
    // Built on first use and then kept: qcsl comes first, then the columns that add, then the
    // columns that subtract.
    static const std::vector<OnHandTerm> terms = [] {
        std::vector<OnHandTerm> in{{"qcsl", 1}};
        std::vector<OnHandTerm> out;
        for (const DocTypeInfo& t : DocTypes()) {
            if (*t.stockColumn)
                (t.stockSign > 0 ? in : out).push_back({t.stockColumn, t.stockSign});
            // A second column counts with the opposite sign of its type's first column.
            if (*t.stockColumn2)
                (t.stockSign < 0 ? in : out).push_back({t.stockColumn2, -t.stockSign});
        }
        in.insert(in.end(), out.begin(), out.end());
        return in;
    }();
    return terms;
}

QString OnHandSql(const QString& alias)
{
    QString sql;
    for (const OnHandTerm& t : OnHandTerms()) {
        // The first term gets no "+" but does keep a "-". For example, qcsl, grsl, xssl over "b"
        // gives coalesce(b.qcsl,0)+coalesce(b.grsl,0)-coalesce(b.xssl,0).
        if (!sql.isEmpty() || t.sign < 0)
            sql += t.sign < 0 ? u'-' : u'+';
        sql += QStringLiteral("coalesce(%1.%2,0)").arg(alias, QLatin1String(t.column));
    }
    return sql;
}

double StockQty(const QString& ckno, const QString& spno)
{
    return Db::main()
        .scalar(QStringLiteral("select %1 from bala b where b.ckno=:ck and b.spno=:sp").arg(OnHandSql(QStringLiteral("b"))),
                {{QStringLiteral("ck"), ckno}, {QStringLiteral("sp"), spno}})
        .toDouble();
}

bool NamesOneWarehouse(const QString& ckno)
{
    // For example, "01" names one warehouse, while "01,02" and "" name none.
    return !ckno.isEmpty() && !ckno.contains(u',');
}

void EnsureBalanceRows(const QString& warehouseColumn)
{
    if (warehouseColumn != QLatin1String("ckno1") && warehouseColumn != QLatin1String("ckno2"))
        throw DbError(QStringLiteral("没有仓库列 %1").arg(warehouseColumn));
    // The column is checked above because it is substituted as text. The SQL repeats the
    // NamesOneWarehouse test, and goods with an empty code get no row.
    Db::main().exec(QStringLiteral("insert into bala(ckno,spno) select distinct m.%1,d.spno from djm m, djd d "
                             "where m.pid=d.pid and coalesce(m.%1,'')<>'' and m.%1 not like '%,%' and coalesce(d.spno,'')<>'' "
                             "and not exists (select 1 from bala b where b.ckno=m.%1 and b.spno=d.spno)")
                  .arg(warehouseColumn));
}

double BatchRemaining(const QString& pccode, qint64 pid2, qint64 xh2)
{
    // With a source line, the remainder is that line's sl less its outsl, and its pccode must
    // match too. Otherwise it is the opening qcsl of the bala row with that pccode, less its
    // outsl.
    Query q = (pid2 != 0 || xh2 != 0)
        ? Db::main().query(QStringLiteral("select coalesce(sl,0)-coalesce(outsl,0) from djd where pccode=:pc and pid=:pid and xh=:xh"),
                     {{QStringLiteral("pc"), pccode}, {QStringLiteral("pid"), pid2}, {QStringLiteral("xh"), xh2}})
        : Db::main().query(QStringLiteral("select coalesce(qcsl,0)-coalesce(outsl,0) from bala where pccode=:pc"),
                     {{QStringLiteral("pc"), pccode}});
    // With no such line or row, nothing is left, so the result is 0.
    return q.eof() ? 0.0 : q.num(0);
}

void AddBatchOut(const QString& pccode, qint64 pid2, qint64 xh2, double quantity)
{
    changeBatchOut(pccode, pid2, xh2, quantity);
}

QString DrawFromBatch(const QString& pccode, qint64 pid2, qint64 xh2, double quantity)
{
    // The 0.001 margin lets 10 left cover a draw of 10.0005, but a draw of 10.01 is refused.
    if (quantity - BatchRemaining(pccode, pid2, xh2) > 0.001)
        return QStringLiteral("批次库存量不足！");
    AddBatchOut(pccode, pid2, xh2, quantity);
    return {};
}

void ReleaseBatchOut(qint64 pid)
{
    // The type is read once, and each line's draw comes from BatchDraw just as in DrawBatchOut, so
    // the amounts given back match the amounts drawn.
    const QString djtype = Db::main().query(QStringLiteral("select djtype from djm where pid=:pid"), {{QStringLiteral("pid"), pid}}).str(0);
    for (const Line& l : storedLines(pid))
        if (const double draw = BatchDraw(djtype, l.sl); draw != 0 && NamesBatch(l.pccode, l.pid2, l.xh2))
            changeBatchOut(l.pccode, l.pid2, l.xh2, -draw);
}

void DrawBatchOut(qint64 pid)
{
    const QString djtype = Db::main().query(QStringLiteral("select djtype from djm where pid=:pid"), {{QStringLiteral("pid"), pid}}).str(0);
    // Lines are drawn in xh order, and the first line that falls short throws; draws for the
    // earlier lines are already written by then.
    for (const Line& l : storedLines(pid))
        if (const double draw = BatchDraw(djtype, l.sl); draw != 0 && NamesBatch(l.pccode, l.pid2, l.xh2))
            if (const QString refusal = DrawFromBatch(l.pccode, l.pid2, l.xh2, draw); !refusal.isEmpty())
                throw DbError(refusal);
}

bool StockPosted(const QString& djtype, qint64 verified)
{
    // Types that are not receipts are always in the stock.
    if (!IsReceiptType(djtype))
        return true;
    // A receipt counts when VerifyReceipts is not 1, or when verified is 2; with VerifyReceipts 1
    // and verified 1 it does not count.
    return SystemParams.VerifyReceipts != 1 || verified == 2;
}

QString StockPostedSql(const QString& alias)
{
    QStringList receipts;
    for (const DocTypeInfo& t : DocTypes())
        if (IsReceiptType(QString::fromLatin1(t.djtype)))
            receipts << u'\'' + QString::fromLatin1(t.djtype) + u'\'';
    const QString m = alias + u'.';
    // The rule is tested once, with type 101 and verified 0. If that counts as posted, or there
    // are no receipt types, every row passes by rule (1=1).
    const QString byRule = receipts.isEmpty() || StockPosted(QStringLiteral("101"), 0)
        ? QStringLiteral("1=1")
        : QStringLiteral("not (%1djtype in (%2) and coalesce(%1verified,0)<>2)").arg(m, receipts.join(u','));
    // A set kc_posted always decides, so kc_posted 0 excludes even a verified receipt; only NULL
    // falls back to the rule.
    return QStringLiteral("(%1kc_posted=1 or (%1kc_posted is null and %2))").arg(m, byRule);
}

} // namespace zova
