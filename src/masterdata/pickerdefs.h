#pragma once

#include "base/result.h"
#include "data/codelookup.h"
#include "data/pickertree.h"

namespace zova {

/// A list of codes of the books that a box chooses from: where its codes and names live and which
/// picker chooses them. One row per list, read by the report conditions (the name is also the
/// option of zova-cli report), the code boxes of the windows and the pickers' statements.
struct ConditionSource {
    QString name;        ///< buyer, seller, bm, brand, ck, acc, jstype, fptype, fee, psn, spno
    QString picker;      ///< TfrmSelBuyer …; "TfrmSelGood" for goods
    QString table, codeColumn, nameColumn;
    QString helpColumn;  ///< empty: a code box of the list takes no help codes
    bool helpPrefix = false; ///< customers and suppliers match a help code by its beginning
    QString dupPicker;   ///< picker of rows sharing a help code (prefix lists)
    QString kindColumn;  ///< a list of several kinds (income and expense items)

    /// Where a code box finds the list's rows.
    CodeSource codeSource() const { return {table, codeColumn, nameColumn, helpColumn, helpPrefix, kindColumn}; }
};
/// Every list, in the order of the pickers.
const QList<ConditionSource>& ConditionSources();
/// The list of a condition name; nullptr for other names.
const ConditionSource* ConditionSourceOf(const QString& name);
/// The name a box of list name shows for code; refused with "编号不存在" when the books have no
/// such code (or the name is no list).
Result<QString> ConditionCodeName(const QString& name, const QString& code);

/// The tree pickers of the code lists, customers, suppliers and persons (TfrmSelBm, TfrmSelCk,
/// TfrmSelAcc, TfrmSelFee, TfrmSelFpType, TfrmSelJsType, TfrmSelBrand, TfrmSelBuyer, TfrmSelSeller,
/// TfrmSelPsn).
const QList<PickerDef>& MasterDataPickers();
const PickerDef* FindPicker(const QString& className);

} // namespace zova
