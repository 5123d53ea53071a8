#pragma once

#include "Database.h"

#include <memory>

// Where account sets live. Embedded sets are files in a data folder; server
// sets are databases on a PostgreSQL server. A set's name is also its
// database (or file) name, so it is checked before it reaches any statement.
bool IsValidAccountSetName(const QString &name); // [A-Za-z0-9_]{1,30}

class AccountSetStore {
public:
    virtual ~AccountSetStore() = default;
    virtual bool exists(const QString &name) = 0;
    // Makes a new, initialised set; throws DbError when the name is taken or bad.
    virtual void create(const QString &name, const QString &companyName) = 0;
    virtual void drop(const QString &name) = 0;
    virtual std::unique_ptr<Database> open(const QString &name, const QString &connectionName) = 0;
};

class SqliteStore : public AccountSetStore {
public:
    explicit SqliteStore(const QString &folder);
    QString fileOf(const QString &name) const;
    bool exists(const QString &name) override;
    void create(const QString &name, const QString &companyName) override;
    void drop(const QString &name) override;
    std::unique_ptr<Database> open(const QString &name, const QString &connectionName) override;

private:
    QString folder_;
};

class PostgresStore : public AccountSetStore {
public:
    // server.dbName is the maintenance database to connect to ("postgres" when empty).
    explicit PostgresStore(PgParams server);
    bool exists(const QString &name) override;
    void create(const QString &name, const QString &companyName) override;
    void drop(const QString &name) override;
    std::unique_ptr<Database> open(const QString &name, const QString &connectionName) override;

private:
    std::unique_ptr<Database> maintenance();
    PgParams server_;
};
