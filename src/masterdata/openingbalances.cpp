/*
 * Edits the opening stock rows (bala) of one warehouse and imports them in bulk. load or loadGoods
 * fills m_rows with the balance rows and the goods names; append, edit and setValue open one row
 * at a time, recorded in m_edit and m_state; post checks that row and writes its code, opening
 * numbers and any new batch in a retried transaction; cancel, remove and confirmClose end or drop
 * edits. Import runs every entry through a fresh OpeningBalances inside one transaction, with
 * prompts silenced and batch numbers shared in one hash. Every change is refused once a month has
 * been closed.
 */
#include "masterdata/openingbalances.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/docops.h"
#include "engine/monthend.h"

#include <QHash>

namespace zova {

namespace {

const QString kSpno = QStringLiteral("spno");
const QString kQcsl = QStringLiteral("qcsl");
const QString kQcje = QStringLiteral("qcje");

/// Keeps what the model would show, for an import that reports the refusal itself.
class QuietPrompt : public Prompt {
public:
    // question answers no and input gives nothing, so a step that asks during an import takes the
    // negative path, and refusals are left only in m_refusal.
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
    bool input(const QString&, const QString&, QString*) override { return false; }
    QString chooseFile(const FileQuestion&) override { return {}; }
};

/// A movement column of a balance row is not 0 (or its opening batch was drawn on).
const char* const kMoved = "(coalesce(grsl,0)<>0 or coalesce(fgsl,0)<>0 or coalesce(zrsl,0)<>0 or coalesce(pdsl,0)<>0"
                           " or coalesce(xssl,0)<>0 or coalesce(fxsl,0)<>0 or coalesce(lssl,0)<>0 or coalesce(zcsl,0)<>0"
                           " or coalesce(outsl,0)<>0)";

} // namespace

Result<> OpeningBalances::Changeable()
{
    const QDate closed = LastClosedDate();
    // A last closed date at or before 1900-01-01 means no month has been closed, so the openings
    // stay editable.
    if (closed <= QDate(1900, 1, 1))
        return {};
    return Refuse(ClosedPeriodText(closed, QStringLiteral("以前的月份已结帐，期初余额不允许修改")));
}

QList<QPair<QString, QString>> OpeningBalances::Warehouses()
{
    QList<QPair<QString, QString>> list;
    for (Query q = Db::main().query(QStringLiteral("select ckno,ckname from store order by ckno")); !q.eof(); q.next())
        list << qMakePair(q.str(0), u'[' + q.str(0) + u']' + q.str(1));
    return list;
}

// A null spno loads every row of the warehouse.
void OpeningBalances::load(const QString& ckno) { loadGoods(ckno, QString()); }

void OpeningBalances::loadGoods(const QString& ckno, const QString& spno)
{
    // The closing state is read once per load so append, edit and remove can refuse early; post
    // and remove check again inside their transactions.
    m_closed = Changeable().refusal();
    m_ckno = ckno;
    m_state = State::Browse;
    m_edit = -1;
    // the names come with the rows; a goods item removed from the catalogue shows none
    Params p{{QStringLiteral("ck"), ckno}};
    // Only a null spno means all goods: an empty but non-null code filters on the empty code.
    if (!spno.isNull())
        p.insert(QStringLiteral("sp"), spno);
    m_rows.load(Db::main(),
                QStringLiteral("select b.*,g.spname as _spname,g.spmodal as _spmodal,g.spdw as _spdw from bala b"
                               " left join goods g on b.spno=g.spno where b.ckno=:ck%1 order by b.spno")
                    .arg(spno.isNull() ? QString() : QStringLiteral(" and b.spno=:sp")),
                p);
}

// Returns false so callers can end with return refuse(...); the text is kept because importAll
// reads m_refusal after a failed step.
bool OpeningBalances::refuse(const QString& text)
{
    m_refusal = text;
    Prompt::current().error(text, QStringLiteral("提示"));
    return false;
}

void OpeningBalances::nameGoods(int row)
{
    // A code with no goods row leaves the three name columns empty rather than stale.
    Query q = Db::main().query(QStringLiteral("select spname,spmodal,spdw from goods where spno=:sp"), {{QStringLiteral("sp"), m_rows.str(row, kSpno)}});
    m_rows.setCalculated(row, QStringLiteral("_spname"), q.eof() ? QString() : q.str(0));
    m_rows.setCalculated(row, QStringLiteral("_spmodal"), q.eof() ? QString() : q.str(1));
    m_rows.setCalculated(row, QStringLiteral("_spdw"), q.eof() ? QString() : q.str(2));
}

int OpeningBalances::append()
{
    // Only one row is edited at a time; append on a list that is not open, or while a row is open,
    // gets -1.
    if (!isOpen() || m_edit >= 0)
        return -1;
    if (!m_closed.isEmpty()) {
        refuse(m_closed);
        return -1;
    }
    const int row = m_rows.append();
    m_rows.setValue(row, QStringLiteral("ckno"), m_ckno);
    // A new row starts at zero quantity and zero amount.
    m_rows.setValue(row, kQcsl, 0.0);
    m_rows.setValue(row, kQcje, 0.0);
    m_state = State::Insert;
    m_edit = row;
    return row;
}

bool OpeningBalances::edit(int row)
{
    // Re-entering the row already being edited succeeds; any other row is refused, without a
    // message, while one is open.
    if (row < 0 || row >= m_rows.rowCount() || (m_edit >= 0 && row != m_edit))
        return false;
    if (!m_closed.isEmpty())
        return refuse(m_closed);
    // State is set only on the first call, so a row opened by append keeps State::Insert.
    if (m_edit < 0) {
        m_edit = row;
        m_state = State::Edit;
    }
    return true;
}

bool OpeningBalances::setValue(int row, const QString& column, const QVariant& value)
{
    // Only the code and the two opening numbers can be set, and setting one opens the row for
    // editing through edit().
    if ((column != kSpno && column != kQcsl && column != kQcje) || !edit(row))
        return false;
    if (column != kSpno)
        if (const Result<> number = checkNumber(column, VariantToFloat(value)); !number)
            return refuse(number.refusal());
    // Codes are stored trimmed and numbers through VariantToFloat; a new code then refreshes the
    // shown name, model and unit.
    m_rows.setValue(row, column, column == kSpno ? QVariant(value.toString().trimmed()) : QVariant(VariantToFloat(value)));
    if (column == kSpno)
        nameGoods(row);
    return true;
}

Result<> OpeningBalances::checkNumber(const QString& column, double value)
{
    return CheckNumber(column == kQcsl ? QStringLiteral("期初数量") : QStringLiteral("期初金额"), value);
}

bool OpeningBalances::post()
{
    // With no row open there is nothing to save, which counts as success.
    if (m_edit < 0)
        return true;
    const int row = m_edit;
    const bool inserting = m_state == State::Insert;
    const QString spno = m_rows.str(row, kSpno);
    m_refusal.clear();
    if (spno.isEmpty())
        return refuse(QStringLiteral("请选择商品"));
    const QString before = inserting ? QString() : m_rows.originalValue(row, kSpno).toString();
    // The code counts as new when inserting or when it differs from the row's loaded value; only
    // then are the duplicate, catalogue and category checks run.
    const bool newGoods = inserting || before != spno;
    if (newGoods) {
        const Params key{{QStringLiteral("ck"), m_ckno}, {QStringLiteral("sp"), spno}};
        if (!Db::main().query(QStringLiteral("select ckno from bala where ckno=:ck and spno=:sp"), key).eof())
            return refuse(QStringLiteral("商品已存在"));
        // a code the catalogue does not know would put stock on goods that do not exist
        if (Db::main().query(QStringLiteral("select spno from goods where spno=:sp"), key).eof())
            return refuse(QStringLiteral("编号不存在"));
        // nor on a category, as the goods pickers refuse it
        if (CategoryHasGoods(spno))
            return refuse(QStringLiteral("请选择末级商品"));
    }
    // Both opening numbers pass CheckNumber again before anything is written.
    for (const QString& column : {kQcsl, kQcje})
        if (const Result<> number = checkNumber(column, m_rows.num(row, column)); !number)
            return refuse(number.refusal());
    bool accepted = true;
    try {
        // a wait for another clerk's lock that ran out runs the whole post again
        RetryOnLockConflict(Db::main(), [&] {
            // Each attempt starts as accepted; only a refusal inside the attempt sets it to false.
            accepted = true;
            Transaction tx(Db::main());
            // the openings are those of every closed month: they stay as they were once one is
            HoldCostMonths(Db::main(), CostMonthsHold::Check);
            // Checked again under the hold, as another clerk may have closed a month since the
            // list was loaded.
            if (const Result<> changeable = Changeable(); !changeable) {
                accepted = refuse(changeable.refusal());
                return;
            }
            // the warehouse's row serialises the numbering of its opening batches
            if (!Db::main().lockRow(QStringLiteral("store"), QStringLiteral("ckno"), m_ckno)) {
                accepted = refuse(QStringLiteral("编号不存在"));
                return;
            }
            const Params old{{QStringLiteral("ck"), m_ckno}, {QStringLiteral("old"), before}};
            QVariantList stored;
            if (!inserting) {
                // Reads the stored batch code and whether any movement column is non-zero, by the
                // old code, since the row may be taking a new one.
                stored = Db::main().firstRow(QStringLiteral("select coalesce(pccode,''),case when %1 then 1 else 0 end from bala"
                                                            " where ckno=:ck and spno=:old")
                                                 .arg(QLatin1String(kMoved)),
                                             old);
                // No stored row means another clerk deleted or recoded it since the list was
                // loaded.
                if (stored.isEmpty()) {
                    accepted = refuse(QStringLiteral("商品不存在，请重新打开期初余额"));
                    return;
                }
                // the movements of the row belong to its goods: only a row without any may
                // take other goods
                if (newGoods && stored.at(1).toInt() == 1) {
                    accepted = refuse(QStringLiteral("商品已有出入库，不能修改商品编码"));
                    return;
                }
            }
            m_rows.setValue(row, QStringLiteral("ckno"), m_ckno);
            // under the batch method every opening is a batch, also on a row a document made first
            const bool newBatch = SystemParams.CostMethod == CostBatch && (inserting || stored.at(0).toString().isEmpty());
            if (newBatch) {
                // During an import m_serials holds the last number handed out per warehouse, so
                // max(pcno) is queried only for the first new batch of each; outside an import it
                // is queried every time.
                qint64 n = m_serials ? m_serials->value(m_ckno, -1) : -1;
                if (n < 0)
                    n = Db::main().query(QStringLiteral("select max(pcno) from bala where ckno=:ck"), {{QStringLiteral("ck"), m_ckno}}).integer(0);
                if (m_serials)
                    m_serials->insert(m_ckno, n + 1);
                m_rows.setValue(row, QStringLiteral("pcno"), n + 1);
                // The batch is one past the last: with last number 7 the row gets pcno 8 and
                // pccode "000" + ckno + PadNumber(8, 4).
                m_rows.setValue(row, QStringLiteral("pccode"), QStringLiteral("000") + m_ckno + PadNumber(n + 1, 4));
            }
            WriteLog((inserting ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("期初商品[") + spno + u']'
                     + m_rows.str(row, QStringLiteral("_spname")) + QStringLiteral(";仓库:") + m_ckno + QStringLiteral(";期初数量")
                     + FloatToText(m_rows.num(row, kQcsl)) + QStringLiteral(";期初金额") + FloatToText(m_rows.num(row, kQcje)));
            // only the opening columns (and a new batch): the movements of the row belong to the documents
            Params p = old;
            p.insert({{QStringLiteral("sp"), spno},
                      {QStringLiteral("q"), m_rows.num(row, kQcsl)},
                      {QStringLiteral("j"), m_rows.num(row, kQcje)},
                      {QStringLiteral("pc"), m_rows.value(row, QStringLiteral("pccode"))},
                      {QStringLiteral("pn"), m_rows.value(row, QStringLiteral("pcno"))}});
            // An insert writes every opening column; an update replaces pccode and pcno only when
            // a batch was just made, otherwise it keeps them.
            if (inserting)
                Db::main().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje,pccode,pcno) values(:ck,:sp,:q,:j,:pc,:pn)"), p);
            else if (newBatch)
                Db::main().exec(QStringLiteral("update bala set spno=:sp,qcsl=:q,qcje=:j,pccode=:pc,pcno=:pn where ckno=:ck and spno=:old"), p);
            else
                Db::main().exec(QStringLiteral("update bala set spno=:sp,qcsl=:q,qcje=:j where ckno=:ck and spno=:old"), p);
            tx.commit();
        });
    } catch (const DbError& e) {
        // inside an import's transaction the import runs everything again
        if (e.isLockConflict() && Db::main().inTransaction())
            throw;
        return refuse(e.message());
    }
    // A refusal inside the transaction returns before commit and leaves the row open for editing.
    if (!accepted)
        return false;
    // Only after commit are the changes accepted and the row closed.
    m_rows.acceptChanges();
    m_edit = -1;
    m_state = State::Browse;
    return true;
}

void OpeningBalances::cancel()
{
    if (m_edit < 0)
        return;
    // Discards the open row's edits and returns to browsing.
    m_rows.cancelChanges();
    m_edit = -1;
    m_state = State::Browse;
}

bool OpeningBalances::remove(int row)
{
    // Nothing is deleted while a row is open or for an index outside the list.
    if (m_edit >= 0 || row < 0 || row >= m_rows.rowCount())
        return false;
    if (!m_closed.isEmpty())
        return refuse(m_closed);
    // Declining the confirmation returns false without a message.
    if (!Prompt::current().question(QStringLiteral("确定要删除吗？"), QStringLiteral("询问")))
        return false;
    const QString spno = m_rows.str(row, kSpno);
    int deleted = 0;
    QString closed;
    RetryOnLockConflict(Db::main(), [&] {
        Transaction tx(Db::main());
        HoldCostMonths(Db::main(), CostMonthsHold::Check);
        // closed meanwhile
        closed = Changeable().refusal();
        if (!closed.isEmpty())
            return;
        WriteLog(QStringLiteral("删除期初商品[") + spno + u']' + m_rows.str(row, QStringLiteral("_spname")) + QStringLiteral(";仓库:") + m_ckno
                 + QStringLiteral(";期初数量") + FloatToText(m_rows.num(row, kQcsl)) + QStringLiteral(";期初金额")
                 + FloatToText(m_rows.num(row, kQcje)));
        // a row that documents moved, or whose opening batch was drawn on, holds their stock
        deleted = Db::main().exec(QStringLiteral("delete from bala where ckno=:ck and spno=:sp and not %1").arg(QLatin1String(kMoved)),
                                  {{QStringLiteral("ck"), m_ckno}, {QStringLiteral("sp"), spno}});
        // the log line stays with the attempt, as the window always kept it
        tx.commit();
    });
    if (!closed.isEmpty())
        return refuse(closed);
    // Zero rows deleted means the row had movements or was already gone; both are reported as in
    // use.
    if (deleted == 0) {
        Prompt::current().error(QStringLiteral("删除失败，正在使用！"), QStringLiteral("提示"));
        return false;
    }
    // Reloads the whole warehouse, which also refreshes m_closed.
    load(m_ckno);
    return true;
}

bool OpeningBalances::confirmClose()
{
    // Nothing open or nothing changed closes at once; declining to save cancels the edits and also
    // closes; agreeing closes only if post succeeds.
    if (m_edit < 0 || !m_rows.isDirty())
        return true;
    if (!Prompt::current().question(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问"))) {
        cancel();
        return true;
    }
    return post();
}

bool OpeningBalances::Import(const QList<Entry>& entries, int* failedAt, QString* refusal, const ProgressFn& progress)
{
    QuietPrompt quiet;
    // The scope puts the silent prompt in place for the import, so refusals reach the caller
    // through refusal instead of a dialog.
    PromptScope scope(&quiet);
    *failedAt = -1;
    bool imported = false;
    try {
        // a wait for another clerk's lock that ran out runs the whole import again
        RetryOnLockConflict(Db::main(), [&] { imported = importAll(entries, failedAt, refusal, progress); });
    } catch (const DbError& e) {
        *refusal = e.message();
        return false;
    }
    // On success failedAt goes back to -1; on a refusal it keeps the 0-based index of the failing
    // entry, and on a database error whatever the last attempt left there.
    if (imported)
        *failedAt = -1;
    return imported;
}

bool OpeningBalances::importAll(const QList<Entry>& entries, int* failedAt, QString* refusal, const ProgressFn& progress)
{
    // Local to each attempt, so a rerun after a lock conflict numbers batches from the table
    // again.
    QHash<QString, qint64> serials;  // the last opening batch of each warehouse, under its lock
    *failedAt = -1;
    {
        Transaction tx(Db::main());
        HoldCostMonths(Db::main(), CostMonthsHold::Check);
        // A closed month refuses the whole import before any entry is touched.
        if (const Result<> changeable = Changeable(); !changeable) {
            *refusal = changeable.refusal();
            return false;
        }
        for (int i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            *failedAt = i;
            // The percentage is computed in 64 bits: entry 3 of 8 gives 37; with no entries the
            // loop never runs, so nothing divides by zero.
            if (progress)
                progress(int(qint64(i) * 100 / entries.size()));
            // An unknown warehouse stops the import before tx.commit is reached.
            if (Db::main().query(QStringLiteral("select ckno from store where ckno=:ck"), {{QStringLiteral("ck"), e.ckno}}).eof()) {
                *refusal = QStringLiteral("编号不存在");
                return false;
            }
            // the rows of the entry's goods only: a list of the whole warehouse would be searched
            // and copied once per entry
            OpeningBalances list;
            list.m_serials = &serials;
            list.loadGoods(e.ckno, e.spno);
            // An existing row for the goods is updated in place; otherwise a new row is appended
            // and given the code, so post runs the duplicate, catalogue and category checks on it.
            int row = list.m_rows.rowCount() > 0 ? 0 : -1;
            if (row < 0) {
                row = list.append();
                if (row < 0 || !list.setValue(row, kSpno, e.spno)) {
                    *refusal = list.m_refusal;
                    return false;
                }
            }
            // Each entry is posted inside the import's transaction, and the first refusal stops
            // the import with its text.
            if (!list.setValue(row, kQcsl, e.qcsl) || !list.setValue(row, kQcje, e.qcje) || !list.post()) {
                *refusal = list.m_refusal;
                return false;
            }
        }
        // The entries are committed together, and only when every one of them posted.
        tx.commit();
    }
    return true;
}

} // namespace zova
