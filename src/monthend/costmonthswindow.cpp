/*
 * Base dialog of the calculated-months windows: a five-column read-only grid filled by reload from
 * CostMonths, and a button column to which subclasses add their actions through addButton before
 * calling reload.
 */
#include "monthend/costmonthswindow.h"

#include "base/prompt.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zova {

CostMonthsWindow::CostMonthsWindow(QWidget* parent, const QString& stateColumn) : QDialog(parent), m_stateColumn(stateColumn)
{
    auto* box = new QGroupBox(QStringLiteral("记录列表"), this);
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("起始日期"),
                                        QStringLiteral("终止日期"), QStringLiteral("状态")});
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    SetUpRecordList(m_grid);
    // year and month are short: the state stays in sight without scrolling
    m_grid->setColumnWidth(0, 56);
    m_grid->setColumnWidth(1, 40);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    // Holds the close button, then a stretch; addButton inserts at count() - 2, just above the
    // close button: the first added button goes to index 0 and the next to index 1, so buttons
    // appear in the order they were added.
    m_buttons = new QVBoxLayout;
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Keeps the button from becoming the dialog's default button, which Enter would press.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_buttons->addWidget(close);
    m_buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(m_buttons);
    resize(560, 360);
}

QPushButton* CostMonthsWindow::addButton(const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    m_buttons->insertWidget(m_buttons->count() - 2, b);
    return b;
}

void CostMonthsWindow::reload()
{
    QList<CostMonthRow> rows;
    try {
        rows = CostMonths();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    m_model->setRowCount(0);
    for (const CostMonthRow& r : rows) {
        QList<QStandardItem*> items{new QStandardItem(QString::number(r.xyear)), new QStandardItem(QString::number(r.xmonth)),
                                    new QStandardItem(r.sdate), new QStandardItem(r.edate),
                                    new QStandardItem(m_stateColumn == QLatin1String("endflag") ? r.endflag : r.cbflag)};
        m_model->appendRow(items);
    }
    // The last row is selected only when there is one.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(m_model->rowCount() - 1);
}

} // namespace zova
