/*
 * A window for retail sales that still have a balance. It has a filter area, a grid of sales and a
 * grid of the current sale's goods lines. query() builds a RetailBalanceFilter from the widgets,
 * loads the matching sales into m_rows, turns the isbad flag into text and makes the first row
 * current. Any change of current row reloads the goods lines through showLines. pay() and
 * toggleBadDebt() act on the current sale, then requeryAt reloads the list and reselects that sale
 * by pid. In queryOnly mode the pay and bad-debt buttons and the double-click are not set up, and
 * both methods also return early.
 */
#include "documents/frmykgl.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "documents/frmyk.h"
#include "masterdata/masterdatawindows.h"
#include "print/gridsource.h"
#include "print/printpreview.h"
#include "print/reportdata.h"
#include "print/reporttemplate.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/formhelpers.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zova {

namespace {

// kColumns and kTitles are index-aligned. Columns 0, 4, 5 and 6 are addressed by position below.
const QStringList kColumns{"djdate", "djno", "sh_buyer", "isbad", "hjje", "skje", "qkje", "psn3", "buyername",
                           "bmname", "ckname1", "psn1", "psn2", "psn4", "mm"};
const QStringList kTitles{"单据日期", "单据编号", "购货单位", "是否坏帐", "合计金额", "已收", "欠款", "经办", "客户名称",
                          "部门名称", "仓库名称", "制单", "保管", "交货/提货", "备注"};
const QStringList kLineColumns{"spno", "_spname", "_spmodal", "_spdw", "sl", "je"};
const QStringList kLineTitles{"商品编码", "商品名称", "商品型号", "商品单位", "数量", "金额"};

} // namespace

