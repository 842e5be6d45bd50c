/*
 * Finds an operator in one call and confirms the password in a later one, keeping the found row in
 * between. confirm relies on the m_code and m_pwd that lookup filled.
 */
#include "base/loginmodel.h"

#include "base/prompt.h"
#include "base/session.h"
#include "data/db.h"
#include "data/password.h"

namespace zova {

bool LoginModel::lookup(const QString& text)
{
    // Empty text keeps the previous lookup, so an operator found earlier can still be confirmed.
    if (text.isEmpty())
        return true;
    // The text is matched against both the code and the name; when several rows match, the first
    // one returned is used.
    Query q = Db::main().query(
        QStringLiteral("select operator.operno,operator.opername,operator.operlevel,operator.siteno,sites.sitename,operator.pwd "
                       "from operator,sites where operator.siteno=sites.siteno and (operno=:t or opername=:t)"),
        {{QStringLiteral("t"), text}});
    if (q.eof()) {
        // Clearing m_code makes confirm refuse until a lookup succeeds.
        m_code.clear();
        m_pwd.clear();
        Prompt::current().error(QStringLiteral("编码或姓名不存在！"), QStringLiteral("错误"));
        return false;
    }
    // m_code keeps the text as typed, which may be a name, and LoginState.OperCode receives it.
    // m_operno holds the row's real code.
    m_code = text;
    m_operno = q.str(QStringLiteral("operno"));
    m_name = q.str(QStringLiteral("opername"));
    m_level = q.str(QStringLiteral("operlevel"));
    m_siteNo = q.str(QStringLiteral("siteno"));
    m_siteName = q.str(QStringLiteral("sitename"));
    m_pwd = q.str(QStringLiteral("pwd"));
    return true;
}

QString LoginModel::nameText() const
{
    return m_code.isEmpty() ? QString() : m_siteName + u'/' + m_name;
}

bool LoginModel::confirm(const QString& password, bool writeEntry)
{
    if (m_code.isEmpty()) {
        Prompt::current().error(QStringLiteral("请输入操作员编码"), QStringLiteral("提示"));
        return false;
    }
    if (!PasswordMatches(m_pwd, password)) {
        Prompt::current().error(QStringLiteral("密码不正确"), QStringLiteral("提示"));
        return false;
    }
    Db& db = Db::main();
    // The password rewrite and the log entry are committed together by tx.commit() below.
    Transaction tx(db);
    if (!IsPasswordHash(m_pwd)) {
        // an older book kept the password in clear text: keep only its hash from now on
        m_pwd = HashPassword(password);
        db.exec(QStringLiteral("update operator set pwd=:pwd where operno=:operno and opername=:name"),
                {{QStringLiteral("pwd"), m_pwd}, {QStringLiteral("operno"), m_operno}, {QStringLiteral("name"), m_name}});
    }
    LoginState.OperCode = m_code;
    LoginState.OperName = m_name;
    LoginState.OperLevel = m_level;
    LoginState.SiteNo = m_siteNo;
    LoginState.SiteName = m_siteName;
    if (writeEntry)
        WriteLog(QStringLiteral("进入系统"));
    tx.commit();
    return true;
}

} // namespace zova
