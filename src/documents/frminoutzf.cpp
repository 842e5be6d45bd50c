/*
 * A window that lists the voided cash documents of one of three kinds between two dates, and
 * prints that list. query() maps the kind combo's index to a document-kind code and loads the
 * matching rows into m_rows. The RowSetModel reads m_rows by pointer. query() then relabels and
 * hides columns depending on whether the kind is the transfer kind. printList turns the grid as
 * shown into a print source, with the date range as a line above it. The constructor runs query
 * once, so the window opens on today's list of the first kind.
 */
#include "documents/frminoutzf.h"

#include "base/prompt.h"
#include "documents/cashdocuments.h"
#include "print/gridsource.h"
#include "print/printpreview.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

namespace {
// The order is relied on by position below: column 2 is feename, 4 is skje and 8 is accname2.
const QStringList kColumns{"djdate", "djno", "feename", "mm", "skje", "psn1", "psn2", "accname", "accname2"};
// These entries are index-aligned with the three combo items. The third is the one query() treats
// as a transfer.
const char* const kKinds[] = {"701", "702", "703"};
} // namespace

TfrmInOutZf::TfrmInOutZf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmInOutZf"));
    setWindowTitle(QStringLiteral("作废单据查询"));
    auto* area = new QGroupBox(QStringLiteral("操作区"), this);
    auto* row = new QHBoxLayout(area);
    m_from = DateBox(QDate::currentDate(), area);
    m_to = DateBox(QDate::currentDate(), area);
    m_type = new QComboBox(area);
    m_type->setObjectName(QStringLiteral("cboType"));
    m_type->addItems({QStringLiteral("其它收入单"), QStringLiteral("费用支出单"), QStringLiteral("资金转帐单")});
    row->addWidget(new QLabel(QStringLiteral("起始日期"), area));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("终止日期"), area));
    row->addWidget(m_to);
    row->addWidget(new QLabel(QStringLiteral("单据类型"), area));
    row->addWidget(m_type);
    row->addStretch(1);
    for (const auto& [text, slot] : QList<QPair<QString, void (TfrmInOutZf::*)()>>{
             {QStringLiteral("查询"), &TfrmInOutZf::query}, {QStringLiteral("打印"), &TfrmInOutZf::printList}}) {
        auto* b = PlainButton(area, QString(), text);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    }
    auto* quit = PlainButton(area, QString(), QStringLiteral("退出"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(quit);

    m_rows = RowSet(kColumns);
    // The model reads m_rows through this pointer, so query() replaces the rows in place rather
    // than building a new model.
    m_model = new RowSetModel(&m_rows, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 4 (skje) shows amounts with two decimals.
    m_grid->setColumn(4, GridColumn{QStringLiteral("0.00")});
    auto* results = new QGroupBox(QStringLiteral("查询结果"), this);
    (new QVBoxLayout(results))->addWidget(m_grid);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(area);
    outer->addWidget(results, 1);
    query();
}

void TfrmInOutZf::query()
{
    // When the combo has no current item, currentIndex() is -1; std::max makes it 0, the first
    // kind.
    const QString kind = QString::fromLatin1(kKinds[std::max(0, m_type->currentIndex())]);
    try {
        m_rows = VoidedCashDocuments(kind, m_from->date(), m_to->date());
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // On a database error the list becomes empty but keeps the same columns, so the display
        // columns below still resolve.
        m_rows = RowSet(kColumns);
    }
    const bool transfer = kind == QLatin1String("703");
    // Column 7 is titled as the outgoing account for transfers and as the plain account otherwise.
    m_model->setDisplayColumns(kColumns, {QStringLiteral("单据日期"), QStringLiteral("单据编号"), QStringLiteral("项目名称"),
                                          QStringLiteral("摘  要"), QStringLiteral("金  额"), QStringLiteral("制单人"),
                                          QStringLiteral("经办人"), transfer ? QStringLiteral("转出账户") : QStringLiteral("帐户名称"),
                                          QStringLiteral("转入帐户")});
    // Transfers hide the item name and show the incoming account (column 8). Every other kind does
    // the reverse.
    m_grid->setColumnHidden(2, transfer);
    m_grid->setColumnHidden(8, !transfer);
}

void TfrmInOutZf::printList()
{
    print::GridPrintSource s = print::PrintSourceOf(m_grid, QStringLiteral("作废单据列表"));
    s.margin = 1;
    // The %[v1] placeholder is filled by the value set next: 日期：<from> 至 <to>.
    s.textBefore = {QStringLiteral("  %[v1]")};
    s.setValue(QStringLiteral("v1"), QStringLiteral("日期：") + DateText(m_from->date()) + QStringLiteral(" 至 ") + DateText(m_to->date()));
    print::PreviewGrid(s, this);
}

} // namespace zova
