#include "TestDb.h"

#include "data/AccountSetInit.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString pgEnv()
{
    return qEnvironmentVariable("KOVREL_TEST_PG");
}

QString uniqueName(const char *base)
{
    static QAtomicInt n;
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(n.fetchAndAddRelaxed(1));
}

// Each test program gets its own database, so programs may run side by side.
PgParams testPgParams()
{
    PgParams p = PgParams::fromConnInfo(pgEnv());
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    const QString dbName = (p.dbName.isEmpty() ? QStringLiteral("kovrel_test") : p.dbName) + u'_' + program;
    static bool created = false;
    if (!created) {
        PgParams admin = p;
        admin.dbName = QStringLiteral("postgres");
        auto db = Database::openPostgres(admin, uniqueName("pgadmin"));
        if (db->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {dbName}).toInt() == 0)
            db->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(dbName));
        created = true;
    }
    p.dbName = dbName;
    return p;
}
} // namespace

std::vector<std::string> TestEngines()
{
    std::vector<std::string> engines{"Sqlite"};
    if (!pgEnv().isEmpty())
        engines.push_back("Postgres");
    return engines;
}

std::unique_ptr<Database> DbTest::openEmpty(const QString &connectionName)
{
    if (isPg()) {
        pg = testPgParams();
        auto d = Database::openPostgres(pg, connectionName);
        d->exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
        d->exec(QStringLiteral("CREATE SCHEMA public"));
        return d;
    }
    sqliteFile = dir.filePath(QStringLiteral("set.kdb"));
    return Database::openSqlite(sqliteFile, connectionName);
}

void DbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    db = openEmpty(uniqueName("test"));
    InitializeAccountSet(*db, QStringLiteral("测试单位"));
}

void DbTest::TearDown()
{
    db.reset();
}

std::unique_ptr<Database> DbTest::openAnother(const QString &connectionName) const
{
    if (isPg())
        return Database::openPostgres(pg, connectionName);
    return Database::openSqlite(sqliteFile, connectionName);
}
