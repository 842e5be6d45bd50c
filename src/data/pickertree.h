#pragma once

#include "data/db.h"

#include <QList>
#include <QString>

namespace zova {

/// What a tree picker lists. A flat picker's statement gives the columns code and name; a grouped
/// picker's statement is a left join from the categories that gives gcode, gname, code and name,
/// ordered by category code and member code.
struct PickerDef {
    QString className;
    QString caption;
    QString groupCaption;
    QString sql;
    bool grouped = false;
    bool multiSelectAllowed = false;
    bool needsKind = false; ///< the statement takes :kind, set by the caller before showing
};

/// A node of a picker's tree: "[" + code + "]" + name. A category node stores no code and name.
struct PickerNode {
    QString text;
    QString code;
    QString name;
    bool member = true;
    QList<PickerNode> children;
};

/// Reads the picker's rows and builds its tree. A category without members is a childless node.
QList<PickerNode> BuildPickerTree(Db& db, const PickerDef& def, const QString& kind = {});

} // namespace zova