TfrmYkgl::TfrmYkgl(QWidget* parent, bool queryOnly) : QWidget(parent), m_queryOnly(queryOnly)
{
    setObjectName(QStringLiteral("TfrmYkgl"));
    setWindowTitle(queryOnly ? QStringLiteral("零售余款查询") : QStringLiteral("零售余款管理"));
    auto* area = new QGroupBox(QStringLiteral("操作区"), this);
    auto* g = new QGridLayout(area);
    const QDate today = QDate::currentDate();
    m_from = DateBox(today, area);
    m_to = DateBox(today, area);
    m_store = new CodeBox(StoreCodeBox(), area);
    m_customer = new CodeBox(BuyerCodeBox(), area);
    m_djno = new QLineEdit(area);
    m_unit = new QLineEdit(area);
    m_owing = new QComboBox(area);
    m_owing->addItems({QStringLiteral("全部"), QStringLiteral("欠款"), QStringLiteral("结清")});
    // query() casts this index straight to RetailBalanceFilter::Owing, so the item order must
    // match that enum. The managing mode opens on "欠款" (index 1).
    m_owing->setCurrentIndex(queryOnly ? 0 : 1);
    m_bad = new QComboBox(area);
    m_bad->addItems({QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    const QList<QPair<QString, QWidget*>> fields{
        {queryOnly ? QStringLiteral("起始送货时间") : QStringLiteral("起始日期"), m_from},
        {queryOnly ? QStringLiteral("终止送货时间") : QStringLiteral("终止日期"), m_to},
        {QStringLiteral("仓    库"), m_store},
        {QStringLiteral("客    户"), m_customer},
        {QStringLiteral("单据编号"), m_djno},
        {QStringLiteral("购货单位"), m_unit},
        {QStringLiteral("是否欠款"), m_owing},
        {QStringLiteral("是否坏帐"), m_bad}};
    for (int i = 0; i < fields.size(); ++i) {
        // Four fields per grid row, each taking a label column and a widget column. For example, i
        // = 5 goes to row 1, with its label in column 2 and its widget in column 3.
        g->addWidget(new QLabel(fields[i].first, area), i / 4, (i % 4) * 2, Qt::AlignRight);
        g->addWidget(fields[i].second, i / 4, (i % 4) * 2 + 1);
        // The two code boxes are left without the Enter-moves-focus filter, so Enter reaches them.
        if (fields[i].second != m_store && fields[i].second != m_customer)
            fields[i].second->installEventFilter(this);
    }
    auto* buttons = new QHBoxLayout;
    // The slot parameter is generic, so member slots of this class and of QWidget, such as close,
    // all fit.
    auto button = [&](const QString& text, auto slot) {
        auto* b = PlainButton(this, QString(), text);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("查询"), &TfrmYkgl::query);
    button(QStringLiteral("打印"), &TfrmYkgl::printList);
    if (!queryOnly) {
        button(QStringLiteral("缴款"), &TfrmYkgl::pay);
        button(QStringLiteral("坏帐"), &TfrmYkgl::toggleBadDebt);
    }
    button(QStringLiteral("退出"), &QWidget::close);
    // The buttons sit on grid row 2, below the two rows of fields, spanning all eight columns.
    g->addLayout(buttons, 2, 0, 1, 8);

    m_rows = RowSet(kColumns);
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns(kColumns, kTitles);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c : {4, 5, 6})
        m_grid->setColumn(c, GridColumn{QStringLiteral("0.00"), true});
    m_grid->setColumn(0, GridColumn{QString(), false, true});
    m_grid->setFooterVisible(false); // the sums only over a result
    // Column visibility and the grid menu are both keyed on "Ykgl".
    LoadColumnVisibility(QStringLiteral("Ykgl"), m_grid);
    AddGridMenu(m_grid, QStringLiteral("Ykgl"));
    // Every change of current sale reloads its goods lines.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });
    if (!queryOnly)
        connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { pay(); });

    m_lines = RowSet(kLineColumns);
    m_lineModel = new RowSetModel(&m_lines, this);
    m_lineModel->setDisplayColumns(kLineColumns, kLineTitles);
    m_lineGrid = new DataGrid(this);
    m_lineGrid->setObjectName(QStringLiteral("grid2"));
    m_lineGrid->setModel(m_lineModel);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineGrid->setColumn(3, GridColumn{QString(), false, true});
    m_lineGrid->setColumn(4, GridColumn{QStringLiteral("0.00"), true});
    m_lineGrid->setColumn(5, GridColumn{QStringLiteral("0.00"), true});
    m_lineGrid->setFooterVisible(true);

    auto* list = new QGroupBox(QStringLiteral("单据列表"), this);
    (new QVBoxLayout(list))->addWidget(m_grid);
    auto* goods = new QGroupBox(QStringLiteral("商品列表"), this);
    (new QVBoxLayout(goods))->addWidget(m_lineGrid);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(list);
    split->addWidget(goods);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(area);
    outer->addWidget(split, 1);
}

// Returns -1 when no row is current. pay() and toggleBadDebt() then do nothing.
int TfrmYkgl::currentRow() const { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; }

