/*
 * Tests the automatic backups of an account set: which old files rotation deletes, what a whole
 * run writes and reports, and when a run is due. The first two work on a folder inside the
 * fixture's temporary directory, filled with empty files whose names alone matter. The last one is
 * a plain table of cases and needs no database.
 */
#include "support/TestDb.h"

#include "data/AccountSetBackup.h"
#include "data/AutomaticBackup.h"

#include <QDir>
#include <QFile>

class AutomaticBackupTest : public DbTest {
protected:
    QString folder() { return dir.filePath(QStringLiteral("auto")); }
    void touch(const QString &name)
    {
        // The folder is made on first use, since folder() only names it.
        QDir().mkpath(folder());
        QFile f(QDir(folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList files()
    {
        QStringList names = QDir(folder()).entryList(QDir::Files);
        // Sorted by name, which for the timestamped files is also by age, so the expected lists
        // can be written in a fixed order.
        names.sort();
        return names;
    }
};
KOVREL_ENGINES(AutomaticBackupTest);

TEST_P(AutomaticBackupTest, RotationKeepsTheNewestOfTheSetsOwnAutomaticBackups)
{
    // Four files belong to the set "books" and are automatic. The name "otherbooks-auto" also ends
    // in "books-auto", so a test on the ending alone would wrongly count it; the unfinished .part
    // file and the notes must not count either.
    for (const char *name : {"20240101090000books-auto.zbk", "20240102090000books-auto.zbk", "20240103090000books-auto.zbk",
                             "20240104090000books-auto.zbk",
                             "20240101080000books.zbk",          // made by hand: never rotated away
                             "20240101070000otherbooks-auto.zbk", // another set's
                             "20240101060000books-auto.zbk.part", "notes.txt"})
        touch(QString::fromLatin1(name));
    // Keeping 2 of the 4 removes those of 1 and 2 January and leaves 3 and 4 January.
    const QStringList removed = RotateAutomaticBackups(folder(), QStringLiteral("books"), 2);
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("20240101060000books-auto.zbk.part"), QStringLiteral("20240101070000otherbooks-auto.zbk"),
                                    QStringLiteral("20240101080000books.zbk"), QStringLiteral("20240103090000books-auto.zbk"),
                                    QStringLiteral("20240104090000books-auto.zbk"), QStringLiteral("notes.txt")}));
    // Two are left by now. A keep of 0 is treated as 1, so just one more goes.
    EXPECT_TRUE(RotateAutomaticBackups(folder(), QStringLiteral("books"), 0).size() == 1) << "at least one is always kept";
}

TEST_P(AutomaticBackupTest, ARunWritesABackupKeepsNAndReportsAFailure)
{
    AutomaticBackupSettings s;
    s.when = AutomaticBackupSettings::When::OnExit;
    s.folder = folder();
    s.keep = 2;
    // Two old files plus the new one make three; with keep at 2 the oldest, of 1 January 2020, has
    // to go.
    touch(QStringLiteral("20200101090000books-auto.zbk"));
    touch(QStringLiteral("20200102090000books-auto.zbk"));
    const AutomaticBackupResult r = RunAutomaticBackup(*db, s, QStringLiteral("books"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Only the end of the name is checked, as its start depends on the moment of the run.
    EXPECT_TRUE(QFileInfo(r.file).fileName().endsWith(QStringLiteral("books-auto.zbk")));
    EXPECT_EQ(ReadBackupHeader(r.file).setName, QStringLiteral("books"));
    EXPECT_EQ(r.removed, QStringList{QDir(folder()).filePath(QStringLiteral("20200101090000books-auto.zbk"))});
    EXPECT_EQ(files().size(), 2);
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(r.file)));

    // A folder that cannot be made: the failure is said, not thrown or kept quiet.
    touch(QStringLiteral("blocker"));
    // A plain file stands where a parent folder would be needed, so the path cannot be created.
    s.folder = QDir(folder()).filePath(QStringLiteral("blocker/sub"));
    const AutomaticBackupResult failed = RunAutomaticBackup(*db, s, QStringLiteral("books"));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("自动备份失败："))) << failed.message.toStdString();
}

TEST(AutomaticBackupDue, FollowsTheChosenMoment)
{
    using When = AutomaticBackupSettings::When;
    const QDateTime now(QDate(2024, 3, 5), QTime(18, 0));
    const QDateTime today(QDate(2024, 3, 5), QTime(8, 0)), yesterday(QDate(2024, 3, 4), QTime(18, 0));
    struct Case {
        When when;
        bool exiting;
        QDateTime last;
        bool due;
    };
    // OnExit is due at each exit, even with a backup from the same day, and not otherwise. Daily
    // is due with no earlier backup (a null time) or with yesterday's, but not a second time
    // today, even on exit.
    const Case cases[] = {
        {When::Never, true, {}, false},          {When::OnExit, false, {}, false},      {When::OnExit, true, today, true},
        {When::Daily, false, {}, true},          {When::Daily, false, yesterday, true}, {When::Daily, true, today, false},
    };
    for (const Case &c : cases) {
        AutomaticBackupSettings s;
        s.when = c.when;
        EXPECT_EQ(AutomaticBackupDue(s, c.exiting, c.last, now), c.due) << int(c.when) << c.exiting;
    }
}
