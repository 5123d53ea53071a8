#pragma once

#include "AccountSetStore.h"
#include "Database.h"
#include "Session.h"

#include <memory>

// Per-computer settings: AppParm.ini, in the program folder when that is
// writable (a portable install), else in the user's config folder.
namespace AppParm {
QString filePath();
void setFilePath(const QString &path); // tests and portable overrides
QString read(const QString &section, const QString &key, const QString &defaultValue = QString());
void write(const QString &section, const QString &key, const QString &value);
QString appName(); // LogParm/AppName, "ZAN" when absent
} // namespace AppParm

enum class Engine { Embedded, Server };

// Which account set to open and how to reach it, kept per user under the
// AppName. The server password is stored only enciphered.
struct ConnectionSettings {
    Engine engine = Engine::Embedded;
    QString dataFolder; // embedded sets
    QString server;     // DBServer: host or host:port
    QString dbName;     // DBName
    QString dbDesc;     // DBDesc
    QString user;       // DBUser
    QString password;   // DBPwd, plain in memory only
    QString sslMode = QStringLiteral("prefer"); // DBSslMode: libpq's sslmode for the server

    // Reads the values, writing each default that is missing.
    static ConnectionSettings read();
    static QString storePath();
    static QString defaultDataFolder();

    void writeServer() const; // engine, DBServer, DBUser, DBPwd, DBSslMode, data folder
    void writeChoice() const; // DBName, DBDesc

    PgParams pgParams(const QString &database = QString()) const;
    std::unique_ptr<AccountSetStore> store() const;
    std::unique_ptr<Database> open(const QString &connectionName) const;
    void fillSession(Session &s) const;
};
