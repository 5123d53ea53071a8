/*
 * Tests that a backup file gives back an account set whole, and that an unfit file changes
 * nothing. Most tests write a backup, change either the live set or the file, restore, and compare
 * full dumps or chosen values. Restores go into the open set, through RestoreCurrentSet or
 * RestoreBackupInto, or into a new set made by a store's build. The parameterised tests pick the
 * store by engine; one plain test moves a set between both engines. Sets have fixed names and are
 * dropped before they are built, so that leftovers of an aborted run do not get in the way.
 */
#include "support/TestDb.h"

#include "SetDump.h"
#include "funds/RunningBalance.h"
#include "data/Identifiers.h"
#include "data/AccountSetBackup.h"
#include "data/AccountSetStore.h"
#include "data/ChangeLog.h"
#include "data/AppSettings.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/SchemaMigration.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

class BackupTest : public DbTest {
protected:
    // Changes a backup file behind the program's back, as another tool would.
    static void editBackup(const QString &file, const QStringList &statements)
    {
        {
            // The inner block ends the life of the database handle and the query before
            // removeDatabase is called; Qt complains about a connection still in use if either is
            // alive then.
            QSqlDatabase z = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit_zbk"));
            z.setDatabaseName(file);
            ASSERT_TRUE(z.open());
            QSqlQuery q(z);
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
            z.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edit_zbk"));
    }
    std::unique_ptr<AccountSetStore> store()
    {
        // The store has to match the engine of the fixture's database. SQLite sets get their own
        // folder inside the temporary directory.
        if (isPg())
            return std::make_unique<PostgresStore>(pg);
        return std::make_unique<SqliteStore>(dir.filePath(QStringLiteral("sets")));
    }
};
KOVREL_ENGINES(BackupTest);

TEST_P(BackupTest, RestoreGivesBackTheRowsOfTheBackup)
{
    AddSampleRows(*db, QStringLiteral("1"));
    // Dumped before the backup, because this is the state the restore has to bring back.
    const QStringList before = DumpSet(*db);

    const QString file = BackupCurrentSet(*db, dir.filePath(QStringLiteral("bk")), QStringLiteral("set"));
    EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QStringLiteral("set.zbk"))) << "named by the moment and the set";
    // The .part file is the unfinished form of a backup and must be gone once the real name
    // exists.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    EXPECT_FALSE(GetOption(*db, OptionNames::LastBackup).isEmpty());
    const BackupHeader h = ReadBackupHeader(file);
    EXPECT_EQ(h.sourceEngine, isPg() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    EXPECT_EQ(h.setName, QStringLiteral("set"));

    // Work goes on after the backup; the restore takes it all back.
    AddSampleRows(*db, QStringLiteral("2"));
    // Together with the rows just added, this gives the restore all three kinds of change to undo:
    // rows to remove, a row to bring back and a value to reset.
    db->exec(QStringLiteral("DELETE FROM charge_inout WHERE id = 'C1'"));
    db->exec(QStringLiteral("UPDATE refcode SET low_value = 'changed' WHERE domain_no = '使用用户'"));

    auto s = store();
    // The restore first saves the set it is about to replace, and returns the path of that safety
    // backup.
    const QString safety = RestoreCurrentSet(*db, *s, QStringLiteral("set"), file, dir.filePath(QStringLiteral("safety")));
    QStringList after = DumpSet(*db);
    // The backup's own "上次备份时间" was written after its snapshot.
    after.removeIf([](const QString &r) { return r.contains(OptionNames::LastBackup); });
    // The same entry is taken out of both dumps, so that the time of the last backup cannot make
    // them differ.
    QStringList expected = before;
    expected.removeIf([](const QString &r) { return r.contains(OptionNames::LastBackup); });
    EXPECT_EQ(after, expected);

    // The safety backup holds what was replaced.
    const QString name = QStringLiteral("kovrel_safety_t");
    s->drop(name);
    s->build(name, [&](Database &target) { RestoreBackupInto(target, safety); });
    {
        // The block closes the set before it is dropped below.
        auto other = s->open(name, QStringLiteral("safety_check"));
        // C2 was added after the first backup, so only a copy of the replaced state can hold it.
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE id = 'C2'")).toInt(), 1);
    }
    s->drop(name);
}

