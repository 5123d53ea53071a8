/*
 * Exercises the upkeep of an account set below the dialogs: clearing groups of data, saving
 * options, splitting SQL text and running update scripts. The fixture fills the tables with known
 * rows, so a count after each operation tells what was removed and what was kept. Scripts pass
 * through a file in the temporary folder, and their effect is read back from the department table,
 * the version row and the table of scripts already run. Apart from the pure text test, the cases
 * are parameterised by engine.
 */
#include "support/TestDb.h"

#include "SetDump.h"
#include "data/AccountSetOptions.h"
#include "data/ChangeLog.h"
#include "data/DataClearing.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/SchemaMigration.h"
#include "data/UpdateScript.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

class MaintenanceTest : public DbTest {
protected:
    // A table name cannot be a bound parameter, so it is pasted into the SQL. Pass only fixed
    // names from the test code.
    int count(const char *table) { return db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    // Adds one row to most of the tables that clearing touches, on top of the sample rows. U2 has
    // no user number on purpose, and the right S1 belongs to the cashier U1, so both must go when
    // staff is cleared.
    void fill()
    {
        AddSampleRows(*db, QStringLiteral("1"));
        const char *rows[] = {
            "INSERT INTO userinfo (id, user_no, user_name) VALUES ('U1', 'cashier', '出纳')",
            "INSERT INTO userinfo (id, user_name) VALUES ('U2', '业务员甲')",
            "INSERT INTO deptinfo (id, dept_name) VALUES ('D1', '财务部')",
            "INSERT INTO secuuser (id, object_id, user_id) VALUES ('S1', 'O1', 'U1')",
            "INSERT INTO check_bank (id, bank_id) VALUES ('K1', 'B1')",
            "INSERT INTO checkout (id, bank_id) VALUES ('O1', 'B1')",
            "INSERT INTO account_money (id, io_type) VALUES ('A1', '1')",
            "INSERT INTO cheque (id, bank_id) VALUES ('Q1', 'B1')",
        };
        for (const char *sql : rows)
            db->exec(QString::fromUtf8(sql));
    }
    // Every call overwrites the same update.sql, so run a script before writing the next one: an
    // earlier returned path then yields the new text. The file is closed when f goes out of scope,
    // before the caller reads it.
    QString writeScript(const QString &text)
    {
        const QString file = dir.filePath(QStringLiteral("update.sql"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        return file;
    }
};
KOVREL_ENGINES(MaintenanceTest);

TEST_P(MaintenanceTest, ClearingAccountsAlsoEmptiesJournalsAndStatements)
{
    fill();
    const QString voucher = db->scalar(QStringLiteral("SELECT id FROM charge_inout")).toString();
    // Attaches a document to the voucher through rel_id. It has to disappear together with the
    // voucher it belongs to.
    db->exec(QStringLiteral("INSERT INTO filedata (id, rel_id, doc_name) VALUES ('F9', ?, '收据')"), {voucher});
    // Only the accounts are asked for, yet the journals and bank statements must be emptied too.
    ClearAccountSetData(*db, {ClearGroup::Accounts});
    for (const char *t : {"bankinfo", "charge_inout", "check_bank", "checkout", "filedata"})
        EXPECT_EQ(count(t), 0) << t;
    for (const char *t : {"clientinfo", "account_money", "cheque", "deptinfo"})
        EXPECT_EQ(count(t), 1) << t;
}

TEST_P(MaintenanceTest, ClearingLogsWhatEachGroupHeldBeforeIt)
{
    fill();
    ClearAccountSetData(*db, {ClearGroup::Accounts});
    QSqlQuery q = db->exec(QStringLiteral("SELECT change_kind, after_values FROM change_log ORDER BY seq"));
    QStringList groups;
    QJsonObject journals;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("cleared"));
        const QJsonObject detail = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        groups << detail.value(QStringLiteral("group")).toString();
        // The second entry is the one for the journals, which the comparison of the group names
        // below confirms.
        if (groups.size() == 2)
            journals = detail.value(QStringLiteral("rows")).toObject();
    }
    // One request for the accounts leaves two entries, the accounts first and then the journals
    // cleared along with them.
    EXPECT_EQ(groups, (QStringList{ClearGroupCaption(ClearGroup::Accounts), ClearGroupCaption(ClearGroup::Journals)}));
    // The logged number is the row count before clearing: 1, although the table is empty by now.
    EXPECT_EQ(journals.value(QStringLiteral("charge_inout")).toInt(), 1);
    EXPECT_EQ(journals.value(QStringLiteral("check_bank")).toInt(), 1);
    EXPECT_EQ(journals.value(QStringLiteral("check_cash")).toInt(), 0);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(MaintenanceTest, ClearingStaffKeepsOnlyAdminAndItsRights)
{
    fill();
    // Counted before clearing, so the test does not depend on how many rights a new set gives its
    // admin. The cashier's right S1 is not part of the number.
    const int adminRights = db->scalar(QStringLiteral(
        "SELECT count(*) FROM secuuser WHERE user_id IN (SELECT id FROM userinfo WHERE user_no = 'admin')")).toInt();
    ClearAccountSetData(*db, {ClearGroup::Staff, ClearGroup::Bills});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT user_no FROM userinfo")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(count("userinfo"), 1); // the staff member without a user number goes too
    EXPECT_EQ(count("secuuser"), adminRights);
    EXPECT_EQ(count("deptinfo"), 0);
    EXPECT_EQ(count("cheque"), 0);
    // The row holding the company name is cleared by this request as well.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM refcode WHERE domain_no = '使用用户'")).toInt(), 0);
    // The journals belong to neither requested group, so the sample voucher remains.
    EXPECT_EQ(count("charge_inout"), 1);
}

TEST_P(MaintenanceTest, OptionsAreCheckedAndWrittenTogether)
{
    CompanyData c = LoadCompany(*db);
    EXPECT_EQ(c.name, QStringLiteral("测试单位"));
    AccountSetOptionValues o = LoadAccountSetOptions(*db);
    EXPECT_EQ(o.periodEndDay, 0);
    EXPECT_EQ(o.loanBooking, kLoanNotBooked);

    // Blanks alone count as an empty name.
    c.name = QStringLiteral("  ");
    EXPECT_EQ(SaveAccountSetOptions(*db, c, o), QStringLiteral("使用单位不能为空，请填写！"));
    c.name = QStringLiteral("新公司");
    // A number followed by other text is no valid interval. The save is refused with some message,
    // whose wording is not checked here.
    o.backupInterval = QStringLiteral("7天");
    EXPECT_FALSE(SaveAccountSetOptions(*db, c, o).isEmpty());
    o.backupInterval = QStringLiteral("15");
    o.periodEndDay = 25;
    o.postCode = QStringLiteral("100000");
    o.loanBooking = kLoanBooked;
    o.remindBackup = false;
    c.address = QStringLiteral("北京");
    EXPECT_EQ(SaveAccountSetOptions(*db, c, o), QString());

    const CompanyData c2 = LoadCompany(*db);
    EXPECT_EQ(c2.name, QStringLiteral("新公司"));
    EXPECT_EQ(c2.address, QStringLiteral("北京"));
    const AccountSetOptionValues o2 = LoadAccountSetOptions(*db);
    EXPECT_EQ(o2.periodEndDay, 25);
    // Options are kept as text: the day 25 is stored as "25" and false as "False".
    EXPECT_EQ(GetOption(*db, OptionNames::PeriodEndDay), QStringLiteral("25"));
    EXPECT_EQ(GetOption(*db, OptionNames::RemindBackup), QStringLiteral("False"));
    EXPECT_EQ(o2.postCode, QStringLiteral("100000"));
    EXPECT_EQ(o2.loanBooking, kLoanBooked);

    // A set whose company row was cleared gets a new empty one.
    db->exec(QStringLiteral("DELETE FROM refcode WHERE domain_no = '使用用户'"));
    // Loading is not a pure read. It inserts the missing company row, which is why the count after
    // it is 1.
    EXPECT_TRUE(LoadCompany(*db).name.isEmpty());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM refcode WHERE domain_no = '使用用户'")).toInt(), 1);
}

TEST(UpdateScriptText, VersionLineAndStatements)
{
    EXPECT_EQ(ScriptVersion(QStringLiteral("-- 数据库版本 20270101")), 20270101);
    EXPECT_EQ(ScriptVersion(QStringLiteral("/* 数据库版本：20270102 */")), 20270102);
    // The marker with an unreadable number gives 0, while a text without the marker gives no value
    // at all. Callers can tell the two apart.
    EXPECT_EQ(ScriptVersion(QStringLiteral("-- 数据库版本 abc")), 0);
    EXPECT_FALSE(ScriptVersion(QStringLiteral("-- version 20270101")).has_value());

    // Seven pieces of text hold only four statements. Semicolons inside quotes, comments and $$
    // bodies do not split, a comment alone is no statement, and the last statement needs no
    // closing semicolon.
    const QStringList s = SplitSqlStatements(QStringLiteral(
        "-- 数据库版本 20270101\n"
        "INSERT INTO t VALUES ('a;b', 'it''s; fine');\n"
        "/* a comment; with a semicolon */\n"
        "UPDATE t SET x = \"y;z\" -- trailing; comment\n;\n"
        "CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;\n"
        "-- only a comment;\n"
        "DELETE FROM t"));
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("('a;b', 'it''s; fine')")));
    EXPECT_TRUE(s[1].contains(QStringLiteral("\"y;z\"")));
    EXPECT_TRUE(s[2].contains(QStringLiteral("$$ SELECT 1; $$")));
    // Only the end is compared, since the comment before the statement may stay attached to it.
    EXPECT_TRUE(s[3].endsWith(QStringLiteral("\nDELETE FROM t")));
}

