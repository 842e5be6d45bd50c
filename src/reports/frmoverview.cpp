/*
 * Shows the business overview: six figure buttons, the top debtors and per-warehouse stock tables,
 * and a daily sales chart, all taken from a BusinessOverview read for m_today. refresh reads
 * everything at once and then, if stock is allowed, queues readStock, which computes the stock
 * figure off the GUI thread. A counter discards results from reads that a newer refresh has
 * replaced. Clicking a figure or double-clicking a table opens the matching report as its own
 * window, given that item's date range and queried at once.
 */
#include "reports/frmoverview.h"

#include "base/prompt.h"
#include "base/tableexport.h"
#include "data/db.h"
#include "data/offthread.h"
#include "reports/chartview.h"
#include "reports/frmreport.h"
#include "ui/formhelpers.h"
#include "ui/windowregistry.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace zova {

using namespace reports;

namespace {

// Amounts are formatted with two decimals.
QString amountText(double v) { return FormatCellText(v, QStringLiteral("0.00")); }

// An invalid date shows as "无".
QString monthText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QStringLiteral("无"); }

// A two-column, read-only table whose first column stretches and whose amount column fits its
// contents.
QTableWidget* listTable(QWidget* parent, const QString& name, const QString& what)
{
    auto* t = new QTableWidget(0, 2, parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels({what, QStringLiteral("金额")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return t;
}

void fillTable(QTableWidget* t, const OverviewItem& item)
{
    t->setRowCount(0);
    // When not allowed, the table holds only one "无权限" row.
    if (!item.allowed) {
        t->setRowCount(1);
        t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("无权限")));
        return;
    }
    t->setRowCount(int(item.points.size()));
    for (int r = 0; r < item.points.size(); ++r) {
        t->setItem(r, 0, new QTableWidgetItem(item.points[r].label));
        auto* v = new QTableWidgetItem(amountText(item.points[r].value));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 1, v);
    }
}

} // namespace

// m_today is the date used by every read, including the later stock read.
TfrmOverview::TfrmOverview(QWidget* parent, const QDate& today) : QWidget(parent), m_today(today)
{
    setObjectName(QStringLiteral("TfrmOverview"));
    setWindowTitle(QStringLiteral("经营概况"));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = m_title->font();
    tf.setPointSize(14);
    tf.setBold(true);
    m_title->setFont(tf);
    head->addWidget(m_title);
    head->addStretch(1);
    auto* again = PlainButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"));
    connect(again, &QPushButton::clicked, this, &TfrmOverview::refresh);
    auto* quit = PlainButton(this, QStringLiteral("btnClose"), QStringLiteral("退出"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    head->addWidget(again);
    head->addWidget(quit);
    outer->addLayout(head);

    // the six figures, each a button that opens its report
    auto* figures = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("btnFigure%1").arg(i));
        b->setMinimumHeight(64);
        QFont f = b->font();
        f.setPointSize(12);
        b->setFont(f);
        // The item is looked up when clicked, so the button follows the last displayed overview;
        // items() must hold at least six entries.
        connect(b, &QPushButton::clicked, this, [this, i] { openReport(*m_overview.items().at(i)); });
        figures->addWidget(b, i / 3, i % 3);
        m_figures << b;
    }
    outer->addLayout(figures);

    auto* lists = new QHBoxLayout;
    auto* debtors = new QGroupBox(QStringLiteral("欠款最多的客户"), this);
    (new QVBoxLayout(debtors))->addWidget(m_debtors = listTable(debtors, QStringLiteral("tblDebtors"), QStringLiteral("客户")));
    auto* stock = new QGroupBox(QStringLiteral("各仓库存金额"), this);
    (new QVBoxLayout(stock))->addWidget(m_stock = listTable(stock, QStringLiteral("tblStock"), QStringLiteral("仓库")));
    auto* daily = new QGroupBox(QStringLiteral("本月每日销售"), this);
    m_daily = new QChartView(daily);
    m_daily->setObjectName(QStringLiteral("dailyChart"));
    m_daily->setRenderHint(QPainter::Antialiasing);
    m_daily->setMinimumSize(360, 220);
    (new QVBoxLayout(daily))->addWidget(m_daily);
    lists->addWidget(debtors, 2);
    lists->addWidget(stock, 2);
    lists->addWidget(daily, 3);
    outer->addLayout(lists, 1);
    connect(m_debtors, &QTableWidget::cellDoubleClicked, this, [this] { openReport(m_overview.debtors); });
    connect(m_stock, &QTableWidget::cellDoubleClicked, this, [this] { openReport(m_overview.stock); });

    m_months = new QLabel(this);
    m_months->setObjectName(QStringLiteral("lblMonths"));
    outer->addWidget(m_months);
    // The first read happens in the constructor.
    refresh();
}

