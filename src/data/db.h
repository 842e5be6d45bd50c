#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QHash>
#include <memory>
#include <stdexcept>

namespace zova {

enum class DbEngine { Sqlite, Postgres };

/// Where the books are: an SQLite file, or a PostgreSQL database.
struct DbConfig {
    DbEngine engine = DbEngine::Sqlite;
    QString path;       ///< SQLite file
    QString host;       ///< PostgreSQL server
    int port = 5432;
    QString database;
    QString user;
    QString password;   ///< never read from zova.ini; PGPASSWORD / ~/.pgpass otherwise
};

/// A database failure; what() and message() carry the engine's own text, code() the engine's
/// own error code (SQLSTATE on PostgreSQL, the result code on SQLite), empty when there is none.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& code = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }
    /// Another connection held a lock longer than this one would wait for it (or the two waited
    /// for each other): running the whole transaction again may well succeed.
    bool isLockConflict() const;
private:
    QString m_message;
    QString m_code;
};

/// Bound values by name, without the colon: {{"pid", 5}, {"dt", QDate(...)}}.
using Params = QVariantMap;

/// Dates and date-times travel as text on both engines.
QString DateText(const QDate& d);
QString DateTimeText(const QDateTime& dt);
QDate TextToDate(const QString& text);
QDateTime TextToDateTime(const QString& text);

/// Converts a value for binding: dates to text, booleans to 0/1.
QVariant BindableValue(const QVariant& v);

/// Rewrites ":name" placeholders (outside quotes, not "::") as "?" and returns the names in order.
QString TranslateNamedParams(const QString& sql, QStringList* names);

/// The values of the placeholders TranslateNamedParams named, in their order and ready to bind;
/// DbError "参数 :name 未赋值" for a name without a value.
QVariantList NamedValues(const QStringList& names, const Params& params);

/// The rows of one select, read forward. Starts on the first row; eof() when there is none.
class Query {
public:
    Query() = default;
    explicit Query(QSqlQuery q);

    bool eof() const { return !m_valid; }
    bool isEmpty() const { return m_empty; }
    void next();

    int columnCount() const { return m_record.count(); }
    QString columnName(int i) const { return m_record.fieldName(i); }
    int indexOf(const QString& column) const;

    /// Raw value; NULL stays NULL.
    QVariant value(const QString& column) const;
    QVariant value(int i) const;
    /// Text; NULL reads as empty.
    QString str(const QString& column) const;
    QString str(int i) const;
    /// Number; NULL reads as 0.
    double num(const QString& column) const;
    double num(int i) const;
    qint64 integer(const QString& column) const;
    qint64 integer(int i) const;
    bool flag(const QString& column) const { return integer(column) != 0; }

private:
    QSqlQuery m_q;
    QSqlRecord m_record;
    bool m_valid = false;
    bool m_empty = true;
    std::shared_ptr<void> m_lease;  ///< a kept statement, given back when the last copy goes
    friend class Db;
};

/// One connection to the books. Every statement runs with bound values.
class Db {
public:
    Db();
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    /// Opens the connection; throws DbError with the engine's message. A missing SQLite file is an error.
    void open(const DbConfig& config);
    /// Creates a new SQLite file (for init); throws when it exists.
    void create(const QString& sqlitePath);
    void close();
    bool isOpen() const;
    DbEngine engine() const { return m_engine; }
    const DbConfig& config() const { return m_config; }
    QSqlDatabase handle() const;

    /// Runs a select and returns its rows.
    Query query(const QString& sql, const Params& params = {});
    /// Runs a statement; returns the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    /// First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString& sql, const Params& params = {});
    /// The columns of the first row, or an empty list without rows (a lookup by key; the
    /// statement is kept prepared like those of exec and scalar).
    QVariantList firstRow(const QString& sql, const Params& params = {});

    /// Autonumber of the row just inserted into table (its autonumber column).
    qint64 lastInsertId(const QString& table, const QString& column);
    /// Starts the autonumber column of an (emptied) table again at 1.
    void restartAutonumber(const QString& table, const QString& column);

    QStringList tables();
    QStringList columns(const QString& table);

    /// Inside a transaction: waits for whoever is changing the row of table whose column equals
    /// key, and holds it until the transaction ends. A lock, not a change: no trigger fires.
    /// False when there is no such row (any more).
    bool lockRow(const QString& table, const QString& column, const QVariant& key);

    /// How holdTables holds its tables.
    enum class TableHold {
        Shared,    ///< lets other Shared holders in; keeps out writers and Exclusive holders
        Exclusive  ///< keeps out writers and every other holder; plain reads go on
    };
    /// Inside a transaction on PostgreSQL: waits for the tables (names fixed in the code, "djm, djd")
    /// as held and holds them so until the transaction ends (a table lock in share or share row
    /// exclusive mode). SQLite lets one writer in at a time anyway: there it does nothing.
    void holdTables(const QString& tables, TableHold how);

