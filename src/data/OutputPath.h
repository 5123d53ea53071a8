#pragma once

#include <QString>
#include <QStringList>

// Files the program writes (backups, exports) never land on an account set:
// one wrong argument must not replace or truncate the books.

// The embedded sets this user has (the data folder's set files), plus `openSet`
// when given: the files an output may not be.
QStringList KnownSetFiles(const QString &openSet = QString());

// Why `target` may not be written: it is one of `setFiles` or one of their
// journal files (-wal, -shm, -journal), by canonical path or by device and
// inode. Empty when it may.
QString SetFileRefusal(const QString &target, const QStringList &setFiles);

// Why an export chosen in a window may not go to `target`: an account set of
// this user or its journal, or any database file. Empty when it may.
QString OutputFileRefusal(const QString &target);

// True when the file exists and is an SQLite database (a set, a backup or
// another program's): such a file is only overwritten when asked.
bool IsSqliteFile(const QString &file);