void TfrmOverview::refresh()
{
    try {
        display(ReadOverview(m_today, MayOpenReport, false));
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    if (!m_overview.stock.allowed)
        return;
    // the stock value reads every line of the books' history: the window shows the other figures
    // at once and reads it next, off its thread
    m_stockPending = true;
    ++m_stockRead;
    m_stock->setRowCount(1);
    m_stock->setItem(0, 0, new QTableWidgetItem(QStringLiteral("正在计算…")));
    // A zero-delay timer lets the window show the other figures before the stock read starts.
    QTimer::singleShot(0, this, &TfrmOverview::readStock);
}

void TfrmOverview::readStock()
{
    // The read works on a copy, so m_overview is only changed when this read is still the latest.
    OverviewItem stock = m_overview.stock;
    const int read = m_stockRead;
    // The QPointer shows whether the window was deleted while the read was running.
    const QPointer<TfrmOverview> self(this);
    QString failure;
    try {
        RunOffThread([&stock, today = m_today] { ReadOverviewStock(stock, today); });
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (!self || read != m_stockRead)
        return; // closed meanwhile, or "刷新" started a newer read, which fills the table
    m_stockPending = false;
    if (!failure.isEmpty()) {
        m_stock->setItem(0, 0, new QTableWidgetItem(QStringLiteral("读取失败")));
        Prompt::current().error(failure);
        return;
    }
    m_overview.stock = stock;
    fillTable(m_stock, stock);
}

void TfrmOverview::display(const BusinessOverview& o)
{
    // Stored so that the buttons, the table double clicks and figureButton use the figures now
    // shown.
    m_overview = o;
    m_title->setText(QStringLiteral("经营概况  ") + o.today.toString(QStringLiteral("yyyy-MM-dd")));
    const QList<const OverviewItem*> items = o.items();
    for (int i = 0; i < m_figures.size(); ++i) {
        const OverviewItem& item = *items[i];
        m_figures[i]->setText(item.caption + u'\n' + (item.allowed ? amountText(item.value) : QStringLiteral("无权限")));
        m_figures[i]->setEnabled(item.allowed);
        // An allowed item's tooltip names the report it opens, and that report must be registered.
        m_figures[i]->setToolTip(item.allowed ? QStringLiteral("打开") + FindReport(item.member)->caption : QString());
    }
    fillTable(m_debtors, o.debtors);
    fillTable(m_stock, o.stock);
    // setChart does not delete the previous chart, so the old one is held here and freed when this
    // method returns.
    std::unique_ptr<QChart> old(m_daily->chart());
    QChart* daily = MakeLineChart(QStringLiteral("每日销售"), o.daily.points);
    if (!o.daily.allowed)
        daily->setTitle(QStringLiteral("无权限"));
    m_daily->setChart(daily);
    m_months->setText(QStringLiteral("成本计算至 ") + monthText(o.lastCosted) + QStringLiteral("    结账至 ") + monthText(o.lastClosed));
}

// Matches the captions of the displayed items in button order, and returns nullptr when none
// matches.
QPushButton* TfrmOverview::figureButton(const QString& caption) const
{
    const QList<const OverviewItem*> items = m_overview.items();
    for (int i = 0; i < m_figures.size(); ++i)
        if (items[i]->caption == caption)
            return m_figures[i];
    return nullptr;
}

TfrmReport* TfrmOverview::openReport(const OverviewItem& item)
{
    if (!item.allowed)
        return nullptr;
    // A registered window that is not a TfrmReport gives nullptr, so nothing is opened.
    auto* w = qobject_cast<TfrmReport*>(CreateRegisteredWindow(item.member, this));
    if (!w)
        return nullptr;
    // Though parented to the overview, the report becomes a separate top-level window and is freed
    // when closed.
    w->setWindowFlags(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The item's dates are copied only when the report has date boxes and the item has a valid
    // start date.
    if (w->startDate() && item.from.isValid()) {
        w->startDate()->setDate(item.from);
        w->endDate()->setDate(item.to);
    }
    w->show();
    w->query();
    return w;
}

} // namespace zova
