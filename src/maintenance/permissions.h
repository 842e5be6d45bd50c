#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zova {

/// The grants of one ordinary operator: every shown navigator entry and every sub-right, each
/// checked or not, written back as differences only.
class PermissionModel {
public:
    struct Item {
        int roleid = 0;
        int roleid2 = 0;   ///< 0 for a navigator entry
        QString text;      ///< "tab->entry" or "tab->entry->sub-right"
        bool checked = false;
        bool stored = false; ///< as last read from the database
    };

    /// Operators that can be given grants: the ordinary operators (of the own site unless chief).
    QStringList OperatorNames() const;

    /// Builds both lists and loads the grants of name.
    void open(const QString& name);
    /// Reloads the grants of name; unsaved check marks are dropped.
    void load(const QString& name);

    QList<Item>& entries() { return m_entries; }
    QList<Item>& subRights() { return m_subRights; }
    const QString& operatorName() const { return m_name; }

    void setAll(bool checked);

    /// Writes what changed in one transaction and the log line. A database error is thrown on as
    /// DbError; nothing is then written and the check marks stay unsaved.
    void save();

private:
    QString m_name;
    QList<Item> m_entries;
    QList<Item> m_subRights;
};

} // namespace zova
