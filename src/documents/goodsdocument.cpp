/*
 * The shared engine behind goods documents. It keeps a one-row master RowSet (djm), a line RowSet
 * (djd) and a state of None, Browse, Append or Modify. Edits go through setField and setLineValue.
 * An edit record (m_edit) lets the current line be posted with checks, cancelled back to its
 * snapshot, or dropped if it was new and untouched. save() runs in a retrying transaction: it
 * locks and compares the stored rows, checks stock and batches, writes both tables, posts stock,
 * numbers the document, logs and then reloads. While m_internal is set, the engine's own writes
 * skip line checks, the change log and state changes. Hooks such as computeLine, lineAccepted,
 * masterAccepted and recomputeTotals are called at fixed points.
 */
#include "documents/goodsdocument.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "engine/balances.h"
#include "engine/docops.h"
#include "engine/monthend.h"
#include "engine/numbering.h"
#include "engine/stock.h"
#include "data/codelookup.h"

#include <QHash>

#include <cmath>

namespace zova {

namespace {
Prompt& prompt() { return Prompt::current(); }

// Accepts a date, a datetime or text. Null gives an invalid date, which masterPassesChecks refuses
// as a missing date.
QDate toDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return TextToDate(v.toString());
}

/// Thrown inside the save when a check refused: its message was shown already.
class SaveRefused : public DbError {
public:
    using DbError::DbError;
};

} // namespace

// The caption is fixed from the type once and is used in the save summary and the log lines.
GoodsDocument::GoodsDocument(QString djtype) : m_djtype(std::move(djtype)), m_caption(DocTypeTitle(m_djtype)) {}

QString GoodsDocument::titlePanel() const { return DocTypeTitlePanel(m_djtype); }

GoodsDocument::~GoodsDocument() = default;

// ---- the master

qint64 GoodsDocument::pid() const { return hasMaster() ? m_master.integer(0, QStringLiteral("pid")) : 0; }
QString GoodsDocument::djno() const { return text(QStringLiteral("djno")); }
QVariant GoodsDocument::field(const QString& column) const { return hasMaster() ? m_master.value(0, column) : QVariant(); }
QString GoodsDocument::text(const QString& column) const { return hasMaster() ? m_master.str(0, column) : QString(); }
double GoodsDocument::amount(const QString& column) const { return hasMaster() ? m_master.num(0, column) : 0.0; }

bool GoodsDocument::setField(const QString& column, const QVariant& value)
{
    // Returns false when not editing or when no master row is loaded; nothing is written then.
    if (!editing() || !hasMaster())
        return false;
    writeField(column, value);
    m_touched = true;
    // The hook runs after the write, so it sees the new value.
    fieldChanged(column);
    return true;
}

// Unlike setField, this neither marks the document as touched nor calls fieldChanged. Engine
// writes such as pid and djno go through here so they do not count as the user's edits.
void GoodsDocument::writeField(const QString& column, const QVariant& value)
{
    m_master.setValue(0, column, value);
    m_masterChanged = true;
}

QString GoodsDocument::stockWarehouse() const { return text(QStringLiteral("ckno1")); }

double GoodsDocument::currentStock() const
{
    // With no current line the stock is 0.
    if (m_current < 0)
        return 0;
    return StockQty(stockWarehouse(), m_lines.str(m_current, QStringLiteral("spno")));
}

// ---- loading

QString GoodsDocument::siteCondition(Params* p) const
{
    // Returns a condition to append to a djm query and adds its parameters to p. It is empty when
    // the document is not site-restricted.
    if (!siteRestricted())
        return {};
    const SqlList scope = SiteScopeCondition();
    p->insert(scope.params);
    return scope.text;
}

void GoodsDocument::loadMaster(qint64 pid)
{
    Params p{{QStringLiteral("pid"), pid}};
    const QString where = siteCondition(&p);
    // With the site condition, a document outside the operator's scope loads no row, and
    // hasMaster() is false.
    m_master.load(Db::main(), QStringLiteral("select * from djm where pid=:pid") + where, p);
    m_masterChanged = false;
    // The date as read is kept so that saving a correction also checks the period of the old date.
    m_dateAsRead = hasMaster() ? toDate(field(QStringLiteral("djdate"))) : QDate();
    masterShown();
}

void GoodsDocument::loadLines(qint64 pid)
{
    // resetLines calls this with pid 0.
    m_lines.load(Db::main(), QStringLiteral("select * from djd where pid=:pid order by xh"), {{QStringLiteral("pid"), pid}});
    // The calculated columns are not in djd, so they are added after the load and then filled by
    // computeLine.
    for (const QString& c : calculatedColumns())
        m_lines.addColumn(c);
    // The flag stays set while computeLine runs, so its writes do not trigger checks or state
    // changes.
    m_internal = true;
    for (int r = 0; r < m_lines.rowCount(); ++r)
        computeLine(r);
    m_internal = false;
    m_edit = {};
    m_current = m_lines.rowCount() > 0 ? 0 : -1;
    // The lines are ordered by xh, so the last one holds the highest number. With xh 1, 2 and 5
    // the next is 6; with no lines it is 1.
    m_nextXh = m_lines.rowCount() > 0 ? int(m_lines.integer(m_lines.rowCount() - 1, QStringLiteral("xh"))) + 1 : 1;
}

