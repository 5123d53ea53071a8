#pragma once

#include <QString>
#include <QStringList>

// What a crash or power cut must not undo: a finished file and the folder
// entry that names it, flushed to the disk before the step counts as done.
bool SyncFileToDisk(const QString &file);
bool SyncFolderOf(const QString &file);

// Creates the folder (and missing parents) for the owner alone (0700); a
// folder that already exists keeps its mode, as the user may share it.
bool MakePrivateFolder(const QString &path);
// Creates an empty file for the owner alone (0600) when it does not exist.
void MakePrivateFile(const QString &file);
