#include "data/db.h"

#include "data/dbfiles.h"

#include <QDir>
#include <QMutex>
#include <QSet>
#include <QFileInfo>
#include <QUrl>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>

#include <map>

namespace zova {

QString DateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString DateTimeText(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate TextToDate(const QString& text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime TextToDateTime(const QString& text)
{
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(TextToDate(text), QTime(0, 0));
    return dt;
}

QVariant BindableValue(const QVariant& v)
{
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return DateText(v.toDate());
    case QMetaType::QDateTime:
        return DateTimeText(v.toDateTime());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

QVariantList NamedValues(const QStringList& names, const Params& params)
{
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names) {
        const auto it = params.constFind(name);
        if (it == params.constEnd())
            throw DbError(QStringLiteral("参数 :%1 未赋值").arg(name));
        values << BindableValue(*it);
    }
    return values;
}

QString TranslateNamedParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // copy a quoted literal or identifier as it stands ('' and "" escape themselves)
            out += c;
            ++i;
            while (i < n) {
                out += sql[i];
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        out += sql[++i];
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out += QStringLiteral("::");
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

Query::Query(QSqlQuery q) : m_q(std::move(q))
{
    m_record = m_q.record();
    m_valid = m_q.next();
    m_empty = !m_valid;
}

void Query::next()
{
    if (m_valid)
        m_valid = m_q.next();
}

int Query::indexOf(const QString& column) const
{
    const int i = m_record.indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("查询结果中没有列 %1").arg(column));
    return i;
}

QVariant Query::value(int i) const { return m_valid ? m_q.value(i) : QVariant(); }
QVariant Query::value(const QString& column) const { return value(indexOf(column)); }

QString Query::str(int i) const
{
    const QVariant v = value(i);
    return v.isNull() ? QString() : v.toString();
}
QString Query::str(const QString& column) const { return str(indexOf(column)); }

double Query::num(int i) const
{
    const QVariant v = value(i);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}
double Query::num(const QString& column) const { return num(indexOf(column)); }

qint64 Query::integer(int i) const
{
    const QVariant v = value(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    if (!ok)
        r = qint64(v.toDouble());
    return r;
}
qint64 Query::integer(const QString& column) const { return integer(indexOf(column)); }

static QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

static DbError dbError(const QSqlError& e) { return DbError(errorText(e), e.nativeErrorCode()); }

bool DbError::isLockConflict() const
{
    // PostgreSQL: lock_not_available (lock_timeout), deadlock_detected, serialization_failure
    if (m_code == QLatin1String("55P03") || m_code == QLatin1String("40P01") || m_code == QLatin1String("40001"))
        return true;
    // SQLite: SQLITE_BUSY or SQLITE_LOCKED, with or without an extended code
    if (m_code.size() >= 5)
        return false;
    bool ok = false;
    const int sqliteCode = m_code.toInt(&ok) & 0xff;
    return ok && (sqliteCode == 5 || sqliteCode == 6);
}

QString LockConflictText()
{
    return QStringLiteral("其他用户正在保存或修改相关数据，等候超时，请稍后再试");
}

/// A statement prepared once on the connection and run again with new values.
struct Db::CachedStatement {
    QStringList names;
    QSqlQuery query;
    bool busy = false;  ///< a Query is reading its rows
};

namespace {
// enough for the statements of a document save; beyond it the cache starts afresh
constexpr int kMaxCachedStatements = 128;

/// The claims the open connections hold on their SQLite books, by connection name: taken before
/// the file is opened, given back after it is closed.
struct Claims {
    QMutex mutex;
    std::map<QString, BooksClaim> byConnection;
};
Claims& claims()
{
    static Claims* c = new Claims; // lives as long as Db::main()
    return *c;
}

/// Takes a shared claim on SQLite books for a connection about to open them: waits up to
/// waitMs while a restore replaces them, then refuses with RestoringText(). Also removes, once
/// per folder and program, what killed backups and restores left beside books.
BooksClaim claimBooks(const QString& path, int waitMs)
{
    BooksClaim claim;
    const QString refusal = claim.take(path, BooksClaim::Kind::Shared, waitMs);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    static QMutex cleanedMutex;
    static QSet<QString> cleaned;
    const QString folder = QFileInfo(path).absolutePath();
    QMutexLocker lock(&cleanedMutex);
    if (!cleaned.contains(folder)) {
        cleaned.insert(folder);
        RemoveStaleWorkFolders(folder);
    }
    return claim;
}

void keepClaim(const QString& connection, BooksClaim claim)
{
    QMutexLocker lock(&claims().mutex);
    claims().byConnection[connection] = std::move(claim);
}
} // namespace

Db::Db() : m_name(QStringLiteral("zova-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Db::~Db()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

namespace {
thread_local Db* t_scoped = nullptr;  ///< the connection of the thread's MainDbScope
}

Db& Db::main()
{
    if (t_scoped)
        return *t_scoped;
    // lives to the end of the process: Qt's connection registry is gone before static destructors run
    static Db* db = new Db;
    return *db;
}

MainDbScope::MainDbScope(Db& db) : m_previous(t_scoped) { t_scoped = &db; }

MainDbScope::~MainDbScope() { t_scoped = m_previous; }

QSqlDatabase Db::connection(const QString& driver)
{
    if (QSqlDatabase::contains(m_name)) {
        if (handle().driverName() == driver)
            return handle();
        QSqlDatabase::removeDatabase(m_name);
    }
    return QSqlDatabase::addDatabase(driver, m_name);
}

QSqlDatabase Db::handle() const { return QSqlDatabase::database(m_name, false); }

bool Db::isOpen() const { return QSqlDatabase::contains(m_name) && handle().isOpen(); }

void Db::open(const DbConfig& config)
{
    close();
    m_statements.clear();
    m_sequences.clear();
    m_config = config;
    m_engine = config.engine;
    m_txDepth = 0;
    if (config.engine == DbEngine::Sqlite) {
        BooksClaim claim = claimBooks(config.path, m_lockTimeoutMs);
        QSqlDatabase db = connection(QStringLiteral("QSQLITE"));
        // never create a database by opening it: the file must already be there
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI"));
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(QString::fromUtf8(QUrl::toPercentEncoding(config.path, "/"))));
        if (!db.open())
            throw dbError(db.lastError());
        keepClaim(m_name, std::move(claim));
    } else {
        QSqlDatabase db = connection(QStringLiteral("QPSQL"));
        db.setHostName(config.host);
        db.setPort(config.port);
        db.setDatabaseName(config.database);
        db.setUserName(config.user);
        db.setPassword(config.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open())
            throw dbError(db.lastError());
    }
    afterOpen();
}

void Db::create(const QString& sqlitePath)
{
    if (QFileInfo::exists(sqlitePath))
        throw DbError(QStringLiteral("文件已存在：%1").arg(QDir::toNativeSeparators(sqlitePath)));
    close();
    m_config = DbConfig{};
    m_config.path = sqlitePath;
    m_engine = DbEngine::Sqlite;
    BooksClaim claim = claimBooks(sqlitePath, m_lockTimeoutMs);
    QSqlDatabase db = connection(QStringLiteral("QSQLITE"));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    db.setDatabaseName(sqlitePath);
    if (!db.open())
        throw dbError(db.lastError());
    keepClaim(m_name, std::move(claim));
    afterOpen();
}

void Db::afterOpen()
{
    if (m_engine == DbEngine::Sqlite) {
        // a second program on the same file waits instead of failing
        QSqlQuery q(handle());
        q.exec(QStringLiteral("pragma journal_mode=wal"));
        q.exec(QStringLiteral("pragma synchronous=normal"));
        q.exec(QStringLiteral("pragma foreign_keys=off"));
        // a file that is not a database fails here rather than at the first real statement
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const DbError error = dbError(q.lastError());
            close();
            throw error;
        }
        q.finish();
        keepStatistics();
    } else {
        QSqlQuery q(handle());
        q.exec(QStringLiteral("set client_min_messages to warning"));
    }
    applyLockTimeout();
}

namespace {
/// Books of fewer document lines than this are read well enough without statistics.
constexpr qint64 kLinesWorthStatistics = 1000;
}

void Db::keepStatistics()
{
    // Without statistics SQLite guesses, and a month of a year's documents is then read through
    // the index of their types instead of their dates. Books of some size keep statistics of
    // their tables (a sample of each index, so gathering them stays short on years of books),
    // gathered again when the lines have doubled since; PostgreSQL keeps its own.
    QSqlQuery q(handle());
    const auto number = [&q](const QString& sql) -> qint64 {
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 lines = number(QStringLiteral("select max(rowid) from djd"));
    if (lines < kLinesWorthStatistics)
        return;
    qint64 analysed = 0;
    if (number(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")) > 0) {
        // the first figure of an index's statistics is the table's rows when they were gathered
        // (estimated from a sample: the largest estimate stands)
        if (q.exec(QStringLiteral("select stat from sqlite_stat1 where tbl='djd'")))
            while (q.next())
                analysed = std::max(analysed, q.value(0).toString().section(u' ', 0, 0).toLongLong());
    }
    q.finish();
    if (analysed > 0 && lines < 2 * analysed)
        return;
    q.exec(QStringLiteral("pragma analysis_limit=1000"));
    q.exec(QStringLiteral("analyze"));
    q.finish();
}

void Db::setLockTimeout(int milliseconds)
{
    m_lockTimeoutMs = std::max(0, milliseconds);
    if (isOpen())
        applyLockTimeout();
}

void Db::applyLockTimeout()
{
    // a wait for another connection's lock is bounded on both engines; the one who gave up may
    // run his transaction again (RetryOnLockConflict)
    QSqlQuery q(handle());
    if (m_engine == DbEngine::Sqlite)
        q.exec(QStringLiteral("pragma busy_timeout = %1").arg(m_lockTimeoutMs));
    else
        q.exec(QStringLiteral("set lock_timeout = %1").arg(m_lockTimeoutMs));
}

void Db::clearStatementCache()
{
    // a statement a Query still reads stays with that Query until it is done
    for (const auto& st : std::as_const(m_statements))
        if (!st->busy)
            st->query.finish();
    m_statements.clear();
}

void Db::close()
{
    clearStatementCache();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    m_txDepth = 0;
    QMutexLocker lock(&claims().mutex);
    claims().byConnection.erase(m_name);
}

// Rows are read forward as they come on SQLite, whose statements are independent of one
// another. The PostgreSQL driver hands the rows of a forward-only query over one by one from the
// connection, and any other statement run on it before the last one (a write or a read inside a
// loop over the rows) silently drops the rest; there the whole result is taken at once.
bool Db::streams() const { return engine() == DbEngine::Sqlite; }

QSqlQuery Db::run(const QString& sql, const Params& params, bool forwardOnly)
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(handle());
    q.setForwardOnly(forwardOnly && streams());
    QStringList names;
    const QString text = TranslateNamedParams(sql, &names);
    if (names.isEmpty()) {
        if (!q.exec(text))
            throw dbError(q.lastError());
        return q;
    }
    if (!q.prepare(text))
        throw dbError(q.lastError());
    for (const QVariant& v : NamedValues(names, params))
        q.addBindValue(v);
    if (!q.exec())
        throw dbError(q.lastError());
    return q;
}

QSqlQuery* Db::runCached(const QString& sql, const Params& params)
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未连接"));
    std::shared_ptr<CachedStatement> st = m_statements.value(sql);
    if (st && st->busy)
        return nullptr;
    if (!st) {
        st = std::make_shared<CachedStatement>();
        st->query = QSqlQuery(handle());
        st->query.setForwardOnly(streams());
        const QString text = TranslateNamedParams(sql, &st->names);
        if (!st->query.prepare(text))
            throw dbError(st->query.lastError());
        if (m_statements.size() >= kMaxCachedStatements)
            clearStatementCache();
        m_statements.insert(sql, st);
    }
    const QVariantList values = NamedValues(st->names, params);
    for (int i = 0; i < values.size(); ++i)
        st->query.bindValue(i, values[i]);
    if (!st->query.exec()) {
        const DbError error = dbError(st->query.lastError());
        st->query.finish();
        throw error;
    }
    return &st->query;
}

static bool isSchemaChange(const QString& sql)
{
    const QString head = sql.trimmed().left(6).toLower();
    return head.startsWith(QLatin1String("create")) || head.startsWith(QLatin1String("alter"))
        || head.startsWith(QLatin1String("drop"));
}

Query Db::query(const QString& sql, const Params& params)
{
    if (params.isEmpty() || isSchemaChange(sql))
        return Query(run(sql, params, true));
    QSqlQuery* q = runCached(sql, params);
    if (!q)
        return Query(run(sql, params, true));
    // the kept statement is lent to the Query: nobody else runs it until the Query is gone
    std::shared_ptr<CachedStatement> st = m_statements.value(sql);
    st->busy = true;
    Query out(*q);
    out.m_lease = std::shared_ptr<void>(nullptr, [st](void*) {
        st->query.finish();
        st->busy = false;
    });
    return out;
}

// A statement with values is otherwise prepared, run and dropped again: three round trips on
// PostgreSQL, and on SQLite the parse of every statement anew (most of a line insert's time).
// exec() and scalar() read their result at once, so their statements are kept prepared for the
// connection and run again with new values; finish() resets them at once, so a kept statement
// never holds a read open. query() hands its rows to the caller and never shares.
int Db::exec(const QString& sql, const Params& params)
{
    if (!params.isEmpty() && !isSchemaChange(sql)) {
        if (QSqlQuery* q = runCached(sql, params)) {
            const int rows = q->numRowsAffected();
            q->finish();
            return rows;
        }
    }
    if (isSchemaChange(sql))
        clearStatementCache();
    QSqlQuery q = run(sql, params, true);
    return q.numRowsAffected();
}

QVariant Db::scalar(const QString& sql, const Params& params)
{
    return firstValues(sql, params, 1).value(0);
}

QVariantList Db::firstRow(const QString& sql, const Params& params)
{
    return firstValues(sql, params, -1);
}

QVariantList Db::firstValues(const QString& sql, const Params& params, int columns)
{
    const auto read = [columns](QSqlQuery& q) {
        QVariantList row;
        if (q.next())
            for (int i = 0, n = columns < 0 ? q.record().count() : columns; i < n; ++i)
                row << q.value(i);
        return row;
    };
    if (!params.isEmpty()) {
        if (QSqlQuery* q = runCached(sql, params)) {
            const QVariantList row = read(*q);
            q->finish();
            return row;
        }
    }
    QSqlQuery q = run(sql, params, true);
    return read(q);
}

qint64 Db::lastInsertId(const QString& table, const QString& column)
{
    if (m_engine == DbEngine::Sqlite)
        return scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    return scalar(QStringLiteral("select currval(pg_get_serial_sequence('%1','%2'))").arg(table, column)).toLongLong();
}

void Db::restartAutonumber(const QString& table, const QString& column)
{
    if (m_engine == DbEngine::Sqlite) {
        exec(QStringLiteral("delete from sqlite_sequence where name=:t"), {{QStringLiteral("t"), table}});
    } else {
        exec(QStringLiteral("alter table %1 alter column %2 restart with 1").arg(table, column));
    }
}

QStringList Db::tables()
{
    QStringList out;
    Query q = m_engine == DbEngine::Sqlite
        ? query(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"))
        : query(QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema() "
                               "and table_type='BASE TABLE' order by table_name"));
    for (; !q.eof(); q.next())
        out << q.str(0);
    return out;
}

QStringList Db::columns(const QString& table)
{
    QStringList out;
    if (m_engine == DbEngine::Sqlite) {
        for (Query q = query(QStringLiteral("select name from pragma_table_info(:t) order by cid"), {{QStringLiteral("t"), table}}); !q.eof(); q.next())
            out << q.str(0);
    } else {
        for (Query q = query(QStringLiteral("select column_name from information_schema.columns where table_schema=current_schema() "
                                            "and table_name=:t order by ordinal_position"),
                             {{QStringLiteral("t"), table}});
             !q.eof(); q.next())
            out << q.str(0);
    }
    return out;
}

bool Db::lockRow(const QString& table, const QString& column, const QVariant& key)
{
    // a lock that changes nothing: an update, even of a column to itself, is a change to the
    // triggers of the table (the stored openings after the row's date would be thrown away).
    // SQLite's write transaction holds the whole file already; PostgreSQL locks the rows, waits
    // for whoever holds them and reads them as that one left them. A row deleted meanwhile is not found.
    const QString sql = m_engine == DbEngine::Postgres && inTransaction()
        ? QStringLiteral("select count(*) from (select 1 from %1 where %2=:k for update) t")
        : QStringLiteral("select count(*) from %1 where %2=:k");
    return scalar(sql.arg(table, column), {{QStringLiteral("k"), key}}).toLongLong() > 0;
}

void Db::holdTables(const QString& tables, TableHold how)
{
    if (m_engine != DbEngine::Postgres)
        return;
    exec(QStringLiteral("lock table %1 in %2 mode").arg(tables, how == TableHold::Shared ? QLatin1String("share") : QLatin1String("share row exclusive")));
}

void Db::truncate(const QString& table)
{
    exec((m_engine == DbEngine::Postgres ? QStringLiteral("truncate %1") : QStringLiteral("delete from %1")).arg(table));
}

void Db::lockNumbering()
{
    if (m_engine != DbEngine::Postgres || !inTransaction())
        return;
    // one fixed key for the running ids and numbers of every document family
    constexpr qint64 kNumberingLock = 0x7a6f7661'00000001LL;
    scalar(QStringLiteral("select pg_advisory_xact_lock(:k)"), {{QStringLiteral("k"), kNumberingLock}});
}

qint64 Db::nextId(const QString& sequence, const QString& column, const QStringList& tables)
{
    const auto largest = [&] {
        qint64 top = 0;
        for (const QString& t : tables)
            top = std::max(top, scalar(QStringLiteral("select max(%1) from %2").arg(column, t)).toLongLong());
        return top;
    };
    if (m_engine == DbEngine::Postgres && inTransaction()) {
        auto known = m_sequences.constFind(sequence);
        if (known == m_sequences.cend())
            known = m_sequences.insert(sequence, !scalar(QStringLiteral("select to_regclass(:s)::text"), {{QStringLiteral("s"), sequence}}).isNull());
        if (*known) {
            const Params seq{{QStringLiteral("s"), sequence}};
            const qint64 drawn = scalar(QStringLiteral("select nextval(:s)"), seq).toLongLong();
            if (drawn > largest())
                return drawn;
            // rows came in another way: move the sequence past them, one program at a time
            lockNumbering();
            scalar(QStringLiteral("select setval(:s,greatest(:top,(select last_value from %1)))").arg(sequence),
                   {{QStringLiteral("s"), sequence}, {QStringLiteral("top"), largest()}});
            return scalar(QStringLiteral("select nextval(:s)"), seq).toLongLong();
        }
    }
    lockNumbering();
    return largest() + 1;
}

bool Db::sqliteStatement(const char* sql, QString* error, QString* code)
{
    QSqlQuery q(handle());
    if (q.exec(QString::fromLatin1(sql)))
        return true;
    *error = errorText(q.lastError());
    if (code)
        *code = q.lastError().nativeErrorCode();
    return false;
}

void Db::begin()
{
    if (m_txDepth == 0) {
        QString error;
        if (m_engine == DbEngine::Sqlite) {
            // every transaction writes: it takes the write lock at once, waiting its turn behind
            // another program's. One that read first could not wait for the lock later (its
            // snapshot would be out of date) and would fail at once.
            QString code;
            if (!sqliteStatement("begin immediate", &error, &code))
                throw DbError(error, code);
        } else if (!handle().transaction()) {
            throw dbError(handle().lastError());
        }
    }
    ++m_txDepth;
}

void Db::commit()
{
    if (m_txDepth == 1) {
        QString error;
        QString code;
        const bool ok = m_engine == DbEngine::Sqlite ? sqliteStatement("commit", &error, &code) : handle().commit();
        if (!ok) {
            const DbError failure = m_engine == DbEngine::Sqlite ? DbError(error, code) : dbError(handle().lastError());
            rollbackNow();
            m_txDepth = 0;
            throw failure;
        }
    }
    if (m_txDepth > 0)
        --m_txDepth;
}

void Db::rollbackNow()
{
    if (m_engine == DbEngine::Sqlite) {
        QString ignored;
        sqliteStatement("rollback", &ignored);
    } else {
        handle().rollback();
    }
}

void Db::rollback()
{
    if (m_txDepth > 0) {
        rollbackNow();
        m_txDepth = 0;
    }
}

bool ValueUsed(Db& db, const ColumnRef& where, const QVariant& value)
{
    return !db.query(QStringLiteral("select 1 from %1 where %2=:v limit 1").arg(QLatin1String(where.table), QLatin1String(where.column)),
                     {{QStringLiteral("v"), value}})
                .eof();
}

QString FirstUse(Db& db, const QList<ColumnRef>& columns, const QVariant& value)
{
    for (const ColumnRef& c : columns)
        if (ValueUsed(db, c, value))
            return QLatin1String(c.table);
    return {};
}

Transaction::Transaction(Db& db) : m_db(db)
{
    m_outer = !db.inTransaction();
    if (m_outer)
        db.begin();
}

Transaction::~Transaction()
{
    if (m_outer && !m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_outer && !m_done)
        m_db.commit();
    m_done = true;
}

} // namespace zova
