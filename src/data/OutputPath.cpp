/*
 * Decides whether an output path may be written, answering with a message when it may not and an
 * empty string when it may. OutputFileRefusal gathers the user's set files, has SetFileRefusal
 * compare the target with them and their journal names, and last reads the target's own first
 * bytes. Paths are compared in resolved form first, then by device and inode.
 */
#include "OutputPath.h"

#include "AccountSetStore.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// The path as it will be written: the folder resolved through links, then the name.
QString resolved(const QString &file)
{
    const QFileInfo fi(file);
    if (fi.exists())
        return fi.canonicalFilePath();
    // A file that does not exist yet has no canonical path, so only its folder is resolved; if the
    // folder is missing too, the plain absolute path stands.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? fi.absolutePath() : folder).filePath(fi.fileName());
}

bool sameFile(const QString &a, const QString &b)
{
    // Hard links have different canonical paths but share device and inode. If either file cannot
    // be read by stat, the two count as different.
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

QStringList KnownSetFiles(const QString &openSet)
{
    QStringList files;
    if (!openSet.isEmpty())
        files << openSet;
    const ConnectionSettings settings = ConnectionSettings::read();
    SqliteStore store(settings.dataFolder);
    for (const QString &name : store.names())
        files << store.location(name);
    return files;
}

QString SetFileRefusal(const QString &target, const QStringList &setFiles)
{
    const QString out = resolved(target);
    for (const QString &set : setFiles) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString guarded = set + QLatin1String(suffix);
            if (resolved(guarded) == out || sameFile(guarded, target))
                return QStringLiteral("不能写入帐套文件本身：%1").arg(QDir::toNativeSeparators(target));
        }
    }
    return {};
}

bool IsSqliteFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signature is 16 bytes with its closing zero; a shorter file compares unequal.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString OutputFileRefusal(const QString &target)
{
    if (const QString refusal = SetFileRefusal(target, KnownSetFiles()); !refusal.isEmpty())
        return refusal;
    if (IsSqliteFile(target))
        return QStringLiteral("%1 是数据库文件，不能被导出的文件覆盖").arg(QDir::toNativeSeparators(target));
    return {};
}
