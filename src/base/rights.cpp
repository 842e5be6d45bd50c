/*
 * Decides whether the logged-in operator may use an entry or a sub-right. Chief, compared without
 * letter case, passes every check; any other operator needs a row of rolelist or rolelist2 under
 * his name. RequireRight and RequireSubRight turn a missing right into a refusal Result.
 */
#include "base/rights.h"

#include "base/session.h"
#include "data/db.h"

namespace zova {

namespace {
bool isChief() { return LoginState.OperName.toLower() == QLatin1String("chief"); }
} // namespace

bool LimitedToGrants() { return LoginState.OperLevel == QStringLiteral("操作员") && !isChief(); }

bool HasRight(int roleid)
{
    if (isChief())
        return true;
    // Any matching row grants the right; what the row holds is not read.
    return !Db::main()
                .firstRow(QStringLiteral("select roleid from rolelist where opername=:n and roleid=:r"),
                          {{QStringLiteral("n"), LoginState.OperName}, {QStringLiteral("r"), roleid}})
                .isEmpty();
}

bool HasSubRight(int roleid, int roleid2)
{
    if (isChief())
        return true;
    return !Db::main()
                .firstRow(QStringLiteral("select roleid from rolelist2 where opername=:n and roleid=:r and roleid2=:r2"),
                          {{QStringLiteral("n"), LoginState.OperName}, {QStringLiteral("r"), roleid}, {QStringLiteral("r2"), roleid2}})
                .isEmpty();
}

Refusal NoRight() { return Refuse(QStringLiteral("无此功能权限")); }

// With Entry, an operator whose level is not 操作员 passes without a grant; Shortcut, or an ordinary
// operator, needs the rolelist row.
Result<> RequireRight(int roleid, RightRule rule)
{
    // the navigator offers a manager every entry; the shortcuts ask the grant of him too
    const bool granted = (rule == RightRule::Entry && !LimitedToGrants()) || HasRight(roleid);
    if (!granted)
        return NoRight();
    return {};
}

Result<> RequireSubRight(int roleid, int roleid2)
{
    if (!HasSubRight(roleid, roleid2))
        return Refuse(QStringLiteral("此操作无权限"));
    return {};
}

} // namespace zova
