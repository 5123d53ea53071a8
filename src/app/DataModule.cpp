/*
 * Opens an account set in steps: check that it is one, migrate its schema, add missing system
 * templates. db_ takes the connection only after all of them, so a throw on the way leaves the
 * module closed.
 */
#include "DataModule.h"

#include "data/LoginService.h"
#include "data/SchemaMigration.h"
#include "print/SystemTemplates.h"

void DataModule::connect(const ConnectionSettings &settings)
{
    close();
    auto db = settings.open(QStringLiteral("ADoConn"));
    if (!LooksLikeAccountSet(*db))
        throw DbError(QStringLiteral("『%1』不是本系统的帐套").arg(settings.dbName));
    // A set from an older release gets its missing tables and columns.
    if (MigrateAccountSet(*db) == MigrationResult::NewerThanProgram)
        throw DbError(QStringLiteral("帐套『%1』由更新版本的程序创建，请升级本程序后再打开！").arg(settings.dbName));
    InstallMissingSystemTemplates(*db);
    db_ = std::move(db);
}

void DataModule::close()
{
    db_.reset();
}
