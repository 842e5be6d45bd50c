#pragma once

#include "masterdata/goodstree.h"
#include "ui/pickerdialog.h"

class QTreeWidget;

namespace zova {

/// "请选择商品": the goods tree of the code hierarchy. The tree comes from the cache file
/// "goods.tree" beside the executable while there is one, otherwise (and on "刷新") from the
/// books, and is then saved there. "选中" on a category opens it and steps to its first child;
/// on an item it closes with OK, and code(), name(), model() and unit() hold the item.
class TfrmSelGood : public PickerDialog {
    Q_OBJECT
public:
    explicit TfrmSelGood(QWidget* parent = nullptr);

    QString model() const { return m_model; }
    QString unit() const { return m_unit; }
    QTreeWidget* tree() const { return m_tree; }

    /// "刷新": builds the tree from the books and saves it to the cache file.
    void refresh();
    void choose() override;

    /// Where the tree is kept between uses.
    static QString CachePath();

private:
    void build(bool sayFailures);
    void fill(const GoodsTree& t);
    QTreeWidget* m_tree;
    QString m_model;
    QString m_unit;
};

} // namespace zova