TEST_P(BackupTest, TheChangeLogTravelsWithTheBackup)
{
    auto change = [&](const QString &id) {
        // Each entry is logged and committed in a transaction of its own, so the log grows by one
        // link per call.
        Transaction tx(*db);
        LogChange(*db, QStringLiteral("charge_inout"), id, {}, {QStringLiteral("summary")}, {}, {id});
        tx.commit();
    };
    change(QStringLiteral("a"));
    change(QStringLiteral("b"));
    const QString file = dir.filePath(QStringLiteral("log.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    // This third entry is not in the file, so the restore has to take it away again.
    change(QStringLiteral("after the backup"));

    RestoreBackupInto(*db, file);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toInt(), 2);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt) << "the chain's head came back with its rows";
    change(QStringLiteral("c"));
    // Numbering goes on from the restored log: two entries came back, so the new one is 3, not 4
    // as it would be if the removed entry still counted.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT max(seq) FROM change_log")).toInt(), 3);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);

    // A backup of this version without its log is not a whole backup.
    editBackup(file, {QStringLiteral("DROP TABLE change_log")});
    EXPECT_THROW(ReadBackupHeader(file), DbError);
}

TEST_P(BackupTest, BadFileIsRefusedAndTheSetStaysAsItWas)
{
    AddSampleRows(*db, QStringLiteral("1"));
    const QString good = BackupCurrentSet(*db, dir.filePath(QStringLiteral("bk")), QStringLiteral("set"));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray content = g.readAll();
    g.close();

    // As long as the good file, so that its size cannot give it away.
    QByteArray random(content.size(), '\0');
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    QByteArray foreignSqlite;
    {
        const QString f = dir.filePath(QStringLiteral("foreign.db"));
        auto other = Database::openSqlite(f, QStringLiteral("foreign"));
        // Without a write-ahead log the whole content is in the main file, which is read as raw
        // bytes below.
        other->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        other->exec(QStringLiteral("CREATE TABLE t (x)"));
        // Closes the database before its file is read.
        other.reset();
        QFile ff(f);
        ff.open(QIODevice::ReadOnly);
        foreignSqlite = ff.readAll();
    }
    // The cases fail in different ways: the truncated file still begins like a real backup, and
    // the foreign one is a sound SQLite database without the program's tables.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"random", random},
        {"truncated", content.left(content.size() / 2)},
        {"foreign sqlite", foreignSqlite},
    };
    // Taken after the good backup was made, so its time is already included and the dumps can be
    // compared without filtering.
    const QStringList before = DumpSet(*db);
    auto s = store();
    for (const auto &[label, bytes] : cases) {
        const QString bad = dir.filePath(QStringLiteral("bad.zbk"));
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        try {
            RestoreCurrentSet(*db, *s, QStringLiteral("set"), bad, dir.filePath(QStringLiteral("safety")));
            // Reached only if the restore did not throw. A try block is used instead of
            // EXPECT_THROW because the message is checked too.
            ADD_FAILURE() << label << " was accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("不是有效的帐套备份文件"))) << label << e.what();
        }
        EXPECT_EQ(DumpSet(*db), before) << label;
    }
    EXPECT_THROW(ReadBackupHeader(dir.filePath(QStringLiteral("missing.zbk"))), DbError);
}

TEST_P(BackupTest, RestoreOfAnOlderBackupAddsWhatItLacks)
{
    // An older release's set: a column and a table missing, an old version.
    const QString file = dir.filePath(QStringLiteral("old.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    // The file is a current backup cut down to look old: one table and one column are dropped and
    // the version is set back.
    editBackup(file, {QStringLiteral("DROP TABLE idcard"), QStringLiteral("ALTER TABLE charge_inout DROP COLUMN note"),
                      QStringLiteral("UPDATE refcode SET low_value = '20200101' WHERE domain_no = '数据库版本'")});

    RestoreBackupInto(*db, file);
    EXPECT_EQ(DatabaseVersion(*db), Schema::kVersion);
    EXPECT_TRUE(TableColumns(*db, QStringLiteral("charge_inout")).contains(QStringLiteral("note")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("idcard")));
    // The restore has already brought the set up to the current version, so nothing is left to
    // migrate.
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::UpToDate);

    // One above the program's own version is enough to count as newer.
    SetDatabaseVersion(*db, Schema::kVersion + 1);
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::NewerThanProgram);
}