void GoodsDocument::resetLines() { loadLines(0); }

void GoodsDocument::startNew()
{
    // "1=0" loads the column layout with no rows, and one row is then appended.
    m_master.load(Db::main(), QStringLiteral("select * from djm where 1=0"));
    m_master.append();
    // The pid and number are provisional. An appending save takes both again under its locks.
    m_master.setValue(0, QStringLiteral("pid"), NextDocPid());
    m_master.setValue(0, QStringLiteral("djtype"), m_djtype);
    m_master.setValue(0, QStringLiteral("djno"), NextDocNo(m_djtype));
    m_master.setValue(0, QStringLiteral("djdate"), DateText(QDate::currentDate()));
    m_master.setValue(0, QStringLiteral("psn1"), LoginState.OperName);
    m_master.setValue(0, QStringLiteral("siteno"), LoginState.SiteNo);
    m_master.setValue(0, QStringLiteral("kc_posted"), 0); // until the save posts it
    masterShown();
    newMasterDefaults();
    // Set after the defaults, so the new master is always checked and written by save.
    m_masterChanged = true;
    m_dateAsRead = QDate();
    resetLines();
    // A new document starts with a blank line ready for input. countedLines ignores that line
    // until it is modified.
    newLine();
}

void GoodsDocument::open(qint64 pid)
{
    m_changes.clear();
    // The change log and the touched flag are cleared before either branch, so nothing carries
    // over from the previous document.
    m_touched = false;
    if (pid == 0) {
        m_state = State::Append;
        startNew();
        return;
    }
    loadMaster(pid);
    // a document outside the operator's sites shows nothing, its lines neither
    if (hasMaster())
        loadLines(pid);
    else
        resetLines();
    m_state = State::Browse;
}

// ---- the lines

QList<int> GoodsDocument::countedLines() const
{
    QList<int> rows;
    // Skips only the new, unmodified line being edited. With three rows where row 2 is that line,
    // the result is {0, 1}.
    for (int r = 0; r < m_lines.rowCount(); ++r)
        if (!(r == m_edit.row && m_edit.isNew && !m_edit.modified))
            rows << r;
    return rows;
}

int GoodsDocument::lineCount() const { return int(countedLines().size()); }

bool GoodsDocument::lineWasStored(int row) const { return m_lines.state(row) != RowSet::State::New; }

void GoodsDocument::writeLine(int row, const QString& column, const QVariant& value) { m_lines.setValue(row, column, value); }

int GoodsDocument::newLine()
{
    const int row = m_lines.append();
    // The line takes the current pid. An appending save later rewrites the pid of every line.
    m_lines.setValue(row, QStringLiteral("pid"), pid());
    m_lines.setValue(row, QStringLiteral("xh"), m_nextXh);
    newLineDefaults(row);
    computeLine(row);
    // xh is advanced only when postLine stores a new line, so a dropped blank line's number is
    // used again.
    m_edit = {};
    m_edit.row = row;
    m_edit.isNew = true;
    m_edit.stateBefore = RowSet::State::New;
    m_current = row;
    return row;
}

int GoodsDocument::appendLine()
{
    // Appending is refused if leaving the current line fails its checks.
    if (!editing() || !leaveLine())
        return -1;
    return newLine();
}

void GoodsDocument::beginLineEdit(int row)
{
    m_edit = {};
    m_edit.row = row;
    // A snapshot of the values and row state, which cancelLine restores.
    m_edit.before = m_lines.rowValues(row);
    m_edit.stateBefore = m_lines.state(row);
}

bool GoodsDocument::leaveLine()
{
    if (m_edit.row < 0)
        return true;
    // A modified line must pass postLine's checks; if it fails, the caller stays on that line.
    if (m_edit.modified)
        return postLine();
    if (m_edit.isNew) {
        // a line appended and never filled in is dropped, as the grid does
        m_lines.remove(m_edit.row);
        // Removing the last row may leave m_current one past the end, so it is pulled back.
        if (m_current >= m_lines.rowCount())
            m_current = m_lines.rowCount() - 1;
    }
    m_edit = {};
    return true;
}

bool GoodsDocument::setCurrentLine(int row)
{
    // Asking for the current row keeps any pending edit open.
    if (row == m_current)
        return true;
    const int count = m_lines.rowCount();
    if (!leaveLine())
        return false;
    // the line left may have gone (an untouched new one, always the last)
    if (m_lines.rowCount() < count && row >= m_lines.rowCount())
        row = m_lines.rowCount() - 1;
    m_current = row;
    return true;
}

