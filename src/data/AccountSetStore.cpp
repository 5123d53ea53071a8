/*
 * Keeps account sets either as SQLite files in a folder or as databases on a PostgreSQL server,
 * behind the same operations. On both engines a new set is filled under a working name by the
 * caller's function and gets its real name only when that has finished, so a broken build is never
 * listed as a set. Names are checked before they go into a path or an SQL identifier. The server
 * store keeps no connection open: each operation makes its own, and administrative commands go
 * through maintenance().
 */
#include "AccountSetStore.h"

#include "AccountSetInit.h"
#include "DiskSync.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Needed wherever a name is spliced into a file path or a quoted identifier, as neither can be
// passed as a bound value.
void requireValidName(const QString &name)
{
    if (!IsValidAccountSetName(name))
        throw DbError(QStringLiteral("帐套名称“%1”不合法：只允许字母、数字和下划线，最多30个字符").arg(name));
}

// Names the stores use themselves; a set may not take them on either engine,
// so a backup always restores on the other one.
void requireFreeName(const QString &name)
{
    requireValidName(name);
    static const QStringList reserved{QStringLiteral("zanaccount"), QStringLiteral("postgres"),
                                      QStringLiteral("template0"), QStringLiteral("template1")};
    // The list is in lower case, so "Postgres" and "ZANAccount" are refused too.
    if (reserved.contains(name.toLower()))
        throw DbError(QStringLiteral("帐套名称“%1”是系统保留的名称，请重新输入").arg(name));
}

QString uniqueConnectionName(const QString &base)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2").arg(base).arg(counter.fetchAndAddRelaxed(1));
}

// The empty suffix stands for the database file itself. The side files must go as well, since
// SQLite would take a leftover -wal or -journal as belonging to the next database of that name.
void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

const QString kSetSuffix = QStringLiteral(".kdb");
} // namespace

bool IsValidAccountSetName(const QString &name)
{
    // Letters and digits are ASCII only. Dots, slashes, quotes and "-" are kept out, and the
    // stores rely on that for paths, for SQL and for telling working databases from sets.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,30}$"));
    return re.match(name).hasMatch();
}

void AccountSetStore::create(const QString &name, const QString &companyName)
{
    build(name, [&](Database &db) { InitializeAccountSet(db, companyName); });
}

SqliteStore::SqliteStore(const QString &folder) : folder_(folder) {}

// Throws on an invalid name. "abcdb2025" becomes abcdb2025.kdb in the store's folder.
QString SqliteStore::fileOf(const QString &name) const
{
    requireValidName(name);
    return QDir(folder_).filePath(name + kSetSuffix);
}

bool SqliteStore::exists(const QString &name)
{
    // Validity is tested first because fileOf would throw; a bad name simply does not exist.
    return IsValidAccountSetName(name) && QFile::exists(fileOf(name));
}

void SqliteStore::build(const QString &name, const std::function<void(Database &)> &fill)
{
    requireFreeName(name);
    const QString file = fileOf(name);
    // Gives an early, readable refusal before any work is done. A set that appears during the
    // build is caught by link() in BuildSqliteSetFile.
    if (QFile::exists(file))
        throw DbError(QStringLiteral("已经存在『%1』帐套").arg(name));
    if (!MakePrivateFolder(folder_))
        throw DbError(QStringLiteral("无法创建帐套目录 %1").arg(folder_));
    BuildSqliteSetFile(file, fill);
}

// The folder of file must already exist. fill runs on an open connection to the working file and
// may throw, in which case nothing appears under the final name.
void BuildSqliteSetFile(const QString &file, const std::function<void(Database &)> &fill)
{
    // Build under a working name and move into place only when complete; a
    // killed build leaves only the working file, cleared by the next one.
    const QString work = file + QStringLiteral(".new");
    removeSqliteFiles(work);
    try {
        auto db = Database::openSqlite(work, uniqueConnectionName(QStringLiteral("create")));
        fill(*db);
        // Copies everything from the write-ahead log into the main file and empties the log. Only
        // the main file gets the final name, so rows still in the -wal would be lost.
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        // The connection was closed while the stack unwound, so the files are no longer in use
        // here.
        removeSqliteFiles(work);
        throw;
    }
    QFile::remove(work + QStringLiteral("-wal"));
    QFile::remove(work + QStringLiteral("-shm"));
    // link() never replaces: a set made meanwhile under the name stays.
    if (::link(QFile::encodeName(work).constData(), QFile::encodeName(file).constData()) != 0) {
        // Saved at once, because the removals that follow make system calls that can change errno.
        const int error = errno;
        removeSqliteFiles(work);
        throw DbError(error == EEXIST ? QStringLiteral("已经存在帐套文件 %1").arg(file)
                                      : QStringLiteral("无法写入帐套文件 %1：%2").arg(file, QString::fromLocal8Bit(strerror(error))));
    }
    // After link() the file has two names, and this takes away only the working one; the data
    // stays under the final name.
    QFile::remove(work);
    SyncFolderOf(file);
}

