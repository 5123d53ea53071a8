/*
 * Reads and writes the automatic backup settings, decides whether a backup is due, and runs one. A
 * run first writes the new backup and only then rotates the old ones, so a backup that fails with
 * DbError removes nothing.
 */
#include "AutomaticBackup.h"

#include "AccountSetBackup.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
const QString kSection = QStringLiteral("AutoBackup");
}

AutomaticBackupSettings AutomaticBackupSettings::read()
{
    AutomaticBackupSettings s;
    const QString when = AppParm::read(kSection, QStringLiteral("When"), QStringLiteral("0"));
    // Any value other than 1 or 2 counts as Never; write() must use the same codes.
    s.when = when == u"1" ? When::OnExit : when == u"2" ? When::Daily : When::Never;
    s.folder = AppParm::read(kSection, QStringLiteral("Folder"));
    bool ok = false;
    const int keep = AppParm::read(kSection, QStringLiteral("Keep"), QStringLiteral("7")).toInt(&ok);
    // Text that is no number gives 7, while 0 or a negative number gives 1.
    s.keep = ok ? qMax(1, keep) : 7;
    return s;
}

void AutomaticBackupSettings::write() const
{
    AppParm::write(kSection, QStringLiteral("When"), when == When::OnExit ? QStringLiteral("1") : when == When::Daily ? QStringLiteral("2") : QStringLiteral("0"));
    AppParm::write(kSection, QStringLiteral("Folder"), folder);
    AppParm::write(kSection, QStringLiteral("Keep"), QString::number(qMax(1, keep)));
}

bool AutomaticBackupDue(const AutomaticBackupSettings &s, bool exiting, const QDateTime &lastBackup, const QDateTime &now)
{
    switch (s.when) {
    case AutomaticBackupSettings::When::Never: return false;
    case AutomaticBackupSettings::When::OnExit: return exiting;
    // Compares calendar days, not 24 hours: a backup at 23:50 makes the next one due at 00:10. A
    // last backup dated later than today is not due.
    case AutomaticBackupSettings::When::Daily: return !lastBackup.isValid() || lastBackup.date() < now.date();
    }
    return false;
}

QStringList RotateAutomaticBackups(const QString &folder, const QString &setName, int keep)
{
    // Only this set's automatic backups: the moment, the set's name, "-auto.zbk".
    const QRegularExpression ours(QStringLiteral("^\\d{14}%1-auto\\.zbk$").arg(QRegularExpression::escape(setName)));
    QStringList names;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*-auto.zbk")}, QDir::Files))
        if (ours.match(name).hasMatch())
            names << name;
    names.sort(); // oldest first: the names begin with their moment
    QStringList removed;
    // Stops when keep names are left: with nine files and keep 7, i takes 0 and 1, so the two
    // oldest go.
    for (qsizetype i = 0; i + qMax(1, keep) < names.size(); ++i) {
        const QString path = QDir(folder).filePath(names[i]);
        // A file that cannot be removed is left out of the result and tried again at the next
        // rotation.
        if (QFile::remove(path))
            removed << path;
    }
    return removed;
}

AutomaticBackupResult RunAutomaticBackup(Database &db, const AutomaticBackupSettings &s, const QString &setName)
{
    AutomaticBackupResult r;
    if (s.folder.trimmed().isEmpty()) {
        r.message = QStringLiteral("自动备份失败：没有设置自动备份的目录！");
        return r;
    }
    try {
        r.file = BackupCurrentSet(db, s.folder, setName, BackupMadeBy::Program);
    } catch (const DbError &e) {
        r.message = QStringLiteral("自动备份失败：%1").arg(e.message());
        return r;
    }
    r.removed = RotateAutomaticBackups(s.folder.trimmed(), setName, s.keep);
    r.ok = true;
    r.message = QStringLiteral("已自动备份帐套数据库：%1").arg(QDir::toNativeSeparators(r.file));
    return r;
}
