/*
 * Turns a picker's query rows into tree nodes labelled "[code]name". An ungrouped picker gives a
 * flat list of member nodes. A grouped picker gives category nodes with member children, and it
 * relies on rows arriving ordered by category.
 */
#include "data/pickertree.h"

namespace zova {

namespace {
QString nodeText(const QString& code, const QString& name) { return u'[' + code + u']' + name; }
} // namespace

QList<PickerNode> BuildPickerTree(Db& db, const PickerDef& def, const QString& kind)
{
    Params p;
    if (def.needsKind)
        p.insert(QStringLiteral("kind"), kind);
    QList<PickerNode> nodes;
    Query q = db.query(def.sql, p);
    if (!def.grouped) {
        for (; !q.eof(); q.next()) {
            const QString code = q.str("code");
            const QString name = q.str("name");
            nodes << PickerNode{nodeText(code, name), code, name, true, {}};
        }
        return nodes;
    }
    QString lastCategory;
    for (; !q.eof(); q.next()) {
        const QString gcode = q.str("gcode");
        // A new category node opens whenever gcode differs from the previous row's, so rows out of
        // category order would split one category into several nodes.
        if (nodes.isEmpty() || gcode != lastCategory) {
            nodes << PickerNode{nodeText(gcode, q.str("gname")), QString(), QString(), false, {}};
            lastCategory = gcode;
        }
        // A category with no members comes from the left join as one row with a NULL code, and it
        // stays a childless node.
        if (!q.value("code").isNull()) {
            const QString code = q.str("code");
            const QString name = q.str("name");
            nodes.last().children << PickerNode{nodeText(code, name), code, name, true, {}};
        }
    }
    return nodes;
}

} // namespace zova