TEST_P(MaintenanceTest, UpdateScriptRunsOnceAndAllOrNothing)
{
    db->exec(QStringLiteral("DELETE FROM refcode WHERE domain_no = '数据库版本'"));
    EXPECT_EQ(DatabaseVersion(*db), kBaseDatabaseVersion); // a set without the row starts at the base

    // The first insert is valid and the second names a table that does not exist, so D9 is already
    // written when the script fails and has to be rolled back.
    const QString failing = writeScript(QStringLiteral(
        "-- 数据库版本 20200101\n"
        "INSERT INTO deptinfo (id, dept_name) VALUES ('D9', '半途部');\n"
        "INSERT INTO no_such_table VALUES (1);\n"));
    UpdateResult r = RunUpdateScript(*db, failing);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据库更新SQL脚本执行失败！")));
    EXPECT_EQ(count("deptinfo"), 0);
    EXPECT_EQ(DatabaseVersion(*db), kBaseDatabaseVersion);

    // Starts with a byte order mark, which must not hide the version line. It reuses the number
    // and the id D9 of the failed script, so success also shows that the failure was neither
    // recorded as run nor left its row behind. The semicolon inside the quoted name must not split
    // the insert.
    const QString good = writeScript(QChar(0xFEFF) + QStringLiteral(
        "-- 数据库版本 20200101\n"
        "INSERT INTO deptinfo (id, dept_name) VALUES ('D9', '新部门;一');\n"
        "UPDATE deptinfo SET note = 'x' WHERE id = 'D9';\n"));
    r = RunUpdateScript(*db, good);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("数据库更新SQL脚本执行成功！"));
    EXPECT_EQ(DatabaseVersion(*db), kBaseDatabaseVersion) << "a script never moves the program's version";
    EXPECT_EQ(count("deptinfo"), 1);

    // The number is now recorded, so the same script is refused before it can insert D9 again.
    r = RunUpdateScript(*db, good);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("可能您已经执行过此脚本")));
    EXPECT_EQ(count("deptinfo"), 1);

    r = RunUpdateScript(*db, writeScript(QStringLiteral("INSERT INTO deptinfo (id) VALUES ('D8');")));
    EXPECT_EQ(r.message, QStringLiteral("您选择SQL脚本不正确，缺少数据库版本号！"));
    EXPECT_EQ(count("deptinfo"), 1);
}

