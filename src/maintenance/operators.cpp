/*
 * Operator administration over the operator, sites, buyer and rolelist tables of the main
 * database. Create and Delete first ask AdminRefusal, run their checks and writes in one
 * transaction and log the change. Chief, recognised by name, is the only one who may create
 * managers, and chief can never be deleted. ChangeOwnPassword acts on the logged-in name, and the
 * site helpers build and decode "[code]name" entries.
 */
#include "maintenance/operators.h"

#include "base/prompt.h"
#include "base/rights.h"
#include "base/session.h"
#include "data/db.h"
#include "data/password.h"

namespace zova::Operators {

namespace {
// Chief is recognised by operator name alone.
bool loggedInAsChief() { return LoginState.OperName == QLatin1String("chief"); }
const QString kManager = QStringLiteral("管理员");
const QString kClerk = QStringLiteral("操作员");
} // namespace

QString AdminRefusal()
{
    // an ordinary operator never manages operators, whatever entries he was granted
    if (LimitedToGrants())
        return NoRight().text;
    return {};
}

// The inner join drops operators whose site no longer exists; the left join keeps those without a
// linked customer.
QList<OperatorRow> List()
{
    QList<OperatorRow> out;
    Query q = Db::main().query(QStringLiteral(
        "select operator.operno,operator.opername,operator.operlevel,operator.siteno,sites.sitename,"
        "operator.buyerno,buyer.buyername "
        "from (operator inner join sites on operator.siteno=sites.siteno) "
        "left join buyer on operator.buyerno=buyer.buyerno order by operno"));
    for (; !q.eof(); q.next())
        out << OperatorRow{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4), q.str(5), q.str(6)};
    return out;
}

QStringList LevelsForCreator()
{
    return loggedInAsChief() ? QStringList{kManager, kClerk} : QStringList{kClerk};
}

QStringList SiteEntries(int* preselect)
{
    QStringList out;
    *preselect = 0;
    // The preselection stays 0 for chief, and also when no entry matches the own site.
    const QString own = u'[' + LoginState.SiteNo + u']' + LoginState.SiteName;
    for (Query q = Db::main().query(QStringLiteral("select siteno,sitename from sites order by siteno")); !q.eof(); q.next()) {
        out << u'[' + q.str(0) + u']' + q.str(1);
        // The whole entry is compared, code and name, so a site whose name differs from the
        // login's copy is not preselected.
        if (!loggedInAsChief() && out.last() == own)
            *preselect = int(out.size()) - 1;
    }
    return out;
}

QString SiteOfEntry(const QString& entry)
{
    const int open = int(entry.indexOf(u'['));
    const int close = int(entry.indexOf(u']'));
    // The entry must start with '[' and contain ']': "[01]x" gives open 0, close 3 and the code
    // "01"; "x" or "" give empty.
    if (open != 0 || close < 0)
        return {};
    return entry.mid(1, close - 1);
}

QString Create(const NewOperator& op)
{
    if (const QString r = AdminRefusal(); !r.isEmpty())
        return r;
    if (op.name.isEmpty())
        return QStringLiteral("请输入操作员名称");
    if (op.password != op.confirmation)
        return QStringLiteral("两次输入的密码不一致");
    // The level must be one that LevelsForCreator offers, so only chief can give 管理员.
    if (!LevelsForCreator().contains(op.level))
        return QStringLiteral("只有 chief 可以创建管理员");
    // The uniqueness and site checks run inside the transaction; an early return leaves it
    // uncommitted with nothing written.
    Transaction tx(Db::main());
    if (!Db::main().query(QStringLiteral("select operno from operator where operno=:c"), {{QStringLiteral("c"), op.code}}).eof())
        return QStringLiteral("编码已存在！");
    // grants and document ownership follow the name: two operators never share one
    if (!Db::main().query(QStringLiteral("select operno from operator where lower(opername)=lower(:n)"), {{QStringLiteral("n"), op.name}}).eof())
        return QStringLiteral("名称已存在！");
    if (Db::main().query(QStringLiteral("select siteno from sites where siteno=:s"), {{QStringLiteral("s"), op.siteno}}).eof())
        return QStringLiteral("站点不存在！");
    // A new operator starts with no linked customer, and the password is stored through
    // HashPassword.
    Db::main().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd,buyerno) "
                             "values(:c,:n,:l,:s,:p,'')"),
              {{QStringLiteral("c"), op.code}, {QStringLiteral("n"), op.name}, {QStringLiteral("l"), op.level},
               {QStringLiteral("s"), op.siteno}, {QStringLiteral("p"), HashPassword(op.password)}});
    WriteLog(QStringLiteral("新增操作员[") + op.code + u']' + op.name);
    tx.commit();
    return {};
}

QString Delete(const QString& operno, bool* deleted)
{
    *deleted = false;
    // *deleted turns true only at the very end, so every early return reports that nothing was
    // deleted.
    if (const QString r = AdminRefusal(); !r.isEmpty())
        return r;
    Query q = Db::main().query(QStringLiteral("select opername from operator where operno=:c"), {{QStringLiteral("c"), operno}});
    // An unknown code returns empty, the same as a No answer.
    if (q.eof())
        return {};
    const QString name = q.str(0);
    // Chief is protected by exact name, not by code.
    if (name == QLatin1String("chief"))
        return QStringLiteral("此操作员不能被删除！");
    // The question goes through the current prompt, so a substituted prompt answers in place of a
    // person.
    if (!Prompt::current().question(QStringLiteral("确认要删除该操作员吗？"), QStringLiteral("询问")))
        return {};
    Transaction tx(Db::main());
    Db::main().exec(QStringLiteral("delete from operator where operno=:c"), {{QStringLiteral("c"), operno}});
    // his grants go with him: a later operator of the same name starts without them
    Db::main().exec(QStringLiteral("delete from rolelist where opername=:n"), {{QStringLiteral("n"), name}});
    Db::main().exec(QStringLiteral("delete from rolelist2 where opername=:n"), {{QStringLiteral("n"), name}});
    WriteLog(QStringLiteral("删除操作员[") + operno + u']' + name);
    tx.commit();
    *deleted = true;
    return {};
}

// Writes at once, outside any transaction, with no rights check and no log line; an unknown operno
// updates no row.
void LinkBuyer(const QString& operno, const QString& buyerno)
{
    Db::main().exec(QStringLiteral("update operator set buyerno=:b where operno=:c"),
              {{QStringLiteral("b"), buyerno}, {QStringLiteral("c"), operno}});
}

QString ChangeOwnPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (newPassword != confirmation)
        return QStringLiteral("两次输入的密码不一致");
    // The row is found by the logged-in name; if several rows share that name, the lowest code is
    // taken.
    Query q = Db::main().query(QStringLiteral("select operno,pwd from operator where opername=:n order by operno"),
                         {{QStringLiteral("n"), LoginState.OperName}});
    // A missing row gives the same text as a wrong old password.
    if (q.eof() || !PasswordMatches(q.str(1), oldPassword))
        return QStringLiteral("输入的旧密码不正确");
    Transaction tx(Db::main());
    // The update is restricted by both the code found and the name.
    Db::main().exec(QStringLiteral("update operator set pwd=:p where operno=:c and opername=:n"),
              {{QStringLiteral("p"), HashPassword(newPassword)}, {QStringLiteral("c"), q.str(0)}, {QStringLiteral("n"), LoginState.OperName}});
    WriteLog(QStringLiteral("修改了密码"));
    tx.commit();
    return {};
}

} // namespace zova::Operators
