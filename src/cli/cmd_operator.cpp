#include "cli/cli.h"
#include "cli/commands.h"

#include "maintenance/operators.h"

namespace zova::cli {

namespace {

const QString kAddUsage = QStringLiteral("operator add 编码 名称 --level 操作员|管理员 --site 站点编码 --operator 编码");
const QString kPasswdUsage = QStringLiteral("operator passwd --operator 编码");

/// Prints a refusal and says whether there was one.
int refusedOr(const QString& refusal)
{
    if (refusal.isEmpty())
        return Done;
    Err(refusal);
    return Refused;
}

int add(const Args& a)
{
    const bool wellFormed = a.words.size() == 2 && !a.option(QStringLiteral("level")).isEmpty() && !a.option(QStringLiteral("site")).isEmpty();
    return RunCommand(a, wellFormed, kAddUsage, true, [&] {
        // the new operator's password comes from the environment, never from the command line
        const QString pwd = qEnvironmentVariable("ZOVA_NEW_PASSWORD");
        return refusedOr(Operators::Create({a.words[0], a.words[1], pwd, pwd, a.option(QStringLiteral("level")),
                                            a.option(QStringLiteral("site"))}));
    });
}

int passwd(const Args& a)
{
    return RunCommand(a, a.words.isEmpty(), kPasswdUsage, true, [&] {
        const QString pwd = qEnvironmentVariable("ZOVA_NEW_PASSWORD");
        return refusedOr(Operators::ChangeOwnPassword(qEnvironmentVariable("ZOVA_PASSWORD"), pwd, pwd));
    });
}

} // namespace

void RegisterOperatorCommands()
{
    Commands() << Command{{QStringLiteral("operator"), QStringLiteral("add")}, kAddUsage, add};
    Commands() << Command{{QStringLiteral("operator"), QStringLiteral("passwd")}, kPasswdUsage, passwd};
}

} // namespace zova::cli
