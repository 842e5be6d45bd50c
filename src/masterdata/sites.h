#pragma once

#include "masterdata/codelist.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zova {

/// "最低限价1" … "最低限价3" for a floor-price index, empty for anything else.
QString FloorPriceIndexText(const QVariant& lindex);

/// The log line of a saved site: verb is "新增" or "修改".
QString SiteLogLine(const QString& verb, const QString& siteno, const QString& sitename, const QVariant& limited,
                    const QVariant& lindex);

/// Where a site is still used (operators, documents); empty when it is free.
QString SiteUse(const QString& siteno);

/// Where a person is still named on documents; empty when nowhere.
QString PersonUse(const QString& psname);

/// The persons (TfrmPerson): a code list of one department at a time, codes unique over all
/// departments, refused for deletion while documents name the person.
const CodeListDef& PersonListDef();
/// The sites (TfrmSite): floor-price flag and index, hidden purchase prices; a deleted site takes
/// its subordinate links along, so that a later site of that code starts without them.
const CodeListDef& SiteListDef();

/// The subordinate sites of one site, as the "设置附属站点" dialog edits them.
class SiteFsModel {
public:
    struct Entry {
        QString siteno;
        QString text;    ///< "[siteno]sitename"
        bool checked = false;
        bool stored = false;
    };

    /// Every other site, checked when it is subordinate to siteno.
    void load(const QString& siteno);
    QList<Entry>& entries() { return m_entries; }
    const QString& siteno() const { return m_siteno; }

    /// Adds and removes the links that changed, each with its log line, in one transaction.
    void save();

private:
    QString m_siteno;
    QList<Entry> m_entries;
};

} // namespace zova