TEST_P(MaintenanceTest, ScriptNumbersNeverLockTheProgramOutOfItsSet)
{
    // Brings the set to the program's own version first, so the script numbers below can be
    // compared with a known value.
    ASSERT_EQ(MigrateAccountSet(*db), MigrationResult::UpToDate);
    const int version = DatabaseVersion(*db);
    ASSERT_EQ(version, Schema::kVersion);
    // Numbered below the program's version: it still runs, once.
    UpdateResult r = RunUpdateScript(*db, writeScript(QStringLiteral(
        "-- 数据库版本 20250101\nINSERT INTO deptinfo (id, dept_name) VALUES ('D1', '旧号脚本');\n")));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    // Numbered beyond it: it runs and the set still opens.
    r = RunUpdateScript(*db, writeScript(QStringLiteral(
        "-- 数据库版本 20270101\nINSERT INTO deptinfo (id, dept_name) VALUES ('D2', '新号脚本');\n")));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(DatabaseVersion(*db), version);
    EXPECT_NE(MigrateAccountSet(*db), MigrationResult::NewerThanProgram);
    EXPECT_EQ(count("deptinfo"), 2);
    // One row for each script that ran. Runs are remembered here, separately from the version row,
    // which stays unchanged.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM update_script")).toInt(), 2);
    // A script that writes the program's version row is refused whole.
    r = RunUpdateScript(*db, writeScript(QStringLiteral(
        "-- 数据库版本 20280101\nINSERT INTO deptinfo (id, dept_name) VALUES ('D3', 'x');\n"
        "UPDATE refcode SET low_value = '20990101' WHERE domain_no = '数据库版本';\n")));
    EXPECT_EQ(r.message, QStringLiteral("SQL脚本不能修改程序的数据库版本号，脚本未执行！"));
    EXPECT_EQ(DatabaseVersion(*db), version);
    // The insert of D3 stood before the forbidden update, yet it is absent too: the count is still
    // D1 and D2.
    EXPECT_EQ(count("deptinfo"), 2);
}
