#pragma once

#include "Database.h"

#include <functional>

struct sqlite3_stmt;

// A statement prepared straight on the SQLite library under Qt's driver, for
// the bulk paths (BulkInsert, RowReader) where Qt's generic binding costs
// more than SQLite's own work. Finalised by the caller.
sqlite3_stmt *PrepareOnSqlite(Database &db, const QString &sql);

// A bind that did not take, as the DbError every statement throws.
void CheckSqliteBind(int rc);
// A step that failed: the statement is reset and its message thrown.
[[noreturn]] void ThrowSqliteStep(sqlite3_stmt *stmt);

// Stops the statement the connection is running, from any thread, while the
// connection stays open (it fails as interrupted); does nothing on a server set.
std::function<void()> SqliteInterrupter(Database &db);