    /// Empties a table inside the transaction: truncate on PostgreSQL, where rows deleted in a
    /// transaction stay in the table until it ends for every later statement to step over;
    /// delete on SQLite.
    void truncate(const QString& table);

    /// Serialises the handing out of document ids and numbers between programs: inside a
    /// transaction on PostgreSQL, waits for and holds a lock of the books until that transaction
    /// ends. SQLite lets one writer in at a time anyway, so there it does nothing.
    void lockNumbering();

    /// A fresh id one above the largest key of the tables, for a row to be inserted in this
    /// transaction. SQLite: the largest plus one (the transaction's write lock keeps it ours).
    /// PostgreSQL: drawn from the books' sequence without waiting for other saves, so that a
    /// save holds no lock of the books from its id to its commit; a sequence behind the tables
    /// (books moved in) is first moved past them. Outside a transaction, or on books without the
    /// sequence, it is the largest plus one under lockNumbering.
    qint64 nextId(const QString& sequence, const QString& column, const QStringList& tables);

    /// How long one statement waits for a lock another connection holds before it fails with a
    /// lock conflict (PostgreSQL lock_timeout, SQLite busy timeout). 10 s unless set.
    void setLockTimeout(int milliseconds);
    int lockTimeout() const { return m_lockTimeoutMs; }

    /// Begins a transaction. On SQLite it takes the write lock at once (waiting up to the busy
    /// timeout for another program to finish), so that it never fails halfway for want of it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    /// The connection of the program (the data module's one connection); on a thread that made a
    /// MainDbScope, the connection of that scope.
    static Db& main();

private:
    QSqlQuery run(const QString& sql, const Params& params, bool forwardOnly);
    /// Queries read their rows forward as they come (else the whole result at once).
    bool streams() const;
    /// The first row's values, columns of them (-1: all); empty without a row.
    QVariantList firstValues(const QString& sql, const Params& params, int columns);
    /// Runs a statement through a prepared statement kept for the connection (its rows are read
    /// at once by the caller and then released). Null while that statement is still being read
    /// by a Query: the caller then runs the statement on its own.
    QSqlQuery* runCached(const QString& sql, const Params& params);
    void clearStatementCache();
    void afterOpen();
    void applyLockTimeout();
    void keepStatistics();
    QSqlDatabase connection(const QString& driver);
    bool sqliteStatement(const char* sql, QString* error, QString* code = nullptr);
    void rollbackNow();

    QString m_name;
    DbEngine m_engine = DbEngine::Sqlite;
    DbConfig m_config;
    int m_txDepth = 0;
    int m_lockTimeoutMs = 10000;
    struct CachedStatement;
    QHash<QString, std::shared_ptr<CachedStatement>> m_statements;
    QHash<QString, bool> m_sequences;  ///< PostgreSQL: whether the books have the sequence
    friend class Transaction;
};

/// While it lives, Db::main() on the thread that made it is the given connection. A QSqlDatabase
/// belongs to the thread that opened it: work moved to a thread of its own opens a connection of
/// its own to the same books there, and the routines it calls find it as the program's. Scopes nest.
class MainDbScope {
public:
    explicit MainDbScope(Db& db);
    ~MainDbScope();
    MainDbScope(const MainDbScope&) = delete;
    MainDbScope& operator=(const MainDbScope&) = delete;
private:
    Db* m_previous;
};

/// A column that may hold a code: table and column names fixed in the code, never typed.
struct ColumnRef {
    const char* table;
    const char* column;
};

/// True when some row of column holds value.
bool ValueUsed(Db& db, const ColumnRef& where, const QVariant& value);
/// The table of the first column that holds value, or empty text (the books declare no foreign
/// keys, so whether a code is still used is asked of the tables that name it).
QString FirstUse(Db& db, const QList<ColumnRef>& columns, const QVariant& value);

/// The Chinese text a clerk sees when the books stayed locked by others past every retry.
QString LockConflictText();

/// Runs body, which does its work in one Transaction of db, again when it failed only for a lock
/// another connection held too long (or a deadlock), at most attempts times in all; then throws
/// DbError(LockConflictText()). Inside a transaction already running there is nothing to run
/// again: the conflict goes to whoever began it.
template <class Body>
void RetryOnLockConflict(Db& db, Body&& body, int attempts = 3)
{
    for (int attempt = 1;; ++attempt) {
        const bool outer = !db.inTransaction();
        try {
            body();
            return;
        } catch (const DbError& e) {
            if (!outer || !e.isLockConflict())
                throw;
            db.rollback();
            if (attempt >= attempts)
                throw DbError(LockConflictText(), e.code());
        }
    }
}

/// Begins a transaction (or joins the one already running) and rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
private:
    Db& m_db;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace zova
