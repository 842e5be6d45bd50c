/*
 * Builds the cash document window. The navigator entry text chooses a kind, that kind's document
 * list serves as the row source of the shared rows window, and the columns shown depend on whether
 * the kind is a transfer. The 过滤 tool opens a dialog that is made once and kept. An accepted
 * filter reloads the list, and rowsReloaded then shows the new rows. The opener builds the window
 * directly and does not go through TfrmDj::Start.
 */
#include "documents/frmdjinout.h"

#include "documents/frminoutsel.h"
#include "ui/datagrid.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

#include <QPointer>

namespace zova {

namespace {
// The toolbar captions in order; this is the settlement window's list with 过滤 added at the front.
const QStringList kTools{"过滤", "增加", "修改", "保存", "取消", "作废", "打印", "定制", "开始", "向前", "向后", "最后", "退出"};

} // namespace

// Any other text, an empty one included, falls back to 701, and both spellings of the transfer
// entry give 703.
QString TfrmDjInOut::KindOf(const QString& entry)
{
    if (entry == QStringLiteral("费用支出单"))
        return QStringLiteral("702");
    if (entry == QStringLiteral("资金转帐单") || entry == QStringLiteral("资金转账单"))
        return QStringLiteral("703");
    return QStringLiteral("701");
}

TfrmDjInOut::TfrmDjInOut(const QString& entry, QWidget* parent)
    : TfrmDjRows(m_documents, KindOf(entry), kTools, parent), m_documents(KindOf(entry))
{
    setObjectName(QStringLiteral("TfrmDjInOut"));
    setWindowTitle(m_documents.caption());
    const bool transfer = m_documents.isTransfer();
    using K = RowColumn::Kind;
    setColumns({
        {QStringLiteral("单据编号"), QStringLiteral("djno"), K::ReadOnly},
        {QStringLiteral("单据日期"), QStringLiteral("djdate")},
        {QStringLiteral("项目名称*"), QStringLiteral("_feename"), K::Picked, QStringLiteral("feeno"), QStringLiteral("TfrmSelFee"),
         m_documents.itemKind()},
        {QStringLiteral("部门名称"), QStringLiteral("_bmname"), K::Picked, QStringLiteral("bmno"), QStringLiteral("TfrmSelBm")},
        {QStringLiteral("客户名称"), QStringLiteral("_buyername"), K::Picked, QStringLiteral("buyerno"), QStringLiteral("TfrmSelBuyer")},
        {transfer ? QStringLiteral("转出账户") : QStringLiteral("账户名称"), QStringLiteral("_accname"), K::Picked, QStringLiteral("accno"),
         QStringLiteral("TfrmSelAcc")},
        {QStringLiteral("转入帐户"), QStringLiteral("_accname2"), K::Picked, QStringLiteral("accno2"), QStringLiteral("TfrmSelAcc")},
        {QStringLiteral("金  额"), QStringLiteral("skje"), K::Number, {}, {}, {}, false, true},
        {QStringLiteral("制单人"), QStringLiteral("psn1"), K::ReadOnly},
        {QStringLiteral("经办人"), QStringLiteral("psn2"), K::Picked, QStringLiteral("psn2"), QStringLiteral("TfrmSelPsn"), {}, true},
        {QStringLiteral("摘    要"), QStringLiteral("mm"), K::Text, {}, {}, {}, false, false, true},
    });
    // the item column is the income and expense kinds', the second account the transfer's
    grid()->setColumnHidden(2, transfer);
    // The indexes count from the column list above: 0 is djno, 1 djdate, 2 _feename (the item) and
    // 6 _accname2 (the second account). Reordering that list means updating these two numbers.
    grid()->setColumnHidden(6, !transfer);
    setToolAction(QStringLiteral("过滤"), [this] { filter(); });
    // The list is loaded before rowsReloaded so that the window opens already showing its kind's
    // documents.
    m_documents.load();
    rowsReloaded();
}

TfrmInOutSel* TfrmDjInOut::filterDialog()
{
    // The dialog is made once with this window as its parent, so later calls return the same
    // dialog with its last entries still in it.
    if (!m_filter) {
        // A transfer filters under kind "2"; the other kinds pass their own item kind.
        const QString kind = m_documents.isTransfer() ? QStringLiteral("2") : m_documents.itemKind();
        m_filter = new TfrmInOutSel(kind, this);
    }
    return m_filter;
}

void TfrmDjInOut::filter()
{
    TfrmInOutSel* dlg = filterDialog();
    // Anything but Accepted, such as a cancel, leaves the current rows unchanged.
    RunModal(dlg);
    if (dlg->result() != QDialog::Accepted)
        return;
    // The dates, item code and persons from the dialog replace the list's contents, and the grid
    // is then redrawn from it.
    m_documents.loadFiltered(dlg->from(), dlg->to(), dlg->itemCode(), dlg->persons());
    rowsReloaded();
}

void RegisterCashWindow()
{
    // The request's title chooses the kind; the window shows the list its constructor loaded.
    RegisterDocOpener(QStringLiteral("TfrmDjInOut"), [](const DocOpenRequest& r) -> QWidget* { return new TfrmDjInOut(r.title, r.page); });
}

} // namespace zova
