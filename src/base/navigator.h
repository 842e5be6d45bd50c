#pragma once

// Names of windows, tables and columns (TfrmDjXs, djm, hjje …) are abbreviations: GLOSSARY.md says what each means.

#include <QList>
#include <QString>

namespace zova {

/// One entry of the navigator, as its roles row gives it.
struct NavEntry {
    QString rolename;
    int imgindex = 0;
    QString roleid;
    QString frmname;
    QString showtype;
    QString shareinfo;
};

/// The navigator's tabs in order, with the group number of their entries (0: the help page).
struct NavTab {
    QString caption;
    int group;
};
const QList<NavTab>& NavigatorTabs();

/// The caption of the tab of group 10 to 18; empty for any other number.
QString NavigatorTabName(int group);

/// The shown entries of group g for the logged-in operator, in roleid order. An ordinary operator
/// ("操作员") sees only the entries that rolelist grants him; "chief" sees all in any case.
QList<NavEntry> NavigatorEntries(int group);

/// The navigator entry (roleid) that opens window frmname: of a window that several entries open
/// (TfrmDjCg for "入库单" and "非购单") the one whose shareinfo is info, else the first; 0 when
/// no entry opens it.
int NavigatorEntryOf(const QString& frmname, const QString& info = {});
/// The entry of the window of a document type (101 → 入库单 1101, 401 → 客户结算单 1203); 0 for
/// a type no window stands for.
int DocTypeEntry(const QString& djtype);

} // namespace zova
