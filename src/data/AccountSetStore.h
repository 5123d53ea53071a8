#pragma once

#include "Database.h"

#include <QDateTime>
#include <functional>
#include <memory>

// Where account sets live. Embedded sets are files in a data folder; server
// sets are databases on a PostgreSQL server. A set's name is also its
// database (or file) name, so it is checked before it reaches any statement.
bool IsValidAccountSetName(const QString &name); // [A-Za-z0-9_]{1,30}

// What the options dialog shows about a set's storage.
struct AccountSetFileInfo {
    QString path;     // file, or server/database
    qint64 bytes = -1; // -1 when unknown
    QDateTime created, modified, accessed; // invalid when unknown
};

class AccountSetStore {
public:
    virtual ~AccountSetStore() = default;
    virtual bool exists(const QString &name) = 0;
    // Makes a new, initialised set; throws DbError when the name is taken or bad.
    void create(const QString &name, const QString &companyName);
    // Makes a new set and lets fill() write it (tables and rows). The set
    // appears only when fill() succeeds; a failure leaves nothing behind.
    virtual void build(const QString &name, const std::function<void(Database &)> &fill) = 0;
    virtual void drop(const QString &name) = 0;
    virtual std::unique_ptr<Database> open(const QString &name, const QString &connectionName) = 0;

    // The registry of account sets (ZANAccount), created when missing.
    virtual std::unique_ptr<Database> openRegistry() = 0;
    // Where the set is kept, for the registry's FileName and for display.
    virtual QString location(const QString &name) const = 0;
    virtual AccountSetFileInfo fileInfo(const QString &name) = 0;
    // Ends the connections of other workstations to the set (server only),
    // all but keep's when given.
    virtual void endOtherConnections(const QString &name, Database *keep = nullptr) = 0;
    // Sets present in the store, whether registered or not.
    virtual QStringList names() = 0;
    virtual bool isServer() const = 0;
};

// Makes a set file at `file` that fill() writes: built under a working name
// and linked into place only when complete; never replaces an existing file.
void BuildSqliteSetFile(const QString &file, const std::function<void(Database &)> &fill);

class SqliteStore : public AccountSetStore {
public:
    explicit SqliteStore(const QString &folder);
    QString folder() const { return folder_; }
    QString fileOf(const QString &name) const;
    bool exists(const QString &name) override;
    void build(const QString &name, const std::function<void(Database &)> &fill) override;
    void drop(const QString &name) override;
    std::unique_ptr<Database> open(const QString &name, const QString &connectionName) override;
    std::unique_ptr<Database> openRegistry() override;
    QString location(const QString &name) const override;
    AccountSetFileInfo fileInfo(const QString &name) override;
    void endOtherConnections(const QString &, Database *) override {}
    QStringList names() override;
    bool isServer() const override { return false; }

private:
    QString folder_;
};

class PostgresStore : public AccountSetStore {
public:
    // server.dbName is the maintenance database to connect to ("postgres" when empty).
    explicit PostgresStore(PgParams server, QString registryName = QStringLiteral("zanaccount"));
    bool exists(const QString &name) override;
    void build(const QString &name, const std::function<void(Database &)> &fill) override;
    void drop(const QString &name) override;
    std::unique_ptr<Database> open(const QString &name, const QString &connectionName) override;
    std::unique_ptr<Database> openRegistry() override;
    QString location(const QString &name) const override;
    AccountSetFileInfo fileInfo(const QString &name) override;
    void endOtherConnections(const QString &name, Database *keep = nullptr) override;
    QStringList names() override;
    bool isServer() const override { return true; }

    // ALTER ROLE of the connecting login; the new password is bound, not spliced.
    void changePassword(const QString &newPassword);

private:
    std::unique_ptr<Database> maintenance();
    void dropDatabase(const QString &dbName);
    PgParams server_;
    QString registryName_;
};
