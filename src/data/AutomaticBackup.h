#pragma once

#include "Database.h"

#include <QDateTime>
#include <QStringList>

// Backups the program makes by itself: on exit or once a day, into a folder
// of the user's choice, keeping the newest few. Per computer (AppParm.ini,
// section AutoBackup), since the folder is this computer's.
struct AutomaticBackupSettings {
    enum class When { Never, OnExit, Daily };
    When when = When::Never;
    QString folder;
    int keep = 7; // backups of a set kept in the folder, at least 1

    static AutomaticBackupSettings read();
    void write() const;
};

// Whether one is due now: on exit, or the first start or exit of a day
// without a backup (any backup of the set counts; lastBackup is "上次备份时间").
bool AutomaticBackupDue(const AutomaticBackupSettings &s, bool exiting, const QDateTime &lastBackup, const QDateTime &now);

struct AutomaticBackupResult {
    bool ok = false;
    QString file;      // the backup written
    QStringList removed; // older automatic backups removed to keep the number
    QString message;   // for the status bar: what was done, or why it failed
};

// Writes an automatic backup of the set (named by its moment, the set and
// "-auto", so manual backups in the same folder are never rotated away),
// then removes the set's oldest automatic backups beyond the number kept.
// Never throws: a failure comes back with its reason.
AutomaticBackupResult RunAutomaticBackup(Database &db, const AutomaticBackupSettings &s, const QString &setName);

// The set's automatic backups in the folder beyond the newest `keep`, removed;
// returns their paths.
QStringList RotateAutomaticBackups(const QString &folder, const QString &setName, int keep);
