/*
 * Answers whether the logged-in operator holds a navigator right or a sub-right. It does so by
 * finding a matching row in rolelist or rolelist2 under the operator's name. The operator named
 * chief skips the lookup.
 */
#include "engine/rights.h"

#include "base/session.h"
#include "data/db.h"

namespace zova {

namespace {
// The name is lowercased before the comparison, so "Chief" or "CHIEF" counts too.
bool isChief() { return LoginState.OperName.toLower() == QLatin1String("chief"); }
} // namespace

bool HasRight(int roleid)
{
    if (isChief())
        return true;
    // One matching row is enough to grant the right.
    return !Db::main()
                .query(QStringLiteral("select roleid from rolelist where opername=:n and roleid=:r"),
                       {{QStringLiteral("n"), LoginState.OperName}, {QStringLiteral("r"), roleid}})
                .eof();
}

bool HasSubRight(int roleid, int roleid2)
{
    if (isChief())
        return true;
    return !Db::main()
                .query(QStringLiteral("select roleid from rolelist2 where opername=:n and roleid=:r and roleid2=:r2"),
                       {{QStringLiteral("n"), LoginState.OperName}, {QStringLiteral("r"), roleid}, {QStringLiteral("r2"), roleid2}})
                .eof();
}

} // namespace zova
