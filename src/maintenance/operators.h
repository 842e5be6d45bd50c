#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zova {

/// One operator as the operator list shows it.
struct OperatorRow {
    QString operno;
    QString opername;
    QString operlevel;
    QString siteno;
    QString sitename;
    QString buyerno;
    QString buyername;
};

/// The operator list, creation, deletion, customer links and passwords.
namespace Operators {

/// Refusal text when the logged-in operator may not manage operators (an ordinary operator), else empty.
QString AdminRefusal();

/// Operators whose site exists, by code, with their site and linked customer names.
QList<OperatorRow> List();

/// Levels the logged-in operator may give: "管理员" and "操作员" for chief, only "操作员" otherwise.
QStringList LevelsForCreator();

/// Site entries "[siteno]sitename" by code, and the index to preselect for the logged-in operator.
QStringList SiteEntries(int* preselect);
/// The site code of an entry "[siteno]sitename".
QString SiteOfEntry(const QString& entry);

struct NewOperator {
    QString code;
    QString name;
    QString password;
    QString confirmation;
    QString level;
    QString siteno;
};
/// Creates an operator; returns the refusal text, or empty when created (and logged).
QString Create(const NewOperator& op);

/// Deletes an operator with his grants after the confirmation; returns the refusal text
/// (empty also when the operator answered No; *deleted tells which).
QString Delete(const QString& operno, bool* deleted);

/// Links a customer to an operator (an empty code removes the link).
void LinkBuyer(const QString& operno, const QString& buyerno);

/// Changes the logged-in operator's password; returns the refusal text, or empty when changed.
QString ChangeOwnPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

} // namespace Operators
} // namespace zova
