#pragma once

#include <QString>

// What a crash or power cut must not undo: a finished file and the folder
// entry that names it, flushed to the disk before the step counts as done.
bool SyncFileToDisk(const QString &file);
bool SyncFolderOf(const QString &file);
