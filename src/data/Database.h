#pragma once

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

enum class Dialect { Sqlite, Postgres };

struct ChangeLogQueue; // ChangeLog.h

// A database statement that failed; the text says which and why.
class DbError : public std::runtime_error {
public:
    // Busy: another program held the set's write lock past the wait.
    // ConnectionLost: the server connection is gone (reopened before the next statement).
    // Stale: an editor's copy was changed or deleted meanwhile (RowWriter.h).
    enum class Kind { Statement, Busy, ConnectionLost, Stale };
    explicit DbError(const QString &message, Kind kind = Kind::Statement)
        : std::runtime_error(message.toStdString()), kind_(kind)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Connection values of a server account set.
struct PgParams {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
    QString dbName;
    // Every other libpq keyword given (sslmode, sslrootcert, connect_timeout,
    // options, …), passed to the server connection as given.
    QMap<QString, QString> options;

    // "host=… port=… dbname=… user=… password=… sslmode=…", as libpq writes
    // it. A keyword libpq does not know is refused, never dropped: a dropped
    // sslmode would connect in the clear.
    static PgParams fromConnInfo(const QString &conninfo);
    // The libpq keywords a connection string may hold.
    static const QStringList &knownKeywords();
    // The SSL modes libpq knows, weakest first.
    static const QStringList &sslModes();
};

// One connection to one account set, and the dialect it speaks. Every
// statement goes through exec() with bound values; dates, moments and money
// are turned into the stored form here, so no caller can get it wrong.
class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // connectionName must be unique per thread that uses it.
    static std::unique_ptr<Database> openSqlite(const QString &file, const QString &connectionName);
    // An existing account set file: recognised read-only first (an SQLite file
    // with a set's tables and version row), so another program's file is
    // refused ("不是Kovrel帐套文件") before anything in it changes.
    static std::unique_ptr<Database> openAccountSetFile(const QString &file, const QString &connectionName);
    static std::unique_ptr<Database> openPostgres(const PgParams &params, const QString &connectionName);
    // Another connection to the same set with the same settings, for the
    // calling thread (a worker's own); any thread may call it. Throws
    // DbError when the set cannot be shared (an in-memory SQLite set).
    std::unique_ptr<Database> openAnother(const QString &connectionName) const;

    Dialect dialect() const { return dialect_; }
    bool isPostgres() const { return dialect_ == Dialect::Postgres; }
    QString connectionName() const { return connectionName_; }
    QSqlDatabase handle() const;
    QString databaseName() const { return databaseName_; }

    // Runs a statement with "?" placeholders; throws DbError on failure.
    // A null QString binds as '', an invalid QVariant as NULL.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    int execCount(const QString &sql, const QVariantList &params = {}); // rows affected

    bool tableExists(const QString &table);

    // A statement prepared once and run many times (bulk writes).
    class Prepared {
    public:
        // Runs it; the query holds any rows it returns until the next run.
        QSqlQuery &run(const QVariantList &params);
    private:
        friend class Database;
        Prepared(Database &db, const QString &sql);
        Database &db_;
        QSqlQuery query_;
        QString sql_;
    };
    Prepared prepare(const QString &sql);

    // The one clock every stored moment uses: the server's local time.
    QDateTime ServerNow();
    // The same clock as an SQL expression, as text in the stored form.
    QString serverNowSql() const;

    // Stored form of a moment: "yyyy-MM-dd HH:mm:ss"; a date is its midnight.
    static QString toDbText(const QDateTime &moment);
    static QString toDbText(QDate date);
    // A moment as read back from either engine; null when empty.
    static QDateTime toDateTime(const QVariant &value);
    // The day of a stored moment, read without building the moment (a local
    // moment costs a time-zone lookup each); invalid when empty.
    static QDate toDate(const QVariant &value);

    // A value as it is bound: dates and moments as their stored text, money as units.
    QVariant bindable(const QVariant &value) const;

    // Dialect pieces for the few places where the engines differ.
    QString forUpdate() const; // row lock suffix of a SELECT (empty on SQLite)
    QString sumMoney(const QString &expr) const; // exact integer sum, 0 when none
    // The day of a stored moment, for grouping; read it back with toDate().
    QString dayOf(const QString &moment) const;

    // Transaction state, driven by Transaction only.
    int transactionDepth() const { return txDepth_; }
    // The change log's rows recorded in the open transaction (ChangeLog.h).
    ChangeLogQueue &changeLogQueue();

    // True after a statement found the server connection gone; the next
    // statement outside a transaction reopens it first.
    bool connectionLost() const { return connectionLost_; }
    // Closes and reopens the connection (server sets); throws DbError when it cannot.
    void reconnect();

private:
    friend class Transaction;
    Database(Dialect dialect, const QString &connectionName);
    // The error to throw for a failed statement, by what the engine said.
    DbError failure(const class QSqlError &error, const QString &what, const QString &sql);
    void reopenIfLost();
    // Per-connection server settings: messages, lock and idle timeouts.
    void applySessionSettings();

    Dialect dialect_;
    QString connectionName_;
    QString databaseName_;
    int txDepth_ = 0;
    bool rollbackOnly_ = false;
    bool connectionLost_ = false;
    std::unique_ptr<ChangeLogQueue> changeLog_;
};

// RAII transaction guard. The outermost guard begins (SQLite: BEGIN
// IMMEDIATE, so writers queue at the start instead of failing midway) and
// commits or rolls back; inner guards join it. Leaving a scope without
// commit() rolls the whole transaction back.
class Transaction {
public:
    // TempOnly: the transaction writes only the connection's temporary
    // tables, so on SQLite it takes no write lock on the set (other
    // workstations need not wait).
    // Snapshot: reads only, and every read sees the set as of one moment
    // while other workstations go on writing (a check, a backup).
    enum class Lock { Write, TempOnly, Snapshot };
    explicit Transaction(Database &db, Lock lock = Lock::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &db_;
    bool outermost_ = false;
    bool done_ = false;
};

// Binds each value in turn; a tiny helper so call sites read as a list.
inline QVariantList Params(std::initializer_list<QVariant> values) { return QVariantList(values); }
