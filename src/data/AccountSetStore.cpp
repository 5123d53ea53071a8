#include "AccountSetStore.h"

#include "AccountSetInit.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
void requireValidName(const QString &name)
{
    if (!IsValidAccountSetName(name))
        throw DbError(QStringLiteral("帐套名称“%1”不合法：只允许字母、数字和下划线，最多30个字符").arg(name));
}

QString uniqueConnectionName(const QString &base)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2").arg(base).arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

bool IsValidAccountSetName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,30}$"));
    return re.match(name).hasMatch();
}

SqliteStore::SqliteStore(const QString &folder) : folder_(folder) {}

QString SqliteStore::fileOf(const QString &name) const
{
    requireValidName(name);
    return QDir(folder_).filePath(name + QStringLiteral(".kdb"));
}

bool SqliteStore::exists(const QString &name)
{
    return IsValidAccountSetName(name) && QFile::exists(fileOf(name));
}

void SqliteStore::create(const QString &name, const QString &companyName)
{
    const QString file = fileOf(name);
    if (QFile::exists(file))
        throw DbError(QStringLiteral("已经存在『%1』帐套").arg(name));
    if (!QDir().mkpath(folder_))
        throw DbError(QStringLiteral("无法创建帐套目录 %1").arg(folder_));
    // Build under a working name and move into place only when complete.
    const QString work = file + QStringLiteral(".new");
    QFile::remove(work);
    try {
        auto db = Database::openSqlite(work, uniqueConnectionName(QStringLiteral("create")));
        InitializeAccountSet(*db, companyName);
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-wal"));
        QFile::remove(work + QStringLiteral("-shm"));
        throw;
    }
    QFile::remove(work + QStringLiteral("-wal"));
    QFile::remove(work + QStringLiteral("-shm"));
    if (!QFile::rename(work, file))
        throw DbError(QStringLiteral("无法写入帐套文件 %1").arg(file));
}

void SqliteStore::drop(const QString &name)
{
    const QString file = fileOf(name);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

std::unique_ptr<Database> SqliteStore::open(const QString &name, const QString &connectionName)
{
    const QString file = fileOf(name);
    if (!QFile::exists(file))
        throw DbError(QStringLiteral("帐套『%1』不存在").arg(name));
    return Database::openSqlite(file, connectionName);
}

PostgresStore::PostgresStore(PgParams server) : server_(std::move(server))
{
    if (server_.dbName.isEmpty())
        server_.dbName = QStringLiteral("postgres");
}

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

void PostgresStore::create(const QString &name, const QString &companyName)
{
    requireValidName(name);
    if (exists(name))
        throw DbError(QStringLiteral("数据库中已经存在『%1』帐套").arg(name));
    {
        auto db = maintenance();
        // The name was checked above; identifiers cannot be bound.
        db->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(name.toLower()));
    }
    try {
        auto db = open(name, uniqueConnectionName(QStringLiteral("pginit")));
        InitializeAccountSet(*db, companyName);
    } catch (...) {
        drop(name);
        throw;
    }
}

void PostgresStore::drop(const QString &name)
{
    requireValidName(name);
    auto db = maintenance();
    db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE lower(datname) = lower(?) AND pid <> pg_backend_pid()"),
             {name});
    db->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name.toLower()));
}

std::unique_ptr<Database> PostgresStore::open(const QString &name, const QString &connectionName)
{
    requireValidName(name);
    PgParams p = server_;
    p.dbName = name.toLower();
    return Database::openPostgres(p, connectionName);
}
