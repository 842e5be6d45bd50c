/*
 * Builds the shared settlement window: a strip for choosing the party and a date range, the
 * settlement rows as grid columns, and a foot that shows the advance and rebate balances on
 * demand. Choosing a party, or changing a date once the list is open, reloads the rows for that
 * party and range, sets the shown balances back to 0 and has the rows base redisplay them.
 * Printing a row counts the print, and on sides that show the count it also reloads and puts the
 * cursor back on that document.
 */
#include "documents/frmdjjs.h"

#include "masterdata/masterdatawindows.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

namespace {
// The same captions as the cash window's toolbar, without 过滤.
const QStringList kTools{"增加", "修改", "保存", "取消", "作废", "打印", "定制", "开始", "向前", "向后", "最后", "退出"};
} // namespace

TfrmDjJs::TfrmDjJs(const SettlementSide& side, QWidget* parent)
    : TfrmDjRows(m_settlements, side.djtype, kTools, parent), m_settlements(side)
{
    auto* strip = new QHBoxLayout;
    // The side's party table decides the strip: "buyer" gives the customer label and code box, and
    // any other value gives the supplier ones.
    const bool customers = side.partyTable == QLatin1String("buyer");
    strip->addWidget(new QLabel(customers ? QStringLiteral("请选择客户：") : QStringLiteral("请选择厂商："), this));
    m_party = new CodeBox(customers ? BuyerCodeBox() : SellerCodeBox(), this);
    m_party->setObjectName(QStringLiteral("edtParty"));
    strip->addWidget(m_party, 2);
    const QDate today = QDate::currentDate();
    // The range starts on the first of the current month and ends today; on the first of a month,
    // both boxes show the same day.
    m_from = DateBox(QDate(today.year(), today.month(), 1), this);
    m_to = DateBox(today, this);
    strip->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    strip->addWidget(m_from);
    strip->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    strip->addWidget(m_to);
    strip->addStretch(1);
    // Both date boxes pass their keys through this window's eventFilter. A date change reloads
    // only while the list reports itself open, so editing the dates before that loads nothing.
    for (QDateEdit* d : {m_from, m_to}) {
        d->installEventFilter(this);
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (m_settlements.isOpen())
                reload();
        });
    }
    topArea()->addLayout(strip);
    // A chosen party reloads whether or not the list is open.
    connect(m_party, &CodeBox::codeChosen, this, [this](const QString&) { reload(); });

    using K = RowColumn::Kind;
    // The order here is the grid's column order. The account column's caption comes from the side,
    // and the print count column is added at the end only for sides that show it.
    QList<RowColumn> columns{
        {QStringLiteral("单据日期"), QStringLiteral("djdate")},
        {QStringLiteral("单据编号"), QStringLiteral("djno"), K::ReadOnly},
        {QStringLiteral("结算方式"), QStringLiteral("_jsname"), K::Picked, QStringLiteral("jstype"), QStringLiteral("TfrmSelJsType")},
        {side.accountVariable, QStringLiteral("_accname"), K::Picked, QStringLiteral("accno"), QStringLiteral("TfrmSelAcc")},
        {QStringLiteral("票据类型"), QStringLiteral("_fpname"), K::Picked, QStringLiteral("fptype"), QStringLiteral("TfrmSelFpType")},
        {QStringLiteral("摘    要"), QStringLiteral("mm"), K::Text, {}, {}, {}, false, false, true},
        {QStringLiteral("结算金额"), QStringLiteral("skje"), K::Number, {}, {}, {}, false, true},
        {QStringLiteral("结算返利"), QStringLiteral("flje"), K::Number, {}, {}, {}, false, true},
        {QStringLiteral("制单人"), QStringLiteral("psn1"), K::ReadOnly},
        {QStringLiteral("收款人"), QStringLiteral("psn2")},
        {QStringLiteral("付款人"), QStringLiteral("psn3")},
        {QStringLiteral("发票号码"), QStringLiteral("js_pjno")},
        {QStringLiteral("出票日期"), QStringLiteral("js_cpdate")},
        {QStringLiteral("到帐日期"), QStringLiteral("js_dzdate")},
    };
    if (side.showsPrintCount)
        columns << RowColumn{QStringLiteral("打印次数"), QStringLiteral("prtcs_dj"), K::ReadOnly};
    setColumns(columns);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    bottom->addWidget(new QLabel(QStringLiteral("预收："), this));
    m_advance = new QLabel(QStringLiteral("0"), this);
    m_advance->setObjectName(QStringLiteral("lblAdvance"));
    bottom->addWidget(m_advance, 1);
    bottom->addWidget(new QLabel(QStringLiteral("返利："), this));
    m_rebate = new QLabel(QStringLiteral("0"), this);
    m_rebate->setObjectName(QStringLiteral("lblRebate"));
    bottom->addWidget(m_rebate, 1);
    // 结存 fetches both balances only when pressed, and reload puts them back to 0, so balances
    // shown never carry over a reload.
    auto* balance = PlainButton(this, QStringLiteral("btnBalance"), QStringLiteral("结存"));
    connect(balance, &QPushButton::clicked, this, [this] {
        const auto [advance, rebate] = m_settlements.balances();
        m_advance->setText(advance);
        m_rebate->setText(rebate);
    });
    bottom->addWidget(balance);
    bottomArea()->addLayout(bottom);
    refresh();
}

void TfrmDjJs::reload()
{
    // The party code and both dates are read at the moment of the call, so whatever the strip
    // shows is what gets loaded.
    m_settlements.load(m_party->code(), m_from->date(), m_to->date());
    m_advance->setText(QStringLiteral("0"));
    m_rebate->setText(QStringLiteral("0"));
    rowsReloaded();
}

void TfrmDjJs::printed(int row)
{
    // The pid is taken before counting and reloading, because after a reload the same row index
    // may hold another document.
    const qint64 pid = m_settlements.rows().integer(row, QStringLiteral("pid"));
    // Every side counts the print; only the sides that show the count go on to reload.
    m_settlements.countPrint(row);
    // a list that shows the count reads it again, on the printed row
    if (!m_settlements.side().showsPrintCount)
        return;
    reload();
    // Searches every row for the saved pid; if it is no longer listed, the current index stays
    // wherever reload left it.
    for (int r = 0; r < m_settlements.rows().rowCount(); ++r)
        if (m_settlements.rows().integer(r, QStringLiteral("pid")) == pid)
            grid()->setCurrentIndex(grid()->model()->index(r, 0));
}

bool TfrmDjJs::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return or Enter in either date box is handled here: it moves focus to the next control
    // and is consumed, so the date edit never gets it.
    if ((watched == m_from || watched == m_to) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            FocusNext(this);
            return true;
        }
    }
    // All other keys and watched objects go to the rows base's filter.
    return TfrmDjRows::eventFilter(watched, event);
}

} // namespace zova
