#pragma once

#include <QList>
#include <QString>

namespace zova {

/// One node of the goods tree: a category or an item, with the indexes of its children.
struct GoodsNode {
    QString code;
    QString name;
    QString caption;   ///< "[code]name" and "(model)" when there is one
    int parent = -1;   ///< index of the parent node, -1 at the top
    QList<int> children;
};

/// The goods tree built from the code hierarchy, kept flat: nodes in code order.
class GoodsTree {
public:
    /// Builds from the goods table.
    void build();
    /// Builds from rows of (code, name, model) in code order.
    void build(const QList<QStringList>& rows);

    /// Writes the tree to a cache file (atomically); false with *error on failure.
    bool save(const QString& path, QString* error) const;
    /// Reads a cache file; false (and an empty tree) when it is missing or not a tree file.
    bool load(const QString& path);

    const QList<GoodsNode>& nodes() const { return m_nodes; }
    /// What the catalogue was when the tree was built (CatalogueStamp()); kept in the cache file.
    const QString& stamp() const { return m_stamp; }
    /// One cheap reading of the catalogue that changes when goods are added, removed, renamed or
    /// given another model: their count, the largest code and the lengths of names and models.
    static QString CatalogueStamp();
    QList<int> topLevel() const;

    /// The parent code of a code under the level lengths, or empty when it has none.
    static QString ParentCode(const QString& code);

private:
    QList<GoodsNode> m_nodes;
    QString m_stamp;
};

} // namespace zova
