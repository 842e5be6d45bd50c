/*
 * Holds the process-wide login state and loaded parameters, and connects the program's main
 * database. ConnectMainDb first makes missing SQLite books in a separate data folder, then opens
 * the connection, then upgrades the schema, and stops at the first step that fails with that
 * step's message. GetParam, SetParam, WriteLog and BooksAreEmpty all go through Db::main(), so
 * they depend on that connection being open. LoadSystemParams reads params into SystemParams one
 * parameter at a time.
 */
#include "base/session.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "base/utils.h"
#include "data/books.h"
#include "data/db.h"
#include "data/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace zova {

LoginStateData LoginState;
SystemParamsData SystemParams;

QString GetParam(int pid)
{
    Query q = Db::main().query(QStringLiteral("select pvalue from params where pid=:pid"), {{QStringLiteral("pid"), pid}});
    return q.eof() ? QString() : q.str(0);
}

void SetParam(int pid, const QString& value)
{
    Db::main().exec(QStringLiteral("update params set pvalue=:v where pid=:pid"),
                    {{QStringLiteral("v"), value}, {QStringLiteral("pid"), pid}});
}

void WriteLog(const QString& text)
{
    Db::main().exec(QStringLiteral("insert into xlog(dt,opername,mm) values(:dt,:opername,:mm)"),
                    {{QStringLiteral("dt"), QDateTime::currentDateTime()},
                     {QStringLiteral("opername"), LoginState.OperName},
                     {QStringLiteral("mm"), text}});
}

QString MakeMissingUserBooks()
{
    const DbConfig c = DatabaseConfig();
    // Nothing is made for PostgreSQL, for books that already exist, or when the data folder is the
    // program folder; the empty text returned then lets the caller go on.
    if (c.engine != DbEngine::Sqlite || QFileInfo::exists(c.path) || QDir(DataDir()) == QDir(AppDir()))
        return {};
    return CreateSqliteBooks(c.path);
}

bool BooksAreEmpty()
{
    // One row in any of the three tables makes the books non-empty; limit 1 stops each query at
    // its first row.
    for (const char* table : {"goods", "djm", "djmfee"})
        if (!Db::main().query(QStringLiteral("select 1 from %1 limit 1").arg(QLatin1String(table))).eof())
            return false;
    return true;
}

QString ConnectMainDb()
{
    if (const QString failure = MakeMissingUserBooks(); !failure.isEmpty())
        return QStringLiteral("连接数据库库失败(") + failure + u')';
    try {
        Db::main().open(DatabaseConfig());
    } catch (const DbError& e) {
        return QStringLiteral("连接数据库库失败(") + e.message() + u')';
    }
    try {
        // books of an earlier version get the columns added since
        UpgradeSchema(Db::main());
    } catch (const DbError& e) {
        return QStringLiteral("数据库升级失败(") + e.message() + u')';
    }
    return {};
}

bool LoadSystemParams()
{
    // The reset comes first, so a failed load leaves the failing field and every later one at 0
    // instead of the values of an earlier load.
    SystemParams = SystemParamsData{};
    SystemParamsData& s = SystemParams;
    enum Conv { Safe, Float, Strict };
    struct Step {
        int pid;
        Conv conv;
        void* field;
    };
    // The array order is the load order, not pid order (pid 21 comes after 31). Safe steps take a
    // blank text as 0, while Strict steps throw on it, which stops the loop at that step.
    const Step steps[] = {
        {1, Safe, &s.BuyerTypeLen},        {2, Safe, &s.BuyerNoLen},          {3, Safe, &s.SellerTypeLen},
        {4, Safe, &s.SellerNoLen},         {5, Safe, &s.GoodsLevelCount},     {7, Safe, &s.GoodsLevelLen[1]},
        {8, Safe, &s.GoodsLevelLen[2]},    {9, Safe, &s.GoodsLevelLen[3]},    {10, Safe, &s.GoodsLevelLen[4]},
        {11, Safe, &s.GoodsLevelLen[5]},   {12, Safe, &s.GoodsLevelLen[6]},   {13, Safe, &s.DocNoWidth},
        {14, Float, &s.MaxDiscount},       {15, Strict, &s.SiteLimit},        {24, Strict, &s.StrictPrepay},
        {28, Strict, &s.EditAfterSave},    {31, Strict, &s.RetailStockCheck}, {21, Strict, &s.CostMethod},
        {32, Strict, &s.VerifyReceipts},
    };
    try {
        for (const Step& st : steps) {
            const QString text = GetParam(st.pid);
            switch (st.conv) {
            case Safe:
                *static_cast<int*>(st.field) = StrToIntSafe(text);
                break;
            case Float:
                *static_cast<double*>(st.field) = StrToFloatSafe(text);
                break;
            case Strict:
                *static_cast<int*>(st.field) = StrToIntStrict(text);
                break;
            }
        }
    } catch (const ConvertError& e) {
        Prompt::current().error(e.message());
        return false;
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return false;
    }
    return true;
}

} // namespace zova
