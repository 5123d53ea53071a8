#pragma once

#include "Database.h"

#include <QDateTime>

class AccountSetStore;

// Backups (.zbk) are engine-neutral: a SQLite file with every table of the
// set and a header table kovrel_backup (format, version, source engine, set
// name, time). A backup made on one engine restores on the other.
struct BackupHeader {
    int formatVersion = 0;
    QString sourceEngine; // "sqlite" or "postgresql"
    QString setName;
    QDateTime created;
    int schemaVersion = 0;
};

// Writes a consistent snapshot of the set into file (replacing an older
// file of that name only once the new one is complete). Others may keep
// working meanwhile. Throws DbError.
void WriteBackup(Database &source, const QString &file, const QString &setName);

// Checks that file is a complete backup of ours and returns its header;
// throws DbError saying why not.
BackupHeader ReadBackupHeader(const QString &file);

// Replaces every table of the set with the backup's rows in one transaction:
// on any failure the set stays as it was. Then migrates an older backup.
void RestoreBackupInto(Database &target, const QString &file);

// The backup command: folder + TimeStampName(set name + ".zbk"); records "上次备份时间".
// An automatic backup's name ends in "-auto.zbk". Returns the file written.
enum class BackupMadeBy { Hand, Program };
QString BackupCurrentSet(Database &db, const QString &folder, const QString &setName, BackupMadeBy by = BackupMadeBy::Hand);

// The restore command: checks the file, writes a safety backup of the
// current set into safetyFolder, ends the other workstations' connections
// and restores. Returns the safety backup's path. A bad file throws before
// anything is touched.
QString RestoreCurrentSet(Database &db, AccountSetStore &store, const QString &setName, const QString &file,
                          const QString &safetyFolder);
