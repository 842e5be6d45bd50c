/*
 * Picks one goods item from the goods hierarchy in a tree dialog. The tree comes from a GoodsTree
 * that is loaded from the cache file when its stamp still equals the catalogue's. Otherwise it is
 * built from the database and saved back to that file. fill turns the tree's flat node list into
 * tree items. choose reads the chosen item's code and name from its item data and looks up its
 * model and unit before accepting.
 */
#include "masterdata/frmselgood.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "data/db.h"
#include "masterdata/goods.h"
#include "ui/treepicker.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zova {

namespace {
// Item data roles that hold the goods code and name beside the caption.
enum Role { CodeRole = Qt::UserRole, NameRole };
} // namespace

QString TfrmSelGood::CachePath() { return DataPath(QStringLiteral("goods.tree")); }

TfrmSelGood::TfrmSelGood(QWidget* parent) : PickerDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSelGood"));
    setWindowTitle(QStringLiteral("请选择商品"));
    auto* box = new QGroupBox(QStringLiteral("商品列表"), this);
    m_tree = new QTreeWidget(box);
    m_tree->setObjectName(QStringLiteral("tv"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_tree);
    auto* refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    refreshButton->setObjectName(QStringLiteral("btnRefresh"));
    refreshButton->setAutoDefault(false);
    layOut(box, {refreshButton});
    setFixedSize(380, 480);
    connect(refreshButton, &QPushButton::clicked, this, &TfrmSelGood::refresh);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });

    // the cache serves while the catalogue is as it was: goods added since show at once
    GoodsTree t;
    bool current = false;
    try {
        // The cache is used only if the file exists, loads, and carries the current
        // CatalogueStamp. A database error during this check leaves current false, so the tree is
        // built afresh.
        current = QFileInfo::exists(CachePath()) && t.load(CachePath()) && t.stamp() == GoodsTree::CatalogueStamp();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    if (current)
        fill(t);
    else
        build(false);
}

void TfrmSelGood::refresh() { build(true); }

void TfrmSelGood::build(bool sayFailures)
{
    GoodsTree t;
    try {
        t.build();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // If the build fails the error is shown, the tree is left as it was, and no cache is
        // written.
        return;
    }
    fill(t);
    QString error;
    // a program folder without write access keeps no cache: only "刷新" says so
    if (!t.save(CachePath(), &error) && sayFailures)
        Prompt::current().error(QStringLiteral("保存商品树失败(") + error + u')');
}

void TfrmSelGood::fill(const GoodsTree& t)
{
    m_tree->clear();
    const QList<GoodsNode>& nodes = t.nodes();
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    QList<QTreeWidgetItem*> items;
    // items[i] belongs to nodes[i], so the child indexes stored in each node pick items straight
    // from this list.
    items.reserve(nodes.size());
    for (const GoodsNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.caption});
        item->setData(0, CodeRole, n.code);
        item->setData(0, NameRole, n.name);
        // A node with children gets a folder icon, and any other node gets a file icon.
        item->setIcon(0, n.children.isEmpty() ? leaf : folder);
        items << item;
    }
    // children are handed over in one go, then the top level: quicker than one by one
    QList<QTreeWidgetItem*> top;
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].children.isEmpty()) {
            QList<QTreeWidgetItem*> children;
            children.reserve(nodes[i].children.size());
            for (int c : nodes[i].children)
                children << items[c];
            items[i]->addChildren(children);
        }
        // A node with a negative parent goes to the top level. Every other node was already
        // attached under its parent.
        if (nodes[i].parent < 0)
            top << items[i];
    }
    m_tree->addTopLevelItems(top);
}

void TfrmSelGood::choose()
{
    QTreeWidgetItem* item = TakeTreeNode(m_tree);
    // When TakeTreeNode gives no item, the dialog stays open.
    if (!item)
        return;
    m_code = item->data(0, CodeRole).toString();
    m_name = item->data(0, NameRole).toString();
    // Model and unit are cleared first. A failed lookup, or a goods row that is no longer present
    // (ModelAndUnitOf then gives empty values), leaves them empty.
    m_model.clear();
    m_unit.clear();
    try {
        // a row deleted since the tree was built still gives its code and name
        const Goods::ModelAndUnit g = Goods::ModelAndUnitOf(m_code);
        m_model = g.spmodal;
        m_unit = g.spdw;
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    accept();
}

} // namespace zova
