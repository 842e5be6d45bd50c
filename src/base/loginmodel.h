#pragma once

#include <QString>

namespace zova {

/// What the login window remembers between the lookup of an operator and the confirmation.
class LoginModel {
public:
    /// Looks up an operator by code or name (the first row wins). An empty text changes nothing
    /// and returns true. A failure shows "编码或姓名不存在！", forgets the code and password, and returns false.
    bool lookup(const QString& text);

    /// Checks the password against the remembered operator. Fails with "请输入操作员编码" or
    /// "密码不正确"; on success fills LoginState, writes "进入系统" (unless writeEntry is false:
    /// zova-cli logs only what its commands do) and returns true. An old plain-text password is
    /// replaced by its hash once it has matched.
    bool confirm(const QString& password, bool writeEntry = true);

    bool hasOperator() const { return !m_code.isEmpty(); }
    /// "site name/operator name" after a lookup, empty otherwise.
    QString nameText() const;

private:
    QString m_code;      ///< as typed
    QString m_operno;    ///< the operator row's code
    QString m_name;
    QString m_level;
    QString m_siteNo;
    QString m_siteName;
    QString m_pwd;
};

} // namespace zova
