/*
 * Finds the per-computer ini file and the per-user connection settings, and turns the latter into
 * an account set store, an open database or session fields. Settings are opened afresh through
 * QSettings at each access; the one thing kept here between calls is the path override. The
 * program name comes from the first file and names the second as well as the keyring entry, so a
 * changed name leads to other connection settings. Data runs from read() into a ConnectionSettings
 * value and on through pgParams() and store() to open(), while writeServer() and writeChoice()
 * save separate parts of that value.
 */
#include "AppSettings.h"

#include "DiskSync.h"
#include "Keyring.h"

#include "core/PasswordCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString &overridePath()
{
    // Built at the first call, so it is ready whatever calls it first; the reference lets
    // setFilePath() assign to it.
    static QString path;
    return path;
}

QSettings connectionStore()
{
    return QSettings(ConnectionSettings::storePath(), QSettings::IniFormat);
}

// The keyring entry of this program name's server password.
QString keyringKey()
{
    // The program name is part of the key, so installations under different names keep separate
    // passwords in one user's keyring.
    return AppParm::appName() + QStringLiteral("/server-password");
}

// Reads a value, writing the default when it is blank.
QString readOrDefault(QSettings &s, const QString &key, const QString &defaultValue)
{
    // A value of blanks counts as missing, but a real one is returned untrimmed. An empty default
    // is not written back.
    QString v = s.value(key).toString();
    if (v.trimmed().isEmpty() && !defaultValue.isEmpty()) {
        v = defaultValue;
        s.setValue(key, v);
    }
    return v;
}
} // namespace

