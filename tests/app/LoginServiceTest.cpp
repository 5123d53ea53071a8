/*
 * Tests the login rules against a real set: who may log in, what a session start reads and logs,
 * when the backup reminder is due, and where the company name comes from. The database tests add
 * their own users and options through the fixture and then call the service functions directly,
 * without a dialog. The LoginHelpers tests need no database; one of them moves the settings file
 * to a temporary folder and must move it back.
 */
#include "ShellFixture.h"

#include "core/PasswordHash.h"
#include "data/LoginService.h"
#include "data/Options.h"

class LoginServiceTest : public ShellTest {};
KOVREL_ENGINES(LoginServiceTest);

// The operator is looked up before the password is compared: s01 gives its right password and
// still gets NotOperator, while WrongPassword is expected just for numbers that belong to an
// operator.
TEST_P(LoginServiceTest, ChecksOperatorThenPassword)
{
    addUser(QStringLiteral("s01"), QStringLiteral("0"), HashPassword(QStringLiteral("pw")));
    addUser(QStringLiteral("Cn01"), QStringLiteral("1"), HashPassword(QStringLiteral("Secret")));
    // The quotes in the number and the password have to reach the query as data; if they ended the
    // SQL text, this operator could not be found.
    addUser(QStringLiteral("O'Neil"), QStringLiteral("1"), HashPassword(QStringLiteral("x'y")));

    struct Case { const char *user; const char *password; LoginCheck expected; };
    // No test line adds admin: these rows count on the set already having that operator with an
    // empty password.
    const Case cases[] = {
        {"admin", "", LoginCheck::Ok},
        {"  admin ", "   ", LoginCheck::Ok},          // both fields are trimmed
        {"ADMIN", "", LoginCheck::Ok},                // the number in any case
        {"admin", "x", LoginCheck::WrongPassword},
        {"s01", "pw", LoginCheck::NotOperator},       // staff only, not an operator
        {"nobody", "", LoginCheck::NotOperator},
        {"", "", LoginCheck::NotOperator},
        {"cn01", "Secret", LoginCheck::Ok},
        {"cn01", "secret", LoginCheck::WrongPassword}, // passwords keep their case
        {"cn01", " Secret ", LoginCheck::Ok},
        {"O'Neil", "x'y", LoginCheck::Ok},
        {"O'Neil", "x", LoginCheck::WrongPassword},
        {"' OR '1'='1", "' OR '1'='1", LoginCheck::NotOperator},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckLogin(*db, QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.expected)
            << c.user << " / " << c.password;
}

// The session takes the number as stored (Cn01), while the log row keeps what was typed, trimmed
// but in its own case (cn01).
TEST_P(LoginServiceTest, SessionStartWritesTheLogAndLogoutStampsIt)
{
    // The department has to exist and be linked to the user before StartSession, which fills
    // DeptName from it.
    const QString dept = NewId(*db, QStringLiteral("deptinfo"));
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES (?, '财务部', '0', 1)"), {dept});
    const QString id = addUser(QStringLiteral("Cn01"), QStringLiteral("1"), HashPassword(QString()));
    db->exec(QStringLiteral("UPDATE userinfo SET dept_id = ? WHERE id = ?"), {dept, id});

    Session s;
    StartSession(*db, QStringLiteral(" cn01 "), QStringLiteral("192.168.1.20"), s);
    EXPECT_EQ(s.OperatorId, id);
    EXPECT_EQ(s.OperatorNo, QStringLiteral("Cn01"));
    EXPECT_EQ(s.OperatorName, QStringLiteral("用户Cn01"));
    EXPECT_EQ(s.DeptName, QStringLiteral("财务部"));
    // An assertion that ends the test, because the queries below find the log row by this id.
    ASSERT_EQ(s.LoginLogId.size(), 18);

    QSqlQuery q = db->exec(QStringLiteral("SELECT log_userno, log_username, log_ip, log_time, logout_time FROM loginfo WHERE id = ?"),
                           {s.LoginLogId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("cn01")); // as typed
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("用户Cn01"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("192.168.1.20"));
    const QDateTime logged = Database::toDateTime(q.value(3));
    // Five seconds either way allow for the time that passes between writing the row and asking
    // the server again.
    EXPECT_LE(std::abs(logged.secsTo(db->ServerNow())), 5);
    // Null and empty text both count as not logged out yet.
    EXPECT_TRUE(q.value(4).isNull() || q.value(4).toString().isEmpty());

    StampLogout(*db, s.LoginLogId);
    EXPECT_TRUE(Database::toDateTime(db->scalar(QStringLiteral("SELECT logout_time FROM loginfo WHERE id = ?"),
                                                {s.LoginLogId})).isValid());
}

// The age counts in whole days and must exceed the interval. From 13 March 09:00 to 20 March 10:00
// is 7 days and 1 hour, so 7 is not more than 7; a day earlier gives 8 and is due. With no
// interval, 25 hours make one day and are due, 11 hours make none. A time that can't be read is
// treated like no backup at all.
TEST_P(LoginServiceTest, BackupReminderFollowsTheOptions)
{
    const QDateTime now(QDate(2024, 3, 20), QTime(10, 0));
    struct Case { const char *remind; const char *interval; const char *last; bool due; };
    const Case cases[] = {
        {"False", "0", "", false},
        {"True", "", "", true},                       // never backed up
        {"True", "7", "2024-03-13 09:00:00", false},  // 7 whole days: not more than the interval
        {"True", "7", "2024-03-12 09:00:00", true},
        {"True", "", "2024-03-19 09:00:00", true},   // no interval: one whole day
        {"True", "", "2024-03-19 23:00:00", false},  // yesterday, but not a whole day ago
        {"True", "3", "not a time", true},
    };
    for (const Case &c : cases) {
        // The three options stay in the set between cases, so each round overwrites them all.
        SetOption(*db, OptionNames::RemindBackup, QString::fromLatin1(c.remind));
        SetOption(*db, OptionNames::BackupInterval, QString::fromLatin1(c.interval));
        SetOption(*db, OptionNames::LastBackup, QString::fromLatin1(c.last));
        QString last;
        EXPECT_EQ(BackupReminderDue(*db, now, &last), c.due) << c.remind << " " << c.interval << " " << c.last;
    }
}

TEST_P(LoginServiceTest, CompanyNameComesFromTheSet)
{
    EXPECT_EQ(CompanyNameOf(*db), QStringLiteral("测试单位"));
    // Without its row in refcode the name comes back empty, with no fallback text.
    db->exec(QStringLiteral("DELETE FROM refcode WHERE domain_no = ?"), {QStringLiteral("使用用户")});
    EXPECT_EQ(CompanyNameOf(*db), QString());
}

TEST(LoginHelpers, LogAddressSkipsLoopback)
{
    using A = QHostAddress;
    EXPECT_EQ(PickLogAddress({}), QString());
    EXPECT_EQ(PickLogAddress({A(QStringLiteral("127.0.0.1"))}), QString());
    EXPECT_EQ(PickLogAddress({A(QStringLiteral("127.0.1.1")), A(QStringLiteral("::1"))}), QString());
    // The link-local fe80::1 stands first and is passed over too, not just loopback. Of the two
    // addresses left, the earlier one wins.
    EXPECT_EQ(PickLogAddress({A(QStringLiteral("fe80::1")), A(QStringLiteral("127.0.0.1")), A(QStringLiteral("10.1.2.3")),
                              A(QStringLiteral("192.168.0.9"))}),
              QStringLiteral("10.1.2.3"));
}

TEST(LoginHelpers, OverdueNoticeNamesCountsAndAmounts)
{
    OverdueTotals t;
    t.receivableCount = 2;
    t.receivableAmount = M("1500");
    t.payableCount = 1;
    t.payableAmount = M("20.5");
    // Amounts appear without padding zeros (1500, 20.5), and the two parts are separated by an
    // empty line.
    EXPECT_EQ(OverdueNoticeText(t),
              QStringLiteral("超期应收款预警：\r\n共有 2 笔应收款已超期，超期应收款金额为：1500 元\r\n\r\n"
                             "超期应付款预警：\r\n共有 1 笔应付款已超期，超期应付款金额为：20.5 元"));
}

// Remembering admin twice adds one entry, Admin is a separate one, and the spaces around cn01 are
// dropped. The user remembered last becomes the default.
TEST(LoginHelpers, UsersListIsKeptCaseSensitively)
{
    QTemporaryDir dir;
    AppParm::setFilePath(dir.filePath(QStringLiteral("AppParm.ini")));
    RememberLoginUser(QStringLiteral("admin"));
    RememberLoginUser(QStringLiteral("Admin"));
    RememberLoginUser(QStringLiteral("admin"));
    RememberLoginUser(QStringLiteral(" cn01 "));
    EXPECT_EQ(LoginUsersList(), (QStringList{QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("cn01")}));
    EXPECT_EQ(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("DefaultUser")), QStringLiteral("cn01"));
    // The path is shared by the whole program and dir is deleted when the test ends, so later
    // tests must not keep it.
    AppParm::setFilePath(QString());
}
