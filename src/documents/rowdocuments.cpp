/*
 * Implements in-place editing of one row at a time for the document lists. startRow or edit puts a
 * row into edit and records whether it is new and the date as read. setValue checks amounts and
 * marks the row touched. post checks the row and writes it in a transaction that is retried on
 * lock conflicts, while cancel drops the changes. m_edit of -1 means no row is in edit, and each
 * entry point checks it first. Subclasses supply the table, type, id sequence, captions, naming
 * and voiding.
 */
#include "documents/rowdocuments.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/docops.h"
#include "engine/monthend.h"
#include "engine/numbering.h"

namespace zova {

namespace {
// Takes the first ten characters as date text; text that does not parse gives an invalid QDate.
QDate toDate(const QVariant& v) { return TextToDate(v.toString().left(10)); }
} // namespace

bool RowDocumentList::refused(const QString& text)
{
    Prompt::current().error(text, QStringLiteral("错误"));
    return false;
}

int RowDocumentList::startRow(const QDate& date)
{
    const int row = m_rows.append();
    m_rows.setValue(row, QStringLiteral("djtype"), djtype());
    m_rows.setValue(row, QStringLiteral("djdate"), DateText(date));
    // The number shown while typing is provisional; post takes a fresh one.
    m_rows.setValue(row, QStringLiteral("djno"), NextDocNo(djtype()));
    m_rows.setValue(row, QStringLiteral("skje"), 0.0);
    m_rows.setValue(row, QStringLiteral("psn1"), LoginState.OperName);
    m_rows.setValue(row, QStringLiteral("siteno"), LoginState.SiteNo);
    m_edit = row;
    // A new row starts untouched, so a window can tell a row left as it came.
    m_touched = false;
    m_editNew = true;
    // A new row has no stored date, so post checks the period of its new date only.
    m_dateAsRead = QDate();
    return row;
}

bool RowDocumentList::edit(int row)
{
    // Refuses rows out of range and a second row while one is in edit. Calling again for the row
    // in edit keeps its new flag, touched flag and date as read.
    if (row < 0 || row >= m_rows.rowCount() || (editing() && row != m_edit))
        return false;
    if (!editing()) {
        m_edit = row;
        m_editNew = false;
        m_touched = false;
        // The stored date is kept so that post also checks the old period; a row in a closed month
        // cannot be moved out of it.
        m_dateAsRead = toDate(m_rows.value(row, QStringLiteral("djdate")));
    }
    return true;
}

bool RowDocumentList::setValue(int row, const QString& column, const QVariant& value)
{
    if (!edit(row))
        return false;
    // Only amount columns are checked. A refused number shows its message and leaves the value
    // unchanged.
    if (const QString caption = amountCaption(column); !caption.isEmpty())
        if (const Result<> number = CheckNumber(caption, VariantToFloat(value)); !number)
            return refused(number.refusal());
    m_rows.setValue(row, column, value);
    m_touched = true;
    nameCodes(row);
    return true;
}

bool RowDocumentList::post()
{
    // With nothing in edit there is nothing to write, which counts as success.
    if (!editing())
        return true;
    const int row = m_edit;
    const QDate date = toDate(m_rows.value(row, QStringLiteral("djdate")));
    if (!date.isValid())
        return refused(QStringLiteral("请填写单据日期"));
    if (!fieldsAccepted(row))
        return false;
    // Amounts are checked again because defaults and loaded values did not pass through setValue.
    for (const QString& column : {QStringLiteral("skje"), QStringLiteral("flje")})
        if (const QString caption = amountCaption(column); !caption.isEmpty())
            if (const Result<> number = CheckNumber(caption, m_rows.num(row, column)); !number)
                return refused(number.refusal());
    // Saved rows may be changed only when EditAfterSave is 1.
    if (!m_editNew && SystemParams.EditAfterSave != 1)
        return refused(QStringLiteral("不能修改单据"));
    // Only the row's maker, or the operator "chief" in any letter case, may save it.
    if (m_rows.str(row, QStringLiteral("psn1")) != LoginState.OperName && LoginState.OperName.toLower() != QLatin1String("chief"))
        return refused(QStringLiteral("不能修改别人的单据"));
    bool accepted = true;
    try {
        // a wait for another clerk's lock that ran out runs the whole save again: the row keeps
        // its state until the commit, and takes a new id and number at each try
        RetryOnLockConflict(Db::main(), [&] {
            // Reset on each try, since a retry runs after a failed earlier pass.
            accepted = true;
            Transaction tx(Db::main());
            HoldCostMonths(Db::main(), CostMonthsHold::Check);
            QList<QDate> dates{date};
            if (!m_editNew)
                dates << m_dateAsRead;
            if (const Result<> open = CheckPeriodOpen(dates, QStringLiteral("以前的单据已结帐，不允许修改")); !open) {
                accepted = refused(open.refusal());
                return;
            }
            if (!m_editNew) {
                // a row changed or voided by someone else since it was read is not written over
                if (!Db::main().lockRow(table(), QStringLiteral("pid"), m_rows.originalValue(row, QStringLiteral("pid")))) {
                    accepted = refused(GoneMeanwhileText());
                    return;
                }
                if (!m_rows.storedRowMatches(Db::main(), table(), {QStringLiteral("pid")}, row)) {
                    accepted = refused(ChangedMeanwhileText());
                    return;
                }
            }
            // Writes the date back in DateText form.
            m_rows.setValue(row, QStringLiteral("djdate"), DateText(date));
            if (m_editNew) {
                // the id and number current now, not those shown while the row was typed
                m_rows.setValue(row, QStringLiteral("djno"), NextDocNo(djtype()));
                m_rows.setValue(row, QStringLiteral("pid"), nextPid());
            }
            // Writes the row's changes to the table, keyed by pid.
            m_rows.applyTo(Db::main(), table(), {QStringLiteral("pid")});
            const QString djno = m_rows.str(row, QStringLiteral("djno"));
            // Only a new row confirms its number, inside the same transaction.
            if (m_editNew)
                ConfirmDocNo(djtype(), StrToIntSafe(djno));
            WriteLog((m_editNew ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("单据:") + caption() + u'[' + djno + u']'
                     + logTail(row));
            tx.commit();
        });
    } catch (const DbError& e) {
        // A database error shows its message and leaves the row in edit with its values.
        return refused(e.message());
    }
    if (!accepted)
        return false;
    // Changes are accepted only after a commit, so a refusal leaves them pending for another post
    // or cancel.
    m_rows.acceptChanges();
    m_edit = -1;
    return true;
}

void RowDocumentList::cancel()
{
    if (!editing())
        return;
    m_rows.cancelChanges();
    m_edit = -1;
}

ActionOutcome RowDocumentList::voidRow(int row)
{
    // Refused while a row is in edit; the list is read again only when the void was done.
    if (editing() || row < 0 || row >= m_rows.rowCount())
        return ActionOutcome::Refused;
    const ActionOutcome done = voidAsked(m_rows.integer(row, QStringLiteral("pid")));
    if (done == ActionOutcome::Done)
        reload();
    return done;
}

} // namespace zova