void SqliteStore::drop(const QString &name)
{
    removeSqliteFiles(fileOf(name));
}

std::unique_ptr<Database> SqliteStore::open(const QString &name, const QString &connectionName)
{
    const QString file = fileOf(name);
    // SQLite creates a missing file by default, so without this check a lost set could open as an
    // empty one.
    if (!QFile::exists(file))
        throw DbError(QStringLiteral("帐套『%1』不存在（%2），可能已被删除、改名，或数据目录不可用")
                          .arg(name, QDir::toNativeSeparators(file)));
    return Database::openAccountSetFile(file, connectionName);
}

std::unique_ptr<Database> SqliteStore::openRegistry()
{
    if (!MakePrivateFolder(folder_))
        throw DbError(QStringLiteral("无法创建帐套目录 %1").arg(folder_));
    // The registry file has no .kdb suffix, so names() does not list it as a set.
    return Database::openSqlite(QDir(folder_).filePath(QStringLiteral("ZANAccount")),
                                uniqueConnectionName(QStringLiteral("registry")));
}

QString SqliteStore::location(const QString &name) const
{
    return QDir::toNativeSeparators(fileOf(name));
}

AccountSetFileInfo SqliteStore::fileInfo(const QString &name)
{
    AccountSetFileInfo info;
    const QFileInfo f(fileOf(name));
    info.path = QDir::toNativeSeparators(f.absoluteFilePath());
    // For a missing file only the path is filled in.
    if (!f.exists())
        return info;
    // Committed pages may still sit in the write-ahead log, so it counts towards the size. A
    // missing -wal adds 0.
    info.bytes = f.size() + QFileInfo(f.filePath() + QStringLiteral("-wal")).size();
    // Not every file system records a birth time; the time of the last metadata change stands in
    // for it.
    info.created = f.birthTime().isValid() ? f.birthTime() : f.metadataChangeTime();
    info.modified = f.lastModified();
    info.accessed = f.lastRead();
    return info;
}

QStringList SqliteStore::names()
{
    QStringList out;
    const QStringList files = QDir(folder_).entryList({QStringLiteral("*") + kSetSuffix}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const QString n = f.chopped(kSetSuffix.size());
        // Files whose names could not be opened as sets, such as "my set.kdb", are passed over.
        // Working files end in .kdb.new and do not match the filter at all.
        if (IsValidAccountSetName(n))
            out << n;
    }
    return out;
}

PostgresStore::PostgresStore(PgParams server, QString registryName)
    : server_(std::move(server)), registryName_(std::move(registryName))
{
    if (server_.dbName.isEmpty())
        server_.dbName = QStringLiteral("postgres");
}

// PostgreSQL cannot drop or rename the database a session is connected to, so these commands run
// from another one, "postgres" unless the parameters name a different one. The connection closes
// when the returned pointer goes.
std::unique_ptr<Database> PostgresStore::maintenance()
{
    return Database::openPostgres(server_, uniqueConnectionName(QStringLiteral("pgstore")));
}

bool PostgresStore::exists(const QString &name)
{
    if (!IsValidAccountSetName(name))
        return false;
    auto db = maintenance();
    return db->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE lower(datname) = lower(?)"), {name}).toInt() > 0;
}

