#include "masterdata/sites.h"

#include "app/session.h"
#include "data/db.h"

namespace zova {

namespace {
Db& db() { return Db::main(); }
} // namespace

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
    const QString flag = limited.isNull() || !limited.isValid() ? QString()
                                                                : (limited.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    return verb + QStringLiteral("站点[") + siteno + u']' + sitename + QStringLiteral(";是否限价:") + flag
        + QStringLiteral(";限价索引:") + FloorPriceIndexText(lindex);
}

QString SiteUse(const QString& siteno)
{
    return FirstUse(db(), {{"operator", "siteno"}, {"djm", "siteno"}, {"djm11", "siteno"}, {"djmfee", "siteno"}, {"djmfee11", "siteno"}},
                    siteno);
}

QString PersonUse(const QString& psname)
{
    return FirstUse(db(),
                    {{"djm", "psn2"}, {"djm", "psn3"}, {"djm", "psn4"}, {"djm11", "psn2"}, {"djm11", "psn3"}, {"djm11", "psn4"},
                     {"djmfee", "psn2"}, {"djmfee11", "psn2"}},
                    psname);
}

const CodeListDef& PersonListDef()
{
    static const CodeListDef def = [] {
        CodeListDef d = MakeCodeListDef("TfrmPerson", "人员设置", "人员", "person", "psno", "psname", "psno|psname|addr|phone|mm",
                                        "编码|姓名|地址|电话|备注", "人员");
        d.kindColumn = QStringLiteral("bmno");
        d.codeUniqueInKind = false;
        d.inUse = [](const QString&, const QString& name) { return PersonUse(name); };
        d.logLine = [](const QString& verb, const QVariantMap& row) {
            return verb + QStringLiteral("人员[") + row.value("psno").toString() + u']' + row.value("psname").toString()
                + QStringLiteral(";部门:") + row.value("bmno").toString();
        };
        return d;
    }();
    return def;
}

const CodeListDef& SiteListDef()
{
    static const CodeListDef def = [] {
        CodeListDef d = MakeCodeListDef("TfrmSite", "站点设置", "站点列表", "sites", "siteno", "sitename",
                                        "siteno|sitename|limited|lindex|inprice_hide",
                                        "站点编码|站点名称|零售单是否限价|限价索引|隐藏入库单价", "站点");
        d.newRow = {{QStringLiteral("limited"), 0}};
        d.flagColumns = QStringList{"limited", "inprice_hide"};
        d.pickColumns = {PickColumn{QStringLiteral("lindex"), {1, 2, 3}, &FloorPriceIndexText}};
        d.inUse = [](const QString& code, const QString&) { return SiteUse(code); };
        d.ownedBy = {{QStringLiteral("sitefs"), QStringLiteral("siteno"), {}}, {QStringLiteral("sitefs"), QStringLiteral("fsno"), {}}};
        d.logLine = [](const QString& verb, const QVariantMap& row) {
            return SiteLogLine(verb, row.value("siteno").toString(), row.value("sitename").toString(), row.value("limited"),
                               row.value("lindex"));
        };
        return d;
    }();
    return def;
}

void SiteFsModel::load(const QString& siteno)
{
    m_siteno = siteno;
    m_entries.clear();
    for (Query q = db().query(QStringLiteral("select siteno,sitename from sites order by siteno")); !q.eof(); q.next()) {
        if (q.str(0) == siteno)
            continue;
        m_entries << Entry{q.str(0), u'[' + q.str(0) + u']' + q.str(1)};
    }
    for (Query q = db().query(QStringLiteral("select fsno from sitefs where siteno=:s"), {{QStringLiteral("s"), siteno}}); !q.eof(); q.next())
        for (Entry& e : m_entries)
            if (e.siteno == q.str(0))
                e.checked = e.stored = true;
}

void SiteFsModel::save()
{
    Transaction tx(db());
    for (const Entry& e : m_entries) {
        if (e.checked == e.stored)
            continue;
        const Params p{{QStringLiteral("s"), m_siteno}, {QStringLiteral("f"), e.siteno}};
        if (e.checked) {
            db().exec(QStringLiteral("insert into sitefs(siteno,fsno) values(:s,:f)"), p);
            WriteLog(QStringLiteral("站点[") + m_siteno + QStringLiteral("]添加附属站点[") + e.siteno + u']');
        } else {
            db().exec(QStringLiteral("delete from sitefs where siteno=:s and fsno=:f"), p);
            WriteLog(QStringLiteral("站点[") + m_siteno + QStringLiteral("]删除附属站点[") + e.siteno + u']');
        }
    }
    tx.commit();
    for (Entry& e : m_entries)
        e.stored = e.checked;
}

} // namespace zova
