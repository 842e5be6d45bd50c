/*
 * Describes the person and site code lists for the generic code-list editing (tables, columns, log
 * lines, in-use checks) and keeps the subordinate-site links of one site. SiteFsModel works in two
 * calls: load reads every other site and marks the stored links, the caller toggles Entry::checked
 * through entries(), and save writes only the differences, in one transaction.
 */
#include "masterdata/sites.h"

#include "base/session.h"
#include "data/db.h"

using namespace Qt::StringLiterals;

namespace zova {

// Null and invalid values give empty text, and so do values that do not convert to an int and
// numbers outside 1 to 3: 2 gives "最低限价2", while 0 or "x" give empty text.
QString FloorPriceIndexText(const QVariant& lindex)
{
    if (lindex.isNull() || !lindex.isValid())
        return {};
    bool ok = false;
    const int i = lindex.toInt(&ok);
    return ok && i >= 1 && i <= 3 ? QStringLiteral("最低限价%1").arg(i) : QString();
}

QString SiteLogLine(const QString& verb, const QString& siteno, const QString& sitename, const QVariant& limited,
                    const QVariant& lindex)
{
    // A null or invalid flag prints as nothing; any other value goes through toInt, so 1 prints
    // "True", and 0 or a text that does not convert prints "False".
    const QString flag = limited.isNull() || !limited.isValid() ? QString()
                                                                : (limited.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    return verb + QStringLiteral("站点[") + siteno + u']' + sitename + QStringLiteral(";是否限价:") + flag
        + QStringLiteral(";限价索引:") + FloorPriceIndexText(lindex);
}

QString SiteUse(const QString& siteno)
{
    // Checked across the operator table and the four document tables, each by its siteno column.
    return FirstUse(Db::main(), {{"operator", "siteno"}, {"djm", "siteno"}, {"djm11", "siteno"}, {"djmfee", "siteno"}, {"djmfee11", "siteno"}},
                    siteno);
}

QString PersonUse(const QString& psname)
{
    // Documents name persons by psname in psn2 to psn4, so the lookup is by name, not by code; the
    // fee tables carry only psn2.
    return FirstUse(Db::main(),
                    {{"djm", "psn2"}, {"djm", "psn3"}, {"djm", "psn4"}, {"djm11", "psn2"}, {"djm11", "psn3"}, {"djm11", "psn4"},
                     {"djmfee", "psn2"}, {"djmfee11", "psn2"}},
                    psname);
}

const CodeListDef& PersonListDef()
{
    // Built once on the first call and returned by reference; the list is divided by the bmno
    // department column, and the in-use check gets the name, not the code.
    static const CodeListDef def{
        .className = u"TfrmPerson"_s, .caption = u"人员设置"_s, .groupCaption = u"人员"_s,
        .table = u"person"_s, .codeColumn = u"psno"_s, .nameColumn = u"psname"_s,
        .columns = NameList(u"psno|psname|addr|phone|mm"), .titles = NameList(u"编码|姓名|地址|电话|备注"), .logWord = u"人员"_s,
        .kindColumn = u"bmno"_s,
        .codeUniqueInKind = false,
        .inUse = [](const QString&, const QString& name) { return PersonUse(name); },
        .logLine = [](const QString& verb, const QVariantMap& row) {
            return verb + u"人员["_s + row.value(u"psno"_s).toString() + u']' + row.value(u"psname"_s).toString() + u";部门:"_s
                + row.value(u"bmno"_s).toString();
        },
    };
    return def;
}

const CodeListDef& SiteListDef()
{
    // The lindex pick column offers 1, 2 and 3 and shows them through FloorPriceIndexText, the
    // same text the log line uses; ownedBy names sitefs twice, once for links where the site is
    // the owner and once for links where it is the subordinate.
    static const CodeListDef def{
        .className = u"TfrmSite"_s, .caption = u"站点设置"_s, .groupCaption = u"站点列表"_s,
        .table = u"sites"_s, .codeColumn = u"siteno"_s, .nameColumn = u"sitename"_s,
        .columns = NameList(u"siteno|sitename|limited|lindex|inprice_hide"),
        .titles = NameList(u"站点编码|站点名称|零售单是否限价|限价索引|隐藏入库单价"), .logWord = u"站点"_s,
        .newRow = {{u"limited"_s, 0}},
        .flagColumns = {u"limited"_s, u"inprice_hide"_s},
        .pickColumns = {PickColumn{.column = u"lindex"_s, .values = {1, 2, 3}, .display = &FloorPriceIndexText}},
        .ownedBy = {{u"sitefs"_s, u"siteno"_s, {}}, {u"sitefs"_s, u"fsno"_s, {}}},
        .inUse = [](const QString& code, const QString&) { return SiteUse(code); },
        .logLine = [](const QString& verb, const QVariantMap& row) {
            return SiteLogLine(verb, row.value(u"siteno"_s).toString(), row.value(u"sitename"_s).toString(), row.value(u"limited"_s),
                               row.value(u"lindex"_s));
        },
    };
    return def;
}

void SiteFsModel::load(const QString& siteno)
{
    m_siteno = siteno;
    m_entries.clear();
    // The site itself is left out, so a site cannot be made its own subordinate.
    for (Query q = Db::main().query(QStringLiteral("select siteno,sitename from sites order by siteno")); !q.eof(); q.next()) {
        if (q.str(0) == siteno)
            continue;
        m_entries << Entry{q.str(0), u'[' + q.str(0) + u']' + q.str(1)};
    }
    // Both flags are set, so a stored link counts as unchanged until it is toggled; a fsno with no
    // matching site row gets no entry.
    for (Query q = Db::main().query(QStringLiteral("select fsno from sitefs where siteno=:s"), {{QStringLiteral("s"), siteno}}); !q.eof(); q.next())
        for (Entry& e : m_entries)
            if (e.siteno == q.str(0))
                e.checked = e.stored = true;
}

void SiteFsModel::save()
{
    Transaction tx(Db::main());
    for (const Entry& e : m_entries) {
        // Unchanged entries write nothing and leave no log line.
        if (e.checked == e.stored)
            continue;
        const Params p{{QStringLiteral("s"), m_siteno}, {QStringLiteral("f"), e.siteno}};
        if (e.checked) {
            Db::main().exec(QStringLiteral("insert into sitefs(siteno,fsno) values(:s,:f)"), p);
            WriteLog(QStringLiteral("站点[") + m_siteno + QStringLiteral("]添加附属站点[") + e.siteno + u']');
        } else {
            Db::main().exec(QStringLiteral("delete from sitefs where siteno=:s and fsno=:f"), p);
            WriteLog(QStringLiteral("站点[") + m_siteno + QStringLiteral("]删除附属站点[") + e.siteno + u']');
        }
    }
    tx.commit();
    // Reached only after the commit, so when a statement throws the entries keep showing their
    // changes and a retry writes them again.
    for (Entry& e : m_entries)
        e.stored = e.checked;
}

} // namespace zova