TEST_P(BackupTest, AnOlderBackupsStatementBalancesAreRestoredAsMoneyHeld)
{
    // Statement opening 1,000.00, then 300.00 paid in: an older release
    // stored 700.00 (debit minus credit); this one keeps 1,300.00.
    const QString account = NewId(*db, QStringLiteral("BankInfo"));
    db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money, account_money) "
                            "VALUES (?, '工行', '1', '1', '2024-01-01 00:00:00', 0, ?)"),
             {account, QVariant::fromValue(M("1000"))});
    // The line is stored in the old form: 1,000.00 - 300.00 = 700.00. The restore has to turn it
    // into 1,000.00 + 300.00 = 1,300.00.
    db->exec(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, end_money, io_type, state, check_state) "
                            "VALUES ('L1', ?, '2024-03-05 00:00:00', 0, ?, ?, '1', '1', '0')"),
             {account, QVariant::fromValue(M("300")), QVariant::fromValue(M("700"))});
    const QString file = dir.filePath(QStringLiteral("older.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    // The balance is in the old form already, so only the version has to be set back to make this
    // an older release's file.
    editBackup(file, {QStringLiteral("UPDATE refcode SET low_value = '20261217' WHERE domain_no = '数据库版本'")});

    RestoreBackupInto(*db, file);
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE id = 'L1'"))), M("1300"));
    // No value means that the check found no line whose balance disagrees with the running sum.
    EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, account).has_value());
}

