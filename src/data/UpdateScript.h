#pragma once

#include "Database.h"

#include <QStringList>
#include <optional>

// Update scripts sent with a release: the first line names the version
// ("-- 数据库版本 20270101"); a script runs once, all or nothing.

// The number after "数据库版本" on the first line; nullopt when the marker is
// missing, 0 when no number follows.
std::optional<qint64> ScriptVersion(const QString &firstLine);

// Statements of a script, cut at ";" outside quotes, comments and dollar
// quotes; statements holding only comments are left out.
QStringList SplitSqlStatements(const QString &script);

struct UpdateResult {
    bool ok = false;
    QString message; // the text to show
    qint64 version = 0; // the set's version afterwards
};

// Checks the script against the set's "数据库版本" and runs it in one
// transaction together with the new version.
UpdateResult RunUpdateScript(Database &db, const QString &file);