QString GoodsDocument::numberCaption(const QString& column) const
{
    // as the windows title them
    static const QHash<QString, QString> captions{
        {QStringLiteral("sl"), QStringLiteral("数量")},         {QStringLiteral("xsprice"), QStringLiteral("销售单价")},
        {QStringLiteral("inprice"), QStringLiteral("进货单价")}, {QStringLiteral("zkd"), QStringLiteral("折扣点%")},
        {QStringLiteral("tax"), QStringLiteral("税率%")},       {QStringLiteral("je"), QStringLiteral("金额")},
        {QStringLiteral("taxje"), QStringLiteral("税额")},      {QStringLiteral("zhje"), QStringLiteral("折后金额")},
        {QStringLiteral("hjje"), QStringLiteral("合计")},       {QStringLiteral("zkje"), QStringLiteral("折扣")},
        {QStringLiteral("cflje"), QStringLiteral("冲返利")},    {QStringLiteral("skje"), QStringLiteral("收款金额")}};
    // Receipt types title ysje and czje as payable amounts; other types as receivable amounts.
    const bool receipt = IsReceiptType(m_djtype);
    if (column == QLatin1String("ysje"))
        return receipt ? QStringLiteral("应付") : QStringLiteral("应收");
    if (column == QLatin1String("czje"))
        return receipt ? QStringLiteral("冲预付") : QStringLiteral("冲预收");
    return captions.value(column);
}

Result<> GoodsDocument::checkNumber(const QString& column, double value) const
{
    const QString caption = numberCaption(column);
    // Columns with no caption are not numeric fields of the document and pass unchecked.
    if (caption.isEmpty())
        return {};
    // zkd and tax are checked as percentages; everything else as an amount.
    const bool rate = column == QLatin1String("zkd") || column == QLatin1String("tax");
    return CheckNumber(caption, value, rate ? NumberKind::Percent : NumberKind::Amount);
}

bool GoodsDocument::numbersAccepted(const RowSet& rows, int row, const QStringList& columns)
{
    for (const QString& column : columns)
        if (const Result<> number = checkNumber(column, rows.num(row, column)); !number)
            return refused(number.refusal());
    return true;
}

bool GoodsDocument::setLineValue(int row, const QString& column, const QVariant& value)
{
    if (!editing() || row < 0 || row >= m_lines.rowCount())
        return false;
    // a number the books cannot hold is refused as it is typed, before it changes anything
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int)
        if (const Result<> number = checkNumber(column, value.toDouble()); !number)
            return refused(number.refusal());
    if (row != m_current) {
        const int count = m_lines.rowCount();
        // If leaving the current line removed a row, the call is refused rather than writing to a
        // row index that may have shifted.
        if (!setCurrentLine(row) || m_lines.rowCount() != count)
            return false;
    }
    if (m_edit.row != row)
        beginLineEdit(row);
    m_lines.setValue(row, column, value);
    m_edit.modified = true;
    m_touched = true;
    // The hook runs before computeLine, so anything the hook writes feeds into the derived values.
    lineChanged(row, column);
    computeLine(row);
    return true;
}

bool GoodsDocument::chooseGoods(int row, const QString& spno, const QString& name, const QString& model, const QString& unit)
{
    // The chain short-circuits, so it stops at the first refused value.
    return setLineValue(row, QStringLiteral("spno"), spno) && setLineValue(row, QStringLiteral("_spname"), name)
        && setLineValue(row, QStringLiteral("_spmodal"), model) && setLineValue(row, QStringLiteral("_spdw"), unit);
}

bool GoodsDocument::chooseInvoiceType(int row, const QString& code, const QString& name)
{
    const QVariant none;
    // An empty code writes null to both the code and the name.
    return setLineValue(row, QStringLiteral("fptype"), code.isEmpty() ? none : QVariant(code))
        && setLineValue(row, QStringLiteral("_fptypename"), code.isEmpty() ? none : QVariant(name));
}

bool GoodsDocument::chooseBatch(int row, const QString& pccode, qint64 pid2, qint64 xh2)
{
    return setLineValue(row, QStringLiteral("pccode"), pccode) && setLineValue(row, QStringLiteral("pid2"), pid2)
        && setLineValue(row, QStringLiteral("xh2"), xh2);
}