TEST_P(BackupTest, NewSetIsBuiltFromABackupUnderAnotherName)
{
    AddSampleRows(*db, QStringLiteral("1"));
    const QString file = dir.filePath(QStringLiteral("model.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    auto s = store();
    const QString name = QStringLiteral("kovrel_from_bk");
    s->drop(name);
    // The callback fills the new set; build calls it with the database it has just made.
    s->build(name, [&](Database &target) { RestoreBackupInto(target, file); });
    {
        auto copy = s->open(name, QStringLiteral("from_bk"));
        EXPECT_EQ(DumpSet(*copy), DumpSet(*db));
    }
    // A bad template leaves no set behind.
    const QString bad = dir.filePath(QStringLiteral("bad.zbk"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once.
    QFile(bad).open(QIODevice::WriteOnly);
    const QString name2 = QStringLiteral("kovrel_from_bad");
    s->drop(name2);
    // The error from the callback has to pass through build, which must also clear away the set it
    // had begun.
    EXPECT_THROW(s->build(name2, [&](Database &target) { RestoreBackupInto(target, bad); }), DbError);
    EXPECT_FALSE(s->exists(name2));
    s->drop(name);
}

// Embedded to server and back: the rows survive both moves.
TEST(BackupAcrossEngines, EmbeddedSetMovesToServerAndBack)
{
    // Needs both engines at once, so it is a plain test that is skipped when no server is
    // configured.
    if (qEnvironmentVariableIsEmpty("KOVREL_TEST_PG"))
        GTEST_SKIP() << "no PostgreSQL";
    QTemporaryDir dir;
    SqliteStore lite(dir.filePath(QStringLiteral("sets")));
    PgParams server = PgParams::fromConnInfo(qEnvironmentVariable("KOVREL_TEST_PG"));
    // The server's standing "postgres" database is used for the connection, not the one named in
    // the variable, so that sets can be created and dropped from outside.
    server.dbName = QStringLiteral("postgres");
    PostgresStore pg(server);
    const QString name = QStringLiteral("kovrel_move_t");
    lite.create(name, QStringLiteral("搬家单位"));
    QStringList original;
    {
        // The set is open only inside this block; its dump is kept for both comparisons later.
        auto set = lite.open(name, QStringLiteral("move_lite"));
        AddSampleRows(*set, QStringLiteral("9"));
        original = DumpSet(*set);
        WriteBackup(*set, dir.filePath(QStringLiteral("a.zbk")), name);
    }
    pg.drop(name);
    pg.build(name, [&](Database &t) { RestoreBackupInto(t, dir.filePath(QStringLiteral("a.zbk"))); });
    {
        auto set = pg.open(name, QStringLiteral("move_pg"));
        EXPECT_EQ(DumpSet(*set), original);
        WriteBackup(*set, dir.filePath(QStringLiteral("b.zbk")), name);
        EXPECT_EQ(ReadBackupHeader(dir.filePath(QStringLiteral("b.zbk"))).sourceEngine, QStringLiteral("postgresql"));
    }
    pg.drop(name);
    // The embedded original is dropped first, so what is opened below can only have come from the
    // server's backup.
    lite.drop(name);
    lite.build(name, [&](Database &t) { RestoreBackupInto(t, dir.filePath(QStringLiteral("b.zbk"))); });
    auto back = lite.open(name, QStringLiteral("move_back"));
    EXPECT_EQ(DumpSet(*back), original);
}

TEST_P(BackupTest, ABackupFromANewerProgramIsNotRestored)
{
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D1', '财务部')"));
    const QString file = dir.filePath(QStringLiteral("newer.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    // The department is deleted from the file but not from the live set. If the newer backup were
    // restored after all, the count below would be 0 instead of 1.
    editBackup(file, {QStringLiteral("UPDATE refcode SET low_value = '20990101' WHERE domain_no = '数据库版本'"),
                      QStringLiteral("DELETE FROM deptinfo")});
    try {
        RestoreBackupInto(*db, file);
        ADD_FAILURE() << "restored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("备份文件由更新版本的程序创建，请升级本程序后再恢复！"));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM deptinfo")).toInt(), 1) << "the set is as it was";
    EXPECT_EQ(DatabaseVersion(*db), Schema::kVersion);
}

TEST_P(BackupTest, ABackupReplacesTheOldOneWholeAndClearsWhatKilledRunsLeft)
{
    const QString file = dir.filePath(QStringLiteral("b.zbk"));
    WriteBackup(*db, file, QStringLiteral("set"));
    // A different name in the same folder, so it is not the .part file that the next backup itself
    // would write and rename.
    const QString stale = dir.filePath(QStringLiteral("20240101000000.zbk.part"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a backup");
        f.close();
        // The file is closed first so the text is on disk, then reopened because setFileTime needs
        // an open file. The later time stamp then stays as set, two hours back.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D1', '财务部')"));
    // Written over the first backup under the same name.
    WriteBackup(*db, file, QStringLiteral("set"));
    EXPECT_EQ(ReadBackupHeader(file).setName, QStringLiteral("set"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(stale)) << "left by a killed run an hour ago";
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
        << "the books are the owner's alone";
}

TEST_P(BackupTest, FoldersTheProgramMakesAreTheOwnersAlone)
{
    // True when group and others may neither read nor enter the path; write bits are not looked
    // at.
    const auto privateMode = [](const QString &path) {
        return (QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup
                                                 | QFileDevice::ExeOther)) == QFileDevice::Permissions();
    };
    // Neither level exists yet, so the program has to make both, and both are checked.
    const QString backups = dir.filePath(QStringLiteral("new/backups"));
    const QString file = BackupCurrentSet(*db, backups, QStringLiteral("set"));
    EXPECT_TRUE(privateMode(backups));
    EXPECT_TRUE(privateMode(dir.filePath(QStringLiteral("new"))));
    EXPECT_TRUE(privateMode(file));
    EXPECT_TRUE(privateMode(ConnectionSettings::storePath())) << "the file with the enciphered server password";
    EXPECT_TRUE(privateMode(QFileInfo(ConnectionSettings::storePath()).absolutePath()));

    // A folder the user already has keeps its mode.
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // Group members may read and enter this folder, which is what makes privateMode false. It has
    // to be still false after the backup.
    QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    BackupCurrentSet(*db, shared, QStringLiteral("set"));
    EXPECT_FALSE(privateMode(shared));
}