namespace AppParm {

QString filePath()
{
    // The override wins over everything, test mode included.
    if (!overridePath().isEmpty())
        return overridePath();
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo dirInfo(programDir);
    // Test mode skips the program folder so that tests leave its file alone. A folder that is not
    // writable is passed over even when it already holds an AppParm.ini.
    if (!QStandardPaths::isTestModeEnabled() && dirInfo.isDir() && dirInfo.isWritable())
        return QDir(programDir).filePath(QStringLiteral("AppParm.ini"));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return QDir(config).filePath(QStringLiteral("AppParm.ini"));
}

void setFilePath(const QString &path)
{
    overridePath() = path;
}

QString read(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    const QVariant v = s.value(section + u'/' + key, defaultValue);
    // An unquoted "a,b" in a hand-edited file reads as a list; keep it as typed.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

void write(const QString &section, const QString &key, const QString &value)
{
    // QSettings saves when it is destroyed at the end of this function, so a later read() finds
    // the value.
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(section + u'/' + key, value);
}

QString appName()
{
    const QString name = read(QStringLiteral("LogParm"), QStringLiteral("AppName")).trimmed();
    return name.isEmpty() ? QStringLiteral("ZAN") : name;
}

} // namespace AppParm

QString ConnectionSettings::storePath()
{
    // Asking for the path also resets the modes of the folder and file, on each call.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = QDir(config).filePath(QStringLiteral("Kovrel"));
    // It holds the server password, enciphered: the owner's alone, also
    // where an older release left it readable to all.
    MakePrivateFolder(folder);
    // The owner's execute bit is what lets the folder be entered; without it the ini file in it
    // could not be opened.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString file = QDir(folder).filePath(AppParm::appName() + QStringLiteral(".ini"));
    MakePrivateFile(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

QString ConnectionSettings::defaultDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kovrel/Data"));
}

ConnectionSettings ConnectionSettings::read()
{
    QSettings s = connectionStore();
    ConnectionSettings c;
    // Just the exact text "server" selects the server; a misspelt engine falls back to the
    // embedded one.
    c.engine = readOrDefault(s, QStringLiteral("Engine"), QStringLiteral("embedded")) == u"server" ? Engine::Server
                                                                                                     : Engine::Embedded;
    c.dataFolder = readOrDefault(s, QStringLiteral("DataFolder"), defaultDataFolder());
    c.server = readOrDefault(s, QStringLiteral("DBServer"), QStringLiteral("127.0.0.1"));
    c.dbName = readOrDefault(s, QStringLiteral("DBName"), QStringLiteral("zandb"));
    c.dbDesc = s.value(QStringLiteral("DBDesc")).toString();
    c.user = readOrDefault(s, QStringLiteral("DBUser"), QStringLiteral("postgres"));
    // The keyring holds it when the desktop has one; else the setting, enciphered.
    if (s.value(QStringLiteral("DBPwdInKeyring")).toBool())
        c.password = KeyringLoad(keyringKey()).value_or(QString());
    else
        c.password = DecryptPassword(s.value(QStringLiteral("DBPwd")).toString());
    // An unknown mode leaves the member's initial "prefer" in place, and the stored text is not
    // corrected.
    const QString ssl = s.value(QStringLiteral("DBSslMode")).toString().trimmed();
    if (PgParams::sslModes().contains(ssl))
        c.sslMode = ssl;
    return c;
}

void ConnectionSettings::writeServer() const
{
    QSettings s = connectionStore();
    s.setValue(QStringLiteral("Engine"), engine == Engine::Server ? QStringLiteral("server") : QStringLiteral("embedded"));
    s.setValue(QStringLiteral("DataFolder"), dataFolder);
    s.setValue(QStringLiteral("DBServer"), server);
    s.setValue(QStringLiteral("DBUser"), user);
    // An empty password (the embedded engine's) never asks the keyring.
    const bool inKeyring = !password.isEmpty() && KeyringStore(keyringKey(), password);
    // The old flag must be read before it is overwritten below. When the password no longer goes
    // to the keyring, the earlier entry is removed so that no outdated copy stays there.
    if (!inKeyring && s.value(QStringLiteral("DBPwdInKeyring")).toBool())
        KeyringForget(keyringKey());
    // The flag tells read() which place to look in, so it changes together with DBPwd, which is
    // blanked when the keyring has the password.
    s.setValue(QStringLiteral("DBPwdInKeyring"), inKeyring);
    s.setValue(QStringLiteral("DBPwd"), inKeyring ? QString() : EncryptPassword(password));
    s.setValue(QStringLiteral("DBSslMode"), sslMode);
}

void ConnectionSettings::writeChoice() const
{
    QSettings s = connectionStore();
    s.setValue(QStringLiteral("DBName"), dbName);
    s.setValue(QStringLiteral("DBDesc"), dbDesc);
}

PgParams ConnectionSettings::pgParams(const QString &database) const
{
    PgParams p;
    const QString trimmed = server.trimmed();
    // "dbhost:5433" splits into host "dbhost" and port 5433. Without a colon the port keeps the
    // default of PgParams.
    const int colon = trimmed.lastIndexOf(u':');
    if (colon > 0) {
        p.host = trimmed.left(colon);
        p.port = trimmed.mid(colon + 1).toInt();
    } else {
        p.host = trimmed;
    }
    p.user = user;
    p.password = password;
    p.dbName = database;
    // Checked again because sslMode is a public member that may be set without read(). An unknown
    // mode is left out, and libpq then chooses.
    if (PgParams::sslModes().contains(sslMode))
        p.options.insert(QStringLiteral("sslmode"), sslMode);
    return p;
}

std::unique_ptr<AccountSetStore> ConnectionSettings::store() const
{
    // The store connects to the maintenance database rather than to dbName, since PostgreSQL
    // refuses to drop the database a session is connected to.
    if (engine == Engine::Server)
        return std::make_unique<PostgresStore>(pgParams(QStringLiteral("postgres")));
    return std::make_unique<SqliteStore>(dataFolder);
}

std::unique_ptr<Database> ConnectionSettings::open(const QString &connectionName) const
{
    // The store is a temporary that ends with this statement; the caller owns the returned
    // Database.
    return store()->open(dbName.trimmed(), connectionName);
}

void ConnectionSettings::fillSession(Session &s) const
{
    // The server member holds a default even with the embedded engine, so it is shown for the
    // server engine alone.
    s.DbServer = engine == Engine::Server ? server : QStringLiteral("(本机)");
    s.DbName = dbName;
    s.AccountSetName = dbDesc;
    s.DbUser = user;
    s.DbPassword = password;
    s.AppName = AppParm::appName();
    s.GreenMode = engine == Engine::Embedded;
}
