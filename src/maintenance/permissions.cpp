/*
 * Keeps the grants of one ordinary operator as two lists of check marks: navigator entries from
 * roles and sub-rights from roles2. open builds the lists and calls load. load marks what rolelist
 * and rolelist2 hold for the name. save writes only the items whose check differs from what was
 * read, then takes the new state as stored.
 */
#include "maintenance/permissions.h"

#include "base/navigator.h"
#include "base/session.h"
#include "data/db.h"

namespace zova {

QStringList PermissionModel::OperatorNames() const
{
    QStringList out;
    QString sql = QStringLiteral("select opername from operator where operlevel='操作员'");
    Params p;
    // Chief sees every ordinary operator; anyone else sees only those of his own site.
    if (LoginState.OperName != QLatin1String("chief")) {
        sql += QStringLiteral(" and siteno=:s");
        p.insert(QStringLiteral("s"), LoginState.SiteNo);
    }
    for (Query q = Db::main().query(sql + QStringLiteral(" order by operno"), p); !q.eof(); q.next())
        out << q.str(0);
    return out;
}

void PermissionModel::open(const QString& name)
{
    m_entries.clear();
    m_subRights.clear();
    for (Query q = Db::main().query(QStringLiteral("select roleid,pid,rolename from roles where flag=0 order by roleid")); !q.eof(); q.next()) {
        Item it;
        it.roleid = int(q.integer(0));
        // Text such as "tab->entry": the navigator's tab name for pid, then the trimmed role name.
        it.text = NavigatorTabName(int(q.integer(1))) + QStringLiteral("->") + q.str(2).trimmed();
        m_entries << it;
    }
    // Only sub-rights whose entry exists in roles are listed, sorted by entry and then by
    // sub-right code.
    for (Query q = Db::main().query(QStringLiteral("select a.roleid,a.roleid2,a.rolename2,b.pid,b.rolename from roles2 a,roles b "
                                             "where a.roleid=b.roleid order by a.roleid,a.roleid2"));
         !q.eof(); q.next()) {
        Item it;
        it.roleid = int(q.integer(0));
        it.roleid2 = int(q.integer(1));
        it.text = NavigatorTabName(int(q.integer(3))) + QStringLiteral("->") + q.str(4).trimmed() + QStringLiteral("->") + q.str(2).trimmed();
        m_subRights << it;
    }
    load(name);
}

void PermissionModel::load(const QString& name)
{
    m_name = name;
    // Both flags are cleared first, so the marks of the previous operator never carry over.
    for (Item& it : m_entries)
        it.checked = it.stored = false;
    for (Item& it : m_subRights)
        it.checked = it.stored = false;
    // With no name, every mark stays off and save does nothing.
    if (name.isEmpty())
        return;
    // Grant rows that match no listed item are ignored.
    for (Query q = Db::main().query(QStringLiteral("select roleid from rolelist where opername=:n order by roleid"), {{QStringLiteral("n"), name}});
         !q.eof(); q.next())
        for (Item& it : m_entries)
            if (it.roleid == q.integer(0))
                it.checked = it.stored = true;
    for (Query q = Db::main().query(QStringLiteral("select roleid,roleid2 from rolelist2 where opername=:n order by roleid,roleid2"),
                              {{QStringLiteral("n"), name}});
         !q.eof(); q.next())
        for (Item& it : m_subRights)
            if (it.roleid == q.integer(0) && it.roleid2 == q.integer(1))
                it.checked = it.stored = true;
}

// Touches only the checks; stored stays as it was, so save writes the resulting differences.
void PermissionModel::setAll(bool checked)
{
    for (Item& it : m_entries)
        it.checked = checked;
    for (Item& it : m_subRights)
        it.checked = checked;
}

void PermissionModel::save()
{
    if (m_name.isEmpty())
        return;
    const Params who{{QStringLiteral("n"), m_name}};
    {
        Transaction tx(Db::main());
        for (const Item& it : m_entries) {
            // An unchanged item costs no statement; a newly checked item is inserted and a newly
            // unchecked one deleted.
            if (it.checked == it.stored)
                continue;
            Params p = who;
            p.insert(QStringLiteral("r"), it.roleid);
            Db::main().exec(it.checked ? QStringLiteral("insert into rolelist(opername,roleid) values(:n,:r)")
                                 : QStringLiteral("delete from rolelist where opername=:n and roleid=:r"),
                      p);
        }
        for (const Item& it : m_subRights) {
            if (it.checked == it.stored)
                continue;
            Params p = who;
            p.insert(QStringLiteral("r"), it.roleid);
            p.insert(QStringLiteral("r2"), it.roleid2);
            Db::main().exec(it.checked ? QStringLiteral("insert into rolelist2(opername,roleid,roleid2) values(:n,:r,:r2)")
                                 : QStringLiteral("delete from rolelist2 where opername=:n and roleid=:r and roleid2=:r2"),
                      p);
        }
        WriteLog(QStringLiteral("为操作员:") + m_name + QStringLiteral("设置了权限"));
        tx.commit();
    }
    // Reached only after the commit; if a statement throws, stored keeps the old state and the
    // marks stay unsaved.
    for (Item& it : m_entries)
        it.stored = it.checked;
    for (Item& it : m_subRights)
        it.stored = it.checked;
}

} // namespace zova