bool GoodsDocument::batchPickable(int row, const QString& noWarehouse)
{
    // Batches can only be picked under batch costing while editing. The two messages ask for the
    // warehouse and the goods first.
    if (SystemParams.CostMethod != CostBatch || !editing() || row < 0 || row >= m_lines.rowCount())
        return false;
    if (text(QStringLiteral("ckno1")).isEmpty()) {
        prompt().information(noWarehouse, QStringLiteral("提示"));
        return false;
    }
    if (m_lines.str(row, QStringLiteral("spno")).isEmpty()) {
        prompt().information(QStringLiteral("请选择商品"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool GoodsDocument::batchRequired(int row) const
{
    // Under batch costing, every line needs a batch, whatever the row.
    Q_UNUSED(row)
    return SystemParams.CostMethod == CostBatch;
}

bool GoodsDocument::linePassesChecks(int row)
{
    const QString spno = m_lines.str(row, QStringLiteral("spno"));
    if (spno.trimmed().isEmpty())
        return refused(QStringLiteral("请选择商品"));
    // A code with goods under it is refused, so only a lowest-level item can be chosen.
    if (CategoryHasGoods(spno))
        return refused(QStringLiteral("请选择末级商品"));
    // a code the catalogue does not know would put stock on goods that do not exist
    if (Db::main().query(QStringLiteral("select spno from goods where spno=:sp"), {{QStringLiteral("sp"), spno}}).eof())
        return refused(QStringLiteral("编号不存在"));
    // what was typed, and the amounts it makes (a quantity times a price)
    if (!numbersAccepted(m_lines, row, {QStringLiteral("sl"), QStringLiteral("xsprice"), QStringLiteral("inprice"), QStringLiteral("zkd"),
                                        QStringLiteral("tax"), QStringLiteral("je"), QStringLiteral("taxje"), QStringLiteral("zhje")}))
        return false;
    // The document's own line checks run only after the general ones have passed.
    if (!lineAccepted(row))
        return false;
    if (batchRequired(row) && m_lines.str(row, QStringLiteral("pccode")).trimmed().isEmpty())
        return refused(QStringLiteral("请选择商品批号"), QStringLiteral("提示"));
    return true;
}

bool GoodsDocument::postLine()
{
    if (m_edit.row < 0 || !m_edit.modified)
        return true;
    const int row = m_edit.row;
    // Internal posts skip the checks and the change log.
    if (!m_internal) {
        if (!linePassesChecks(row))
            return false;
        // Logs, for example, "修改明细:商品[X];数量3".
        m_changes << (m_edit.isNew ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("明细:") + lineLogText(row);
    }
    if (m_edit.isNew)
        ++m_nextXh;
    m_edit = {};
    // Runs after the edit record is cleared, so the totals see the posted line.
    afterLineChange();
    return true;
}

void GoodsDocument::cancelLine()
{
    if (m_edit.row < 0)
        return;
    if (m_edit.isNew) {
        m_lines.remove(m_edit.row);
        if (m_current >= m_lines.rowCount())
            m_current = m_lines.rowCount() - 1;
    } else {
        // A stored line gets back both its values and its row state, so it no longer counts as
        // changed.
        m_lines.restoreRow(m_edit.row, m_edit.before, m_edit.stateBefore);
    }
    m_edit = {};
}

bool GoodsDocument::deleteLine()
{
    if (!editing() || m_current < 0)
        return false;
    if (!prompt().question(QStringLiteral("要删除当前行吗？"), QStringLiteral("询问")))
        return false;
    // a line going away is not checked first: its pending changes are dropped, so that a line
    // the checks refuse can still be deleted
    const bool pendingNew = m_edit.row == m_current && m_edit.isNew;
    if (m_edit.row == m_current)
        cancelLine();
    if (!pendingNew) {
        // a line never posted leaves nothing to tell
        m_changes << QStringLiteral("删除明细:") + lineLogText(m_current);
        m_lines.remove(m_current);
    }
    m_touched = true;
    afterLineChange();
    // The last line becomes current, and numbering resumes after its xh: a last xh of 4 gives 5.
    // With no lines left, the next xh is 1.
    m_current = m_lines.rowCount() - 1;
    m_nextXh = m_current >= 0 ? int(m_lines.integer(m_current, QStringLiteral("xh"))) + 1 : 1;
    return true;
}

void GoodsDocument::afterLineChange()
{
    if (m_internal)
        return;
    // A line change on a shown document turns Browse into Modify.
    if (m_state == State::Browse)
        m_state = State::Modify;
    recompute();
}

void GoodsDocument::recompute()
{
    // The flag is held while the totals are written, so those writes cause no checks and no
    // further recompute.
    m_internal = true;
    recomputeTotals();
    m_internal = false;
}

QString GoodsDocument::lineLogText(int row) const
{
    return QStringLiteral("商品[") + m_lines.str(row, QStringLiteral("spno")) + QStringLiteral("];数量")
        + FloatToText(m_lines.num(row, QStringLiteral("sl")));
}

// ---- batches of a document's own lines

QString GoodsDocument::BatchCode(const QString& djtype, const QString& djno, qint64 xh)
{
    // For type "101" and number "0012", StrToIntSafe gives 12, so the code starts "10112".
    // PadNumber(xh, 2) follows.
    return djtype + QString::number(StrToIntSafe(djno)) + PadNumber(xh, 2);
}

void GoodsDocument::nameOwnBatches(bool all)
{
    if (SystemParams.CostMethod != CostBatch)
        return;
    // Only lines with a positive quantity get a batch named after the document. With all set, such
    // lines are renamed; otherwise only those without a batch code are named.
    for (int r : countedLines())
        if (m_lines.num(r, QStringLiteral("sl")) > 0 && (all || m_lines.str(r, QStringLiteral("pccode")).isEmpty()))
            m_lines.setValue(r, QStringLiteral("pccode"), BatchCode(m_djtype, djno(), m_lines.integer(r, QStringLiteral("xh"))));
}

bool GoodsDocument::receiptBatchesAccepted()
{
    if (SystemParams.CostMethod != CostBatch)
        return true;
    // a gain line added while correcting becomes a batch under the stored number
    nameOwnBatches(false);
    for (int r : countedLines())
        if (!drawFromLineBatch(r))
            return false;
    return true;
}

bool GoodsDocument::drawFromLineBatch(int row)
{
    // BatchDraw turns the document type and quantity into what this line draws. Zero means the
    // line leaves batches alone.
    const double draw = BatchDraw(m_djtype, m_lines.num(row, QStringLiteral("sl")));
    const QString pccode = m_lines.str(row, QStringLiteral("pccode"));
    const qint64 pid2 = m_lines.integer(row, QStringLiteral("pid2"));
    const qint64 xh2 = m_lines.integer(row, QStringLiteral("xh2"));
    if (SystemParams.CostMethod != CostBatch || draw == 0 || !NamesBatch(pccode, pid2, xh2))
        return true;
    // a return gives back to the batch it names
    const QString refusal = DrawFromBatch(pccode, pid2, xh2, draw);
    // A non-empty answer is a refusal, shown as a prompt, and it stops the caller.
    return refusal.isEmpty() || refused(refusal, QStringLiteral("提示"));
}

bool GoodsDocument::notBelowIssued(int row)
{
    const double sl = m_lines.num(row, QStringLiteral("sl"));
    // A positive quantity may not fall below what was already issued: sl 3 against outsl 5 is
    // refused.
    if (sl > 0 && sl - m_lines.num(row, QStringLiteral("outsl")) < 0)
        return refused(QStringLiteral("商品已出库"), QStringLiteral("提示"));
    return true;
}

double GoodsDocument::addedUnits(int row) const
{
    const double sl = m_lines.num(row, QStringLiteral("sl"));
    // A stored line counts only its increase, rounded to a whole unit. Raising 10 to 12 gives 2,
    // while a new line of 12 gives 12. A lowered quantity gives a negative result, which
    // issuesAccepted does not check.
    return std::nearbyint(lineWasStored(row) ? sl - VariantToFloat(m_lines.originalValue(row, QStringLiteral("sl"))) : sl);
}

bool GoodsDocument::stockShort(int row, bool strict)
{
    const QString text = QStringLiteral("商品：[") + m_lines.str(row, QStringLiteral("spno")) + u']'
        + m_lines.str(row, QStringLiteral("_spname")) + QStringLiteral(" 库存不足！");
    // Under strict checking or batch costing, a shortage stops the save.
    if (strict || SystemParams.CostMethod == CostBatch)
        return refused(text);
    // the save goes on: a warning, not an error
    prompt().warning(text, QStringLiteral("提示"));
    return true;
}

bool GoodsDocument::issuesAccepted(bool strict)
{
    const QString ckno = text(QStringLiteral("ckno1"));
    for (int r : countedLines()) {
        // a corrected line takes only what it adds
        const double q = addedUnits(r);
        // Only a positive increase larger than the warehouse stock counts as short.
        if (q > 0 && q > StockQty(ckno, m_lines.str(r, QStringLiteral("spno"))) && !stockShort(r, strict))
            return false;
        if (!drawFromLineBatch(r))
            return false;
    }
    return true;
}

// ---- checks and the save

bool GoodsDocument::refused(const QString& text, const QString& caption)
{
    // Records the text and that it was shown, then returns false so callers can write "return
    // refused(...)".
    m_refusal = text;
    m_refusalShown = true;
    prompt().error(text, caption);
    return false;
}

bool GoodsDocument::declined(const QString& text)
{
    // Records the text without showing it. save() then shows it inside its failure message.
    m_refusal = text;
    m_refusalShown = false;
    return false;
}

QString GoodsDocument::summaryHead() const
{
    // Gives, for example, "新增单据:<caption>[<number>]".
    return (m_state == State::Append ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("单据:") + m_caption
        + u'[' + djno() + u']';
}

bool GoodsDocument::masterPassesChecks()
{
    const QDate date = toDate(field(QStringLiteral("djdate")));
    if (!date.isValid())
        return refused(QStringLiteral("请填写单据日期"));
    for (const auto& [column, message] : requiredFields())
        if (text(column).trimmed().isEmpty())
            return refused(message);
    if (!fieldsAccepted())
        return false;
    // the totals of the lines, and what was typed into them
    if (!numbersAccepted(m_master, 0, {QStringLiteral("hjje"), QStringLiteral("zkje"), QStringLiteral("ysje"), QStringLiteral("czje"),
                                       QStringLiteral("cflje"), QStringLiteral("skje")}))
        return false;
    // A stored document can be corrected only when EditAfterSave is 1.
    if (m_state == State::Modify && SystemParams.EditAfterSave != 1)
        return refused(QStringLiteral("不能修改单据"));
    // Only the creator in psn1 may save, or an operator named "chief" in any case.
    if (text(QStringLiteral("psn1")) != LoginState.OperName && LoginState.OperName.toLower() != QLatin1String("chief"))
        return refused(QStringLiteral("不能修改别人的单据"));
    // under the hold of the closed months that the save took first
    QList<QDate> dates{date};
    if (m_state == State::Modify)
        dates << m_dateAsRead;
    if (const Result<> open = CheckPeriodOpen(dates, QStringLiteral("以前的单据已结帐，不允许修改")); !open)
        return refused(open.refusal());
    return masterAccepted();
}

bool GoodsDocument::modify()
{
    if (m_state != State::Browse || !hasMaster())
        return false;
    // the correction starts from the document as it is now stored: what was paid, printed,
    // delivered or drawn from its batches since it was shown
    const qint64 id = pid();
    loadMaster(id);
    // The document has been deleted, or it now lies outside the operator's sites.
    if (!hasMaster()) {
        resetLines();
        prompt().error(QStringLiteral("单据不存在"), QStringLiteral("错误"));
        return false;
    }
    loadLines(id);
    // If the hook refuses, the state stays Browse, although the master and lines were already
    // reloaded.
    if (!modifyAccepted())
        return false;
    m_changes.clear();
    m_touched = false;
    m_state = State::Modify;
    return true;
}

bool GoodsDocument::save()
{
    if (!editing())
        return false;
    // The blank new line is not counted, so a document holding only that line is refused.
    if (lineCount() == 0) {
        prompt().error(QStringLiteral("请输入分录"), QStringLiteral("提示"));
        return false;
    }
    // the current line first: its checks may stop the save before anything is written
    if (!leaveLine())
        return false;

    const bool appending = m_state == State::Append;
    m_refusal.clear();
    // Cleared for each save, so the catch block judges only this attempt's refusal.
    m_refusalShown = false;
    try {
        // a save that waited too long for another clerk's lock runs again from the start: its
        // rows keep their states until the commit, and the id and number are taken anew
        RetryOnLockConflict(Db::main(), [&] {
            Transaction tx(Db::main());
            // before any lock of a document: what the save finds of the closed months stays
            // true to its commit, and every saver takes its locks in the same order
            HoldCostMonths(Db::main(), CostMonthsHold::Check);
            // the number is taken under the numbering lock, which is held to the commit: as
            // late as possible, unless the number names the document's own batches
            const bool numberFirst = SystemParams.CostMethod == CostBatch;
            if (appending) {
                // the id current now, not the one shown at "增加"
                const qint64 newPid = NextDocPid();
                // The flag is set while every line gets the new pid, so no line checks run.
                m_internal = true;
                for (int r = 0; r < m_lines.rowCount(); ++r)
                    m_lines.setValue(r, QStringLiteral("pid"), newPid);
                m_internal = false;
                writeField(QStringLiteral("pid"), newPid);
                // Under batch costing, batch codes contain the number, so it must exist before the
                // batches are named.
                if (numberFirst)
                    takeNumber();
            }
            const qint64 id = pid();
            // A correction goes on only if the stored rows still equal what was read.
            if (!appending && !storedAsRead(id))
                throw SaveRefused(m_refusal);
            // Under batch costing, a correction first releases the document's earlier batch draws,
            // so the checks below see them as free.
            if (!appending && SystemParams.CostMethod == CostBatch)
                ReleaseBatchOut(id);
            if (!stockAndBatchesAccepted())
                throw SaveRefused(m_refusal);
            // the old lines leave the stock as far as they are in it, whatever the switches say now
            if (!appending && ReadDocHeader(QStringLiteral("djm"), id).posted)
                PostStock(id, StockDirection::Out);
            // a correction is always checked (who may correct, closed periods), changed master or not
            if (m_masterChanged || m_state == State::Modify || appending) {
                if (!masterPassesChecks())
                    throw SaveRefused(m_refusal);
                // The master row is written keyed on pid; the lines below are keyed on pid and xh.
                m_master.applyTo(Db::main(), QStringLiteral("djm"), {QStringLiteral("pid")});
            }
            m_lines.applyTo(Db::main(), QStringLiteral("djd"), {QStringLiteral("pid"), QStringLiteral("xh")});
            if (postsStockOnSave())
                PostStock(id, StockDirection::In);
            else
                MarkStockPosted(id, false);
            if (appending) {
                if (!numberFirst) {
                    takeNumber();
                    // The master row was already written with the provisional number, so the late
                    // number is stored by an update.
                    Db::main().exec(QStringLiteral("update djm set djno=:no where pid=:pid"),
                                    {{QStringLiteral("no"), djno()}, {QStringLiteral("pid"), id}});
                }
                // The numbering is told the integer part of the number used.
                ConfirmDocNo(m_djtype, StrToIntSafe(djno()));
            }
            WriteLog(saveSummary());
            for (const QString& change : m_changes)
                WriteLog(m_caption + u'[' + djno() + u']' + change);
            tx.commit();
        });
    } catch (const std::exception& e) {
        // An exception can leave the flag set from takeNumber or the pid rewrite, so it is reset
        // here.
        m_internal = false;
        // a refusal that was said is one message; anything else is named as the save's failure
        if (dynamic_cast<const SaveRefused*>(&e) && m_refusalShown)
            return false;
        const auto* dbe = dynamic_cast<const DbError*>(&e);
        // Exceptions other than DbError are named by what().
        const QString why = dbe ? dbe->message() : QString::fromUtf8(e.what());
        prompt().error(QStringLiteral("单据保存失败(") + why + u')', QStringLiteral("提示"));
        return false;
    }
    m_changes.clear();
    m_touched = false;
    m_state = State::Browse;
    // the document as stored, with what the save itself wrote beside the window's values (its
    // stock state, batches drawn from it); balances that follow the document have moved
    const int current = m_current;
    loadMaster(pid());
    loadLines(pid());
    // The current line is kept if it still exists; otherwise loadLines' choice stands.
    if (current < m_lines.rowCount())
        m_current = current;
    return true;
}

void GoodsDocument::takeNumber()
{
    // the number current now, under the numbering lock, not the one shown at "增加"
    writeField(QStringLiteral("djno"), NextDocNo(m_djtype));
    m_internal = true;
    // The hook runs internally, so the values it writes cause no line checks.
    numbered();
    m_internal = false;
}

bool GoodsDocument::storedAsRead(qint64 id)
{
    // whoever changes the document's rows now waits for this save; the comparison then sees the
    // last word of everyone who came before
    if (!Db::main().lockRow(QStringLiteral("djm"), QStringLiteral("pid"), id))
        return refused(GoneMeanwhileText());
    Db::main().lockRow(QStringLiteral("djd"), QStringLiteral("pid"), id);
    const Params p{{QStringLiteral("pid"), id}};
    // Any difference between the stored rows and the rows as read refuses the save.
    if (!m_master.storedRowsMatch(Db::main(), QStringLiteral("djm"), {QStringLiteral("pid")}, QStringLiteral("pid=:pid"), p)
        || !m_lines.storedRowsMatch(Db::main(), QStringLiteral("djd"), {QStringLiteral("pid"), QStringLiteral("xh")}, QStringLiteral("pid=:pid"), p))
        return refused(ChangedMeanwhileText());
    return true;
}

void GoodsDocument::cancel()
{
    if (!editing())
        return;
    const bool appending = m_state == State::Append;
    // The pending line is cancelled first, so a new row is removed before the row sets undo their
    // changes.
    cancelLine();
    m_lines.cancelChanges();
    m_master.cancelChanges();
    m_masterChanged = false;
    m_changes.clear();
    m_touched = false;
    m_state = State::Browse;
    if (appending) {
        // A new document was never stored, so the window goes to the last stored one.
        move(Move::Last);
        return;
    }
    // the lines as stored, with their display columns and numbering
    loadLines(pid());
    masterShown();
}

// ---- moving between documents

qint64 GoodsDocument::findPid(Move to) const
{
    Params p{{QStringLiteral("t"), m_djtype}};
    QString sql = QStringLiteral("select pid from djm where djtype=:t") + siteCondition(&p);
    const qint64 current = pid();
    // First and Last are absolute. Prior and Next look from the current pid.
    switch (to) {
    case Move::First:
        sql += QStringLiteral(" order by pid");
        break;
    case Move::Prior:
        sql += QStringLiteral(" and pid<:cur order by pid desc");
        p.insert(QStringLiteral("cur"), current);
        break;
    case Move::Next:
        sql += QStringLiteral(" and pid>:cur order by pid");
        p.insert(QStringLiteral("cur"), current);
        break;
    case Move::Last:
        sql += QStringLiteral(" order by pid desc");
        break;
    }
    Query q = Db::main().query(sql + QStringLiteral(" limit 1"), p);
    if (!q.eof())
        return q.integer(0);
    // At either end, Prior and Next stay on the current document, while First and Last with
    // nothing found give 0, an empty window.
    return (to == Move::Prior || to == Move::Next) ? current : 0;
}

void GoodsDocument::move(Move to)
{
    if (editing())
        return;
    const qint64 target = findPid(to);
    loadMaster(target);
    if (hasMaster())
        loadLines(target);
    else
        resetLines();
    // The first move after construction enters Browse; later moves keep the state.
    if (m_state == State::None)
        m_state = State::Browse;
}

bool GoodsDocument::locate()
{
    if (editing())
        return false;
    QString answer;
    const QString ask = locateByInvoice() ? QStringLiteral("请输入单据号或票号！！！") : QStringLiteral("请输入单据号！！！");
    if (!prompt().input(QStringLiteral("定位"), ask, &answer) || answer.isEmpty())
        return false;
    // When locateByInvoice() holds, the answer may match either the document number or the invoice
    // number.
    const QString match = locateByInvoice() ? QStringLiteral(" and (djno=:a or fpno=:a)") : QStringLiteral(" and djno=:a");
    Query q = Db::main().query(QStringLiteral("select pid from djm where djtype=:t") + match + QStringLiteral(" order by pid limit 1"),
                         {{QStringLiteral("t"), m_djtype}, {QStringLiteral("a"), answer}});
    if (q.eof()) {
        prompt().error(QStringLiteral("单据不存在"), QStringLiteral("错误"));
        return false;
    }
    // The first match by pid is opened.
    open(q.integer(0));
    return true;
}

// ---- printing

QString GoodsDocument::storedText(const QString& column) const
{
    const QVariant v = field(column);
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // Dates print as DateText and floating values through FloatToText; anything else prints as
        // its string form.
        return DateText(toDate(v));
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble());
    default:
        return v.toString();
    }
}

QList<QPair<QString, QString>> GoodsDocument::printFields(std::initializer_list<PrintField> fields) const
{
    // the code and name columns of each code table
    static const QHash<QString, QPair<const char*, const char*>> names{
        {QStringLiteral("buyer"), {"buyerno", "buyername"}},  {QStringLiteral("seller"), {"sellerno", "sellername"}},
        {QStringLiteral("store"), {"ckno", "ckname"}},        {QStringLiteral("depart"), {"bmno", "bmname"}},
        {QStringLiteral("jstype"), {"jstype", "typename"}},   {QStringLiteral("account"), {"accno", "accname"}}};
    QList<QPair<QString, QString>> vars;
    for (const PrintField& f : fields) {
        const QString value = storedText(QString::fromLatin1(f.column));
        // A field without a table prints its stored text. With a table, the stored code is looked
        // up and printed as its name, for example "store" through ckno and ckname.
        if (!f.table) {
            vars << qMakePair(QString::fromUtf8(f.variable), value);
            continue;
        }
        const auto [code, name] = names.value(QString::fromLatin1(f.table));
        vars << qMakePair(QString::fromUtf8(f.variable), NameOfCode(QString::fromLatin1(f.table), QString::fromLatin1(code), QString::fromLatin1(name), value));
    }
    return vars;
}

print::ReportData GoodsDocument::printData() const
{
    print::ReportData data;
    for (const auto& [name, value] : printVariables())
        data.setText(name, value);
    // The lines are passed as the "单据明细" dataset beside the text variables.
    data.setDataset(print::ReportDataset::fromRowSet(QStringLiteral("单据明细"), m_lines));
    return data;
}

void GoodsDocument::countPrint()
{
    if (!hasMaster())
        return;
    // The counter is raised in the database, then read back, so the shown count matches the stored
    // one.
    IncrementDocCounter(pid(), QStringLiteral("prtcs_dj"));
    // the document as read follows its own print
    m_master.setCalculated(0, QStringLiteral("prtcs_dj"),
                           Db::main().scalar(QStringLiteral("select prtcs_dj from djm where pid=:p"), {{QStringLiteral("p"), pid()}}));
}

// ---- voiding, reversing, closing

ActionOutcome GoodsDocument::onShownDocument(const std::function<ActionOutcome(qint64)>& action)
{
    if (editing() || !hasMaster())
        return ActionOutcome::Refused;
    const ActionOutcome done = action(pid());
    // the document is gone or has a new copy: the window goes to the last one
    if (done == ActionOutcome::Done)
        move(Move::Last);
    return done;
}

ActionOutcome GoodsDocument::voidDocument()
{
    return onShownDocument([](qint64 id) { return VoidDocumentAsked(id); });
}

ActionOutcome GoodsDocument::redReverse()
{
    return onShownDocument([](qint64 id) { return RedReverseAsked(id); });
}

void GoodsDocument::withShownTotals(const std::function<void()>& show)
{
    // Totals are computed for display only while a line edit is pending. Otherwise show() sees the
    // master as it is.
    if (!editing() || !hasMaster() || !lineModified() || m_internal) {
        show();
        return;
    }
    const QVariantList before = m_master.rowValues(0);
    const RowSet::State state = m_master.state(0);
    const bool changed = m_masterChanged;
    m_internal = true;
    recomputeTotals();
    m_internal = false;
    try {
        show();
    } catch (...) {
        // The master values, row state and changed flag are put back even if show() throws, so
        // display leaves no trace in the document.
        m_master.restoreRow(0, before, state);
        m_masterChanged = changed;
        throw;
    }
    m_master.restoreRow(0, before, state);
    m_masterChanged = changed;
}

QString SavedText(const QString& title, const QString& number) { return QStringLiteral("已保存：") + title + u'[' + number + u']'; }

QString GoodsDocument::savedText() const { return SavedText(m_caption, djno()); }

bool GoodsDocument::confirmClose()
{
    if (!hasUnsavedChanges())
        return true;
    if (prompt().question(QStringLiteral("单据已修改，保存吗？"), QStringLiteral("询问"))) {
        // On "yes", the window stays open and the save result is not used; on "no", the close goes
        // ahead and the changes are dropped.
        save();
        return false;
    }
    return true;
}

} // namespace zova
