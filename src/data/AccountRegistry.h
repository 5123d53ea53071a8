#pragma once

#include "Database.h"

#include <QDateTime>
#include <QList>

// One registered account set: a row of the registry's table account.
struct AccountSetEntry {
    int accountId = 0;
    QString dbType;   // AppName of the program that registered it
    QString dbName;   // database or file name
    QString corpName; // description shown to the user
    QDateTime createDate;
    QString fileName; // where it is kept
};

// The registry of account sets (ZANAccount): which sets exist and what they
// are called. Works on a connection to the registry database.
class AccountRegistry {
public:
    explicit AccountRegistry(Database &db);

    // Creates the table when missing and adds columns older registries lack.
    void prepare();
    // Rows of this program (DBType equal to appName in any case) and rows of no program.
    QList<AccountSetEntry> list(const QString &appName);
    bool contains(const QString &dbName);
    void add(const QString &appName, const QString &dbName, const QString &corpName, const QString &fileName);
    void remove(const QString &dbName);
    // SetAccountSetName: false when no row carries the name.
    bool setDescription(const QString &dbName, const QString &corpName);

private:
    Database &db_;
};