void PostgresStore::build(const QString &name, const std::function<void(Database &)> &fill)
{
    requireFreeName(name);
    if (exists(name))
        throw DbError(QStringLiteral("数据库中已经存在『%1』帐套").arg(name));
    // Built under a working name no set can have (a "-" is never in a set's
    // name) and renamed when complete, so a killed build leaves no half set.
    const QString work = QStringLiteral("kovrel-new-%1").arg(name.toLower());
    // Clears what a killed build of the same name left behind. The prefix has 11 characters, so
    // with a 30-character name the result has 41, within PostgreSQL's limit of 63 bytes.
    dropDatabase(work);
    {
        // template0 is used because it can be copied with any encoding, while template1 allows
        // only its own.
        auto db = maintenance();
        // The name was checked above; identifiers cannot be bound.
        db->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(work));
    }
    try {
        {
            // The inner block closes this connection before the rename, which PostgreSQL refuses
            // while sessions are connected to the database.
            PgParams p = server_;
            p.dbName = work;
            auto db = Database::openPostgres(p, uniqueConnectionName(QStringLiteral("pginit")));
            fill(*db);
        }
        auto db = maintenance();
        // The rename fails if the name was taken during the build, so an existing set is not
        // replaced and the working database is dropped below.
        db->exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(work, name.toLower()));
    } catch (...) {
        // A failing cleanup must not hide the cause: its DbError is swallowed and the throw below
        // passes on the original exception.
        try {
            dropDatabase(work);
        } catch (const DbError &) {
        }
        throw;
    }
}

// dbName must be checked and given in its exact stored case, since it is compared with = and
// spliced into a quoted identifier. Client sessions are ended first because DROP DATABASE fails
// while others are connected. A missing database is no error.
void PostgresStore::dropDatabase(const QString &dbName)
{
    auto db = maintenance();
    db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE backend_type = 'client backend' AND datname = ? AND pid <> pg_backend_pid()"),
             {dbName});
    db->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(dbName));
}

void PostgresStore::drop(const QString &name)
{
    requireValidName(name);
    // build() stores names in lower case, so they are lowered here and in open() to match.
    dropDatabase(name.toLower());
}

std::unique_ptr<Database> PostgresStore::open(const QString &name, const QString &connectionName)
{
    requireValidName(name);
    PgParams p = server_;
    p.dbName = name.toLower();
    return Database::openPostgres(p, connectionName);
}

std::unique_ptr<Database> PostgresStore::openRegistry()
{
    // Only validity is required, not requireFreeName, because the registry may bear a name that is
    // reserved against sets.
    requireValidName(registryName_);
    {
        auto db = maintenance();
        // The registry database is created on first use; later calls find it and go straight to
        // opening it.
        if (db->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {registryName_.toLower()})
                .toInt() == 0)
            db->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(registryName_.toLower()));
    }
    PgParams p = server_;
    p.dbName = registryName_.toLower();
    return Database::openPostgres(p, uniqueConnectionName(QStringLiteral("registry")));
}

QString PostgresStore::location(const QString &name) const
{
    // Gives, for example, "dbhost:5432/abcdb2025".
    return QStringLiteral("%1:%2/%3").arg(server_.host).arg(server_.port).arg(name.toLower());
}

AccountSetFileInfo PostgresStore::fileInfo(const QString &name)
{
    AccountSetFileInfo info;
    info.path = location(name);
    auto db = maintenance();
    // The size is selected from pg_database rather than asked for directly, so an unknown name
    // matches no row instead of raising an error. The times in info are left unset.
    const QVariant size = db->scalar(QStringLiteral("SELECT pg_database_size(datname) FROM pg_database WHERE datname = ?"),
                                     {name.toLower()});
    if (size.isValid())
        info.bytes = size.toLongLong();
    return info;
}

void PostgresStore::endOtherConnections(const QString &name, Database *keep)
{
    requireValidName(name);
    // Without a PostgreSQL connection to keep, the pid is 0, which no backend has, so the
    // condition spares nobody extra. The maintenance session is spared by its own pid.
    const int keepPid = keep && keep->isPostgres() ? keep->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() : 0;
    auto db = maintenance();
    db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE backend_type = 'client backend' AND lower(datname) = lower(?) AND pid <> pg_backend_pid() AND pid <> ?"),
             {name, keepPid});
}

QStringList PostgresStore::names()
{
    QStringList out;
    auto db = maintenance();
    QSqlQuery q = db->exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        // Working databases of unfinished builds drop out here too, as their names contain "-".
        if (IsValidAccountSetName(n) && n != registryName_.toLower() && n != u"postgres")
            out << n;
    }
    return out;
}

// ALTER ROLE takes no bound parameters, hence two steps: the server first builds the finished
// statement from the bound password, then runs it. A password o'k comes back quoted as 'o''k'. It
// applies to the role this store logs in with.
void PostgresStore::changePassword(const QString &newPassword)
{
    auto db = maintenance();
    // format(%L) quotes the password server-side, so no text is spliced here.
    const QString sql = db->scalar(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', current_user, ?::text)"),
                                   {newPassword}).toString();
    db->exec(sql);
}
