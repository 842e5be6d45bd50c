#pragma once

#include "data/rowset.h"
#include "masterdata/codelist.h"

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

/// The categories ordered by code.
QList<CodeName> PartnerCategories(const PartnerSide& side);

/// The members of one category as the customer or supplier window lists them, edited one row at
/// a time (the window's dialog edits the current row): browse, edit, insert.
class PartnerList {
public:
    enum class State { Browse, Edit, Insert };

    explicit PartnerList(const PartnerSide& side) : m_side(side) {}

    const PartnerSide& side() const { return m_side; }
    /// The amounts of a row: discount point, opening amounts (and the credit limit of a customer).
    QStringList amountColumns() const;

    /// Lists the members of a category ordered by code; an empty category lists nothing.
    void open(const QString& category);
    const QString& category() const { return m_category; }
    RowSet& rows() { return m_rows; }
    State state() const { return m_state; }

    /// The row the dialog shows (-1 when the list is empty).
    int current() const { return m_current; }
    /// Moves to another row (in browse state only).
    void setCurrent(int row);

    /// Appends a row of the listed category with the proposed code and makes it current; -1 when
    /// no category is listed or a row is pending.
    int append();
    /// Puts the current row into edit state.
    void edit();
    /// Sets a value of the current row; a row in browse state goes into edit state first.
    void setValue(const QString& column, const QVariant& value);
    /// Checks and saves the current row under the listed category with its log line, then reads
    /// the list again and stays on the saved row. Returns the refusal, or empty; database errors
    /// are thrown as DbError and leave the row pending.
    QString post();
    /// Drops the pending changes (an appended row goes).
    void cancel();
    /// Deletes the current row after asking; the refusal, or empty. Reads the list again.
    QString remove();

private:
    void locate(const QString& code);
    const PartnerSide& m_side;
    QString m_category;
    RowSet m_rows;
    State m_state = State::Browse;
    int m_current = -1;
    int m_previous = -1;
    QString m_originalCode;
};

} // namespace zova
