/*
 * Gives the bulk paths direct access to the SQLite connection that Qt's driver holds. Statements
 * are prepared on that raw connection, and failures from prepare, bind or step are turned into
 * DbError. The interrupter uses the same connection to stop a running statement.
 */
#include "SqliteStatement.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace {
sqlite3 *connectionOf(Database &db)
{
    // The variant holds a sqlite3 pointer, so constData() points to that pointer and is
    // dereferenced once.
    const QVariant handle = db.handle().driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}
} // namespace

std::function<void()> SqliteInterrupter(Database &db)
{
    sqlite3 *connection = db.isPostgres() ? nullptr : connectionOf(db);
    return [connection] {
        if (connection)
            sqlite3_interrupt(connection);
    };
}

sqlite3_stmt *PrepareOnSqlite(Database &db, const QString &sql)
{
    sqlite3 *connection = connectionOf(db);
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; empty text succeeds and leaves stmt null.
    sqlite3_stmt *stmt = nullptr;
    if (!connection || sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("语句准备失败：%1").arg(connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString()));
    return stmt;
}

void CheckSqliteBind(int rc)
{
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("语句执行失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void ThrowSqliteStep(sqlite3_stmt *stmt)
{
    // The message is copied before the reset, which may change the connection's error state.
    const QString why = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    sqlite3_reset(stmt);
    throw DbError(QStringLiteral("语句执行失败：%1").arg(why));
}
