#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zova {

/// What differs between customers and suppliers; everything else about them is shared.
struct PartnerSide {
    QString table;       ///< buyer / seller
    QString codeColumn;  ///< buyerno / sellerno
    QString nameColumn;  ///< buyername / sellername
    QString typeColumn;  ///< buyertype / sellertype (also the category table)
    QString word;        ///< 客户 / 厂商
    bool creditLimit;    ///< customers carry xyed and tyno
    int (*typeLen)();
    int (*noLen)();
    int codeLength() const { return typeLen() + noLen(); }
};

const PartnerSide& BuyerSide();
const PartnerSide& SellerSide();

/// The code proposed for a new member of a category: the largest numeric code of the category
/// plus one, or the category code followed by serial 1.
QString ProposePartnerCode(const PartnerSide& side, const QString& category);

/// The checks before a row is saved, in order; returns the first refusal or empty text.
/// oldCode is the stored code of an edited row (empty for a new row).
QString CheckPartner(const PartnerSide& side, const QVariantMap& row, bool isNew, const QString& oldCode);

/// The log line of a saved row: verb is "新增" or "修改".
QString PartnerLogLine(const PartnerSide& side, const QString& verb, const QVariantMap& row, const QString& category);

/// Saves a row under the category after the checks, with its log line, in one transaction.
/// Returns the refusal text or empty.
QString SavePartner(const PartnerSide& side, QVariantMap row, bool isNew, const QString& oldCode, const QString& category);

/// Where a code is still used (documents, operators, goods); empty when it is free.
QString PartnerUse(const PartnerSide& side, const QString& code);

/// Deletes a member after the confirmation; returns the refusal text ("删除失败，正在使用！")
/// or empty (also when the operator answered No).
QString DeletePartner(const PartnerSide& side, const QString& code, bool* deleted);

} // namespace zova