void TfrmYkgl::query()
{
    RetailBalanceFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.ckno = m_store->code();
    f.buyerno = m_customer->code();
    f.djno = m_djno->text().trimmed();
    f.buyerUnit = m_unit->text().trimmed();
    f.owing = RetailBalanceFilter::Owing(m_owing->currentIndex());
    // A direct cast like the one above: the combo's item order must follow
    // RetailBalanceFilter::BadDebt.
    f.bad = RetailBalanceFilter::BadDebt(m_bad->currentIndex());
    try {
        m_rows = RetailBalances(f);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // On an error the earlier rows and display are left as they were.
        return;
    }
    // a bad debt shows as such
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.setCalculated(r, QStringLiteral("isbad"), m_rows.integer(r, QStringLiteral("isbad")) == 1 ? QStringLiteral("是") : QStringLiteral("否"));
    m_model->reset();
    // the sums only over a result
    m_grid->setFooterVisible(m_rows.rowCount() > 0);
    if (m_rows.rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    // Called directly rather than left to a row-change signal, so the goods lines follow the new
    // result, also when it is empty.
    showLines();
}

void TfrmYkgl::showLines()
{
    const int row = currentRow();
    // Passes pid 0 when no row is current or the row is out of range.
    m_lines = RetailSaleLines(row < 0 || row >= m_rows.rowCount() ? 0 : m_rows.integer(row, QStringLiteral("pid")));
    m_lineModel->reset();
}

void TfrmYkgl::requeryAt(qint64 pid)
{
    query();
    // If the sale no longer matches the filter, for example after it was paid off while "欠款" is
    // chosen, the first row set by query() stays current.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.integer(r, QStringLiteral("pid")) == pid)
            m_grid->setCurrentIndex(m_model->index(r, 0));
}

void TfrmYkgl::pay()
{
    const int row = currentRow();
    if (m_queryOnly || row < 0)
        return;
    const double owed = m_rows.num(row, QStringLiteral("qkje"));
    // Anything under 0.001 counts as settled, so float residue never opens a payment.
    if (owed < 0.001)
        return;
    // A QPointer is used because the dialog may be destroyed during the modal run. All values are
    // read out before it is deleted.
    QPointer<TfrmYk> dlg = new TfrmYk(this);
    // The dialog is prefilled with the full balance owed. The amount entered is not compared with
    // that balance here.
    dlg->setAmount(owed);
    RunModal(dlg);
    const bool ok = dlg && dlg->result() == QDialog::Accepted;
    const double amount = ok ? dlg->amount() : 0;
    const QString js = ok ? dlg->jstype() : QString();
    const QString acc = ok ? dlg->accno() : QString();
    delete dlg.data();
    if (!ok)
        return;
    const qint64 pid = m_rows.integer(row, QStringLiteral("pid"));
    // A payment that does not go through prints nothing and does not reload the list.
    if (!PayRetailBalance(pid, amount, js, acc))
        return;
    // the receipt of the payment, through its template
    const QString caption = RetailReceiptCaption();
    // The question names the template file, so the user sees which layout will print.
    if (Prompt::current().question(QStringLiteral("模板位置：") + QDir::toNativeSeparators(print::TemplatePath(caption))
                                       + QStringLiteral("，打印吗？"),
                                   QStringLiteral("提示"))) {
        try {
            print::ReportData data;
            const QMap<QString, QString> values = RetailReceiptValues(pid, amount, js);
            for (auto it = values.begin(); it != values.end(); ++it)
                data.setText(it.key(), it.value());
            print::PreviewDocument(caption, data, this);
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
    }
    // The list is reloaded whether or not the receipt was printed.
    requeryAt(pid);
}

void TfrmYkgl::toggleBadDebt()
{
    const int row = currentRow();
    if (m_queryOnly || row < 0)
        return;
    // Reads the "是"/"否" text that query() wrote, not the stored flag.
    const bool bad = m_rows.str(row, QStringLiteral("isbad")) == QStringLiteral("是");
    if (!Prompt::current().question(bad ? QStringLiteral("确认把本单据还原为非坏帐吗？") : QStringLiteral("确认把本单据设为坏帐吗？"),
                                    QStringLiteral("询问")))
        return;
    const qint64 pid = m_rows.integer(row, QStringLiteral("pid"));
    // Sets the opposite of the shown state; its result is not checked before the reload.
    SetBadDebt(pid, !bad);
    requeryAt(pid);
}

void TfrmYkgl::printList()
{
    print::GridPrintSource s = print::PrintSourceOf(m_grid, QStringLiteral("欠款报表"));
    s.margin = 1;
    s.setValue(QStringLiteral("v1"), QStringLiteral("日期：") + DateText(m_from->date()) + QStringLiteral(" 至 ") + DateText(m_to->date()));
    // An empty customer or warehouse name prints as "全部".
    s.setValue(QStringLiteral("v2"), QStringLiteral("客户：") + (m_customer->name().isEmpty() ? QStringLiteral("全部") : m_customer->name())
                                         + QStringLiteral("  仓库：") + (m_store->name().isEmpty() ? QStringLiteral("全部") : m_store->name()));
    print::PreviewGrid(s, this);
}

bool TfrmYkgl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in a filtered field moves to the next field instead of going further.
            FocusNext(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
