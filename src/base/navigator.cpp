/*
 * Reads the navigator's tabs and entries: a fixed table of tab captions with their group numbers,
 * and queries on roles that list a group's entries or find the entry that opens a window.
 * DocTypeEntry maps a document type to its window class and title, then hands these to
 * NavigatorEntryOf.
 */
#include "base/navigator.h"

#include "base/rights.h"
#include "base/session.h"
#include "data/db.h"
#include "data/doctypes.h"

namespace zova {

const QList<NavTab>& NavigatorTabs()
{
    // Built once, on the first call; the help page (group 0) comes last.
    static const QList<NavTab> tabs = {
        {QStringLiteral("基础信息"), 10}, {QStringLiteral("采购管理"), 11}, {QStringLiteral("销售管理"), 12},
        {QStringLiteral("零售管理"), 13}, {QStringLiteral("库存管理"), 14}, {QStringLiteral("现金银行"), 15},
        {QStringLiteral("成本核算"), 16}, {QStringLiteral("售后服务"), 17}, {QStringLiteral("系统维护"), 18},
        {QStringLiteral("系统帮助"), 0},
    };
    return tabs;
}

QString NavigatorTabName(int group)
{
    // Because of the range check, group 0 gives an empty caption even though it is in the table.
    if (group < 10 || group > 18)
        return {};
    for (const NavTab& t : NavigatorTabs())
        if (t.group == group)
            return t.caption;
    return {};
}

QList<NavEntry> NavigatorEntries(int group)
{
    const bool limited = LimitedToGrants();
    QString sql = QStringLiteral("select roleid,rolename,imgindex,frmname,showtype,shareinfo from roles"
                                 " where flag=0 and pid=:g");
    Params p{{QStringLiteral("g"), group}};
    if (limited) {
        // a granted entry is listed once, however often rolelist names it
        sql += QStringLiteral(" and exists(select 1 from rolelist where rolelist.roleid=roles.roleid and rolelist.opername=:n)");
        p.insert(QStringLiteral("n"), LoginState.OperName);
    }
    sql += QStringLiteral(" order by roleid");
    QList<NavEntry> out;
    for (Query q = Db::main().query(sql, p); !q.eof(); q.next())
        out << NavEntry{q.str("rolename"), int(q.integer("imgindex")), q.str("roleid"), q.str("frmname"),
                        q.str("showtype"), q.str("shareinfo")};
    return out;
}

int NavigatorEntryOf(const QString& frmname, const QString& info)
{
    // first stays 0 when no row qualifies, and 0 means no entry.
    int first = 0;
    for (Query q = Db::main().query(QStringLiteral("select roleid,shareinfo from roles where frmname=:f order by roleid"),
                                    {{QStringLiteral("f"), frmname}});
         !q.eof(); q.next()) {
        // A row whose shareinfo equals info wins at once.
        if (!info.isEmpty() && q.str(1) == info)
            return int(q.integer(0));
        // Otherwise the fallback is the lowest roleid. With an empty info, any row qualifies; with
        // info given, only a row with empty shareinfo does. Example: rows 1101 "入库单" and 1102
        // "非购单" with info "其他" give 0.
        if (!first && (info.isEmpty() || q.str(1).isEmpty()))
            first = int(q.integer(0));
    }
    return first;
}

int DocTypeEntry(const QString& djtype)
{
    const DocTypeInfo* t = FindDocType(djtype);
    // An unknown type, or one with an empty window class, gives 0.
    if (!t || !*t->windowClass)
        return 0;
    // The document type's title is the shareinfo matched.
    return NavigatorEntryOf(QString::fromLatin1(t->windowClass), QString::fromUtf16(t->title));
}

} // namespace zova
