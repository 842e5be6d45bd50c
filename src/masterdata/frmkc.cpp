/*
 * Shows one goods item's stock in each warehouse. Choosing an item in the goods box sets the model
 * caption and rebuilds the row set from the stock query; clearing the box empties the caption and
 * the rows. The grid reads m_rows through a model, so every change to the rows is followed by a
 * model reset to redraw it. A database error while reading stock is shown as a prompt, and the
 * grid is still reset.
 */
#include "masterdata/frmkc.h"

#include "base/prompt.h"
#include "data/rowset.h"
#include "masterdata/goods.h"
#include "masterdata/goodsbox.h"
#include "ui/datagrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zova {

namespace {
// Caption prefix: showGoods appends the item's model to it, and clearGoods restores it on its own.
const QString kModelCaption = QStringLiteral("商品规格：");
} // namespace

TfrmKc::TfrmKc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmKc"));
    setWindowTitle(QStringLiteral("库存显示"));
    m_box = new GoodsBox(this);
    m_box->setClearsWhole(true);
    lblModal = new QLabel(kModelCaption, this);
    lblModal->setObjectName(QStringLiteral("lblModal"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择商品："), this));
    top->addWidget(m_box, 1);
    top->addSpacing(12);
    top->addWidget(lblModal, 1);

    auto* box = new QGroupBox(QStringLiteral("库存列表"), this);
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The model holds m_rows by pointer, so m_rows must outlive it; it shows only the three
    // columns named here.
    m_model = new RowSetModel(&m_rows, this);
    m_model->setDisplayColumns({"ckno", "ckname", "qmsl"},
                               {QStringLiteral("仓库编码"), QStringLiteral("仓库名称"), QStringLiteral("当前库存")});
    m_grid->setModel(m_model);
    // Code and name get fixed widths; the stock column takes the rest through stretchLastSection.
    m_grid->setColumn(0, GridColumn{{}, false, false, false, 110});
    m_grid->setColumn(1, GridColumn{{}, false, false, false, 200});
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    resize(560, 360);

    connect(m_box, &GoodsBox::chosen, this, &TfrmKc::showGoods);
    connect(m_box, &GoodsBox::cleared, this, &TfrmKc::clearGoods);
    m_box->setFocus();
}

void TfrmKc::showGoods(const GoodsChoice& c)
{
    lblModal->setText(kModelCaption + c.spmodal);
    // Cleared before the query, so the previous item's rows are not kept under the new caption.
    m_rows.clear();
    try {
        for (const Goods::StockRow& s : Goods::StockByWarehouse(c.spno)) {
            const int r = m_rows.append();
            m_rows.setValue(r, QStringLiteral("ckno"), s.ckno);
            m_rows.setValue(r, QStringLiteral("ckname"), s.ckname);
            m_rows.setValue(r, QStringLiteral("qmsl"), s.qmsl);
        }
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    // The reset runs after success and failure alike, since the rows were cleared either way.
    m_model->reset();
}

void TfrmKc::clearGoods()
{
    m_box->edit()->clear();
    lblModal->setText(kModelCaption);
    m_rows.clear();
    m_model->reset();
}

} // namespace zova
