#pragma once

#include "Database.h"

#include <QStringList>

// The "数据库版本" row of a set: update scripts and our own releases both
// raise it, so a newer program knows what an older set still lacks.
inline constexpr int kBaseDatabaseVersion = 20101201;

// The set's version, reading the row (creating it as the base version when missing).
int DatabaseVersion(Database &db);
void SetDatabaseVersion(Database &db, qint64 version);

// Lower-case column names of a table as the database has them; empty when no such table.
QStringList TableColumns(Database &db, const QString &table);

enum class MigrationResult { UpToDate, Migrated, NewerThanProgram };
// Brings a set made by an older release up to Schema::kVersion: adds the
// tables and columns it lacks and raises the version, in one transaction.
MigrationResult MigrateAccountSet(Database &db);
