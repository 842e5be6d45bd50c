/*
 * Registers operator add and operator passwd, which pass their values to Operators and turn the
 * returned refusal text into an exit code. Passwords are read from environment variables and never
 * from arguments. The same new password fills both password fields of each call.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/rights.h"
#include "maintenance/operators.h"

namespace zova::cli {

namespace {

/// Prints a refusal and says whether there was one.
int refusedOr(const QString& refusal)
{
    // Operators returns an empty text on success; any other text is the refusal, printed to
    // stderr.
    if (refusal.isEmpty())
        return Done;
    Err(refusal);
    return Refused;
}

int add(const Args& a)
{
    // the new operator's password comes from the environment, never from the command line
    const QString pwd = qEnvironmentVariable("ZOVA_NEW_PASSWORD");
    // Fields in order: code, name, the password twice, level, site; both level and site are
    // required options. An unset ZOVA_NEW_PASSWORD gives an empty password.
    return refusedOr(Operators::Create({a.words[0], a.words[1], pwd, pwd, a.option(QStringLiteral("level")), a.option(QStringLiteral("site"))}));
}

int passwd(const Args&)
{
    const QString pwd = qEnvironmentVariable("ZOVA_NEW_PASSWORD");
    // The old password comes from ZOVA_PASSWORD and the new one from ZOVA_NEW_PASSWORD.
    return refusedOr(Operators::ChangeOwnPassword(qEnvironmentVariable("ZOVA_PASSWORD"), pwd, pwd));
}

} // namespace

void RegisterOperatorCommands()
{
    // Needs the Operators right; level must be one of the two listed choices.
    Commands() << Command{.words = {QStringLiteral("operator"), QStringLiteral("add")},
                          .summary = QStringLiteral("创建操作员，如“创建操作员”；新密码取自环境变量 ZOVA_NEW_PASSWORD"),
                          .operands = {{QStringLiteral("编码"), Form::Code}, {QStringLiteral("名称"), Form::Text}},
                          .options = {{QStringLiteral("level"), Form::Choice, QStringLiteral("级别"), true, {QStringLiteral("操作员"), QStringLiteral("管理员")}},
                                      {QStringLiteral("site"), Form::Code, QStringLiteral("站点编码"), true}},
                          .roleid = RoleId::Operators,
                          .run = add};
    // Takes no operands or options: everything comes from the environment and the logged-in
    // operator.
    Commands() << Command{.words = {QStringLiteral("operator"), QStringLiteral("passwd")},
                          .summary = QStringLiteral("修改登录操作员自己的密码：旧密码取自 ZOVA_PASSWORD，新密码取自 ZOVA_NEW_PASSWORD"),
                          .roleid = RoleId::ChangePassword,
                          .run = passwd};
}

} // namespace zova::cli
