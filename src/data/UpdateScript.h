#pragma once

#include "Database.h"

#include <QStringList>
#include <optional>

// Update scripts sent with a release: the first line names the script's
// number ("-- 数据库版本 20270101"); a script runs once per set, all or
// nothing, recorded in update_script. The set's own schema version belongs
// to the program's migrations alone.

// The number after "数据库版本" on the first line; nullopt when the marker is
// missing, 0 when no number follows.
std::optional<qint64> ScriptVersion(const QString &firstLine);

// Statements of a script, cut at ";" outside quotes, comments and dollar
// quotes; statements holding only comments are left out.
QStringList SplitSqlStatements(const QString &script);

struct UpdateResult {
    bool ok = false;
    QString message; // the text to show
    qint64 version = 0; // the set's schema version (scripts never change it)
};

// Runs the script in one transaction with its record, unless a script of
// that number ran before or the script touches the program's version row.
UpdateResult RunUpdateScript(Database &db, const QString &file);
