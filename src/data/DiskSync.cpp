/*
 * Flushes files and folder entries to the disk with fsync, and creates folders and files with
 * owner-only access. Both sync calls share one helper, differing in the open flags, and report a
 * failed open or fsync as false.
 */
#include "DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool SyncFileToDisk(const QString &file)
{
    return syncPath(file, O_RDWR);
}

bool SyncFolderOf(const QString &file)
{
    return syncPath(QFileInfo(file).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool MakePrivateFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    // Lists the folders to be created, outermost first, before mkpath makes them all exist; only
    // these get their mode changed afterwards.
    for (QString p = absolute; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (QFileInfo(p).absolutePath() == p)
            break;
    }
    if (!QDir().mkpath(absolute))
        return false;
    for (const QString &created : missing)
        QFile::setPermissions(created, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void MakePrivateFile(const QString &file)
{
    if (QFileInfo::exists(file))
        return;
    // O_EXCL makes the open fail if the file appeared since the check, leaving that file
    // untouched.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
        ::close(fd);
}
