/*
 * Checks through a test database how staff become operators, how their grants in secuuser follow
 * the catalogue in secuobject, and how passwords and the login log behave. A case usually creates
 * a person through StaffService, appoints that person by id, then confirms the outcome with
 * CheckLogin, grantedObjects or direct SQL. The helpers open short-lived services on the same db
 * handle, so cases and helpers see the same rows. Appointing comes before logins or grants are
 * checked, because a saved person is at first only a staff row.
 */
#include "support/TestDb.h"

#include "data/LoginService.h"
#include "data/MenuCatalogue.h"
#include "data/Rights.h"
#include "framework/ListModel.h"
#include "staff/OperatorService.h"
#include "staff/StaffService.h"

class OperatorServiceTest : public DbTest {
protected:
    QString person(const QString &no)
    {
        // ASSERT macros return void and cannot be used in a helper that returns a value, so a
        // failed save is only recorded and the calling case runs on with whatever id is in m.
        StaffService s(*db);
        StaffMember m = s.newStaff(s.ensureRoot(QStringLiteral("公司")), 1);
        m.userNo = no;
        m.userName = QStringLiteral("员工") + no;
        EXPECT_TRUE(s.saveStaff(m).ok());
        return m.id;
    }
    QString object(const QString &name)
    {
        // Grants are stored by object id while the cases name commands by objectname, so this
        // lookup joins the two.
        return db->scalar("SELECT id FROM secuobject WHERE objectname = ?", {name}).toString();
    }
    int grants(const QString &user, const QString &obj)
    {
        // Counts raw rows on purpose: grantedObjects returns a set, which would hide a right
        // granted twice.
        return db->scalar("SELECT count(*) FROM secuuser WHERE user_id = ? AND object_id = ?", {user, obj}).toInt();
    }
    QStringList snapshot()
    {
        QStringList out;
        // The ids are part of the text, so a rebuild that deleted rows and inserted them again
        // under new ids would show up as a difference. The sort is needed because SQL promises no
        // row order without it.
        QSqlQuery q = db->exec("SELECT id, parent_id, objectname, objectcaption, tag FROM secuobject ORDER BY id");
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString(), q.value(4).toString());
        return out;
    }
};
KOVREL_ENGINES(OperatorServiceTest);

TEST_P(OperatorServiceTest, RebuildingTwiceKeepsRowsAndTagsAndRefreshesCaptions)
{
    OperatorService s(*db);
    const QStringList first = snapshot();
    // The catalogue is already filled at this point, one row for each MenuCatalogue entry, which
    // makes first a full reference to compare with.
    ASSERT_EQ(first.size(), int(MenuCatalogue().size()));
    db->exec("UPDATE secuobject SET objectcaption = '旧名称', tag = 999 WHERE objectname = 'N16'");
    db->exec("DELETE FROM secuuser WHERE user_id = ?", {adminId()});
    // The first run has to repair the caption, the tag and admin's grants; the second has to find
    // nothing left to do and add no rows.
    s.rebuildCatalogue();
    s.rebuildCatalogue();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(db->scalar("SELECT objectcaption FROM secuobject WHERE objectname = 'N16'").toString(),
              QStringLiteral("部门员工管理"));
    // With N objects, a total of N could still mean one grant doubled and another lost; the
    // distinct count that follows rules this out.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM secuuser WHERE user_id = ?", {adminId()}).toInt(), first.size());
    // Each grant of admin exists once.
    EXPECT_EQ(db->scalar("SELECT count(DISTINCT object_id) FROM secuuser WHERE user_id = ?", {adminId()}).toInt(),
              first.size());
}

TEST_P(OperatorServiceTest, RemovingKeepsTheStaffRowAndReappointingStartsWithoutRights)
{
    OperatorService s(*db);
    const QString li = person(QStringLiteral("li"));
    s.appoint(li);
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::Ok); // empty password until changed
    // Refusals come back as message text, so an empty answer means the call succeeded. The same
    // holds for remove, setPassword and resetPassword.
    ASSERT_TRUE(s.saveRights(li, {object(QStringLiteral("N3")), object(QStringLiteral("N5"))}).isEmpty());
    EXPECT_EQ(s.grantedObjects(li).size(), 2);

    ASSERT_TRUE(s.remove(li).isEmpty());
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::NotOperator);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM userinfo WHERE id = ?", {li}).toInt(), 1);
    s.appoint(li);
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::Ok);
    // The two rights saved before the removal must be gone. Otherwise reappointing someone would
    // quietly bring back the old access.
    EXPECT_TRUE(s.grantedObjects(li).isEmpty());

    // Those who left stay listed, marked.
    db->exec("UPDATE userinfo SET isvalid = '0' WHERE id = ?", {li});
    const auto ops = s.operators();
    // The two entries are the built-in admin and li, with li second; isvalid '0' sets his left
    // mark but does not drop him from the list.
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[1].userNo, QStringLiteral("li"));
    EXPECT_TRUE(ops[1].left);
    EXPECT_FALSE(ops[0].left);
}

TEST_P(OperatorServiceTest, SavingRightsGrantsOnceAndRevokesTheRest)
{
    OperatorService s(*db);
    const QString li = person(QStringLiteral("li"));
    s.appoint(li);
    const QString n3 = object(QStringLiteral("N3")), n7 = object(QStringLiteral("N7")), n5 = object(QStringLiteral("N5"));
    GrantRight(*db, li, n7);
    GrantRight(*db, li, n7); // a duplicate from an older program
    // The first save must add n3 and n5 and settle n7 on one row whatever was there before; the
    // repeat with the same set must change nothing.
    ASSERT_TRUE(s.saveRights(li, {n3, n5, n7}).isEmpty());
    ASSERT_TRUE(s.saveRights(li, {n3, n5, n7}).isEmpty());
    EXPECT_EQ(grants(li, n3), 1);
    EXPECT_EQ(grants(li, n7), 1);
    // The given set replaces the stored one instead of adding to it: from {n3, n5, n7} to {n3},
    // the rights n5 and n7 are revoked.
    ASSERT_TRUE(s.saveRights(li, {n3}).isEmpty());
    EXPECT_EQ(s.grantedObjects(li), QSet<QString>{n3});
    EXPECT_EQ(GrantedObjectNames(*db, li), QStringList{"N3"});
}

TEST_P(OperatorServiceTest, AdminKeepsStatusAndRightsFromEveryPath)
{
    OperatorService s(*db);
    const QString admin = adminId();
    const int all = s.grantedObjects(admin).size();
    EXPECT_EQ(s.remove(admin), QStringLiteral("系统管理员admin为默认操作员，具有系统所有权限，不允许删除！"));
    EXPECT_FALSE(s.saveRights(admin, {}).isEmpty());
    db->exec("UPDATE userinfo SET user_no = 'Admin' WHERE id = ?", {admin}); // any case
    EXPECT_FALSE(s.remove(admin).isEmpty());
    // Read after the refused calls, so a saveRights that cleared the old grants before noticing it
    // was dealing with admin would fail here.
    EXPECT_EQ(s.grantedObjects(admin).size(), all);
    EXPECT_EQ(db->scalar("SELECT type FROM userinfo WHERE id = ?", {admin}).toString(), QStringLiteral("1"));
}

TEST_P(OperatorServiceTest, PasswordsOfOthersNeedAuthority)
{
    OperatorService s(*db);
    const QString admin = adminId();
    const QString li = person(QStringLiteral("li")), wang = person(QStringLiteral("wang"));
    s.appoint(li);
    s.appoint(wang);

    // The first argument is the id of the acting operator, the second the one whose password
    // changes. Without the manage right li is refused.
    EXPECT_FALSE(s.setPassword(li, wang, QStringLiteral("x")).isEmpty());
    ASSERT_TRUE(s.saveRights(li, {object(OperatorService::kManageObject)}).isEmpty());
    // Surrounding blanks are cut and the quote is kept: " x'1 " is stored so that the login "x'1"
    // succeeds.
    EXPECT_TRUE(s.setPassword(li, wang, QStringLiteral(" x'1 ")).isEmpty());
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("wang"), QStringLiteral("x'1")), LoginCheck::Ok);
    EXPECT_FALSE(s.setPassword(li, admin, QStringLiteral("x")).isEmpty()); // only admin sets admin's
    EXPECT_FALSE(s.resetPassword(li, admin).isEmpty());
    EXPECT_FALSE(s.setPassword(li, li, QStringLiteral("x")).isEmpty());    // his own needs the old one
    EXPECT_FALSE(s.setPassword(QStringLiteral("nobody"), wang, QStringLiteral("x")).isEmpty());

    // The reset goes by id: the stored hash of the empty text.
    EXPECT_TRUE(s.resetPassword(admin, wang).isEmpty());
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("wang"), QString()), LoginCheck::Ok);
    // QString() compares equal to an empty string, so this demands that the column holds something
    // even when the password itself is empty.
    EXPECT_NE(db->scalar("SELECT password FROM userinfo WHERE id = ?", {wang}).toString(), QString());
    // Admin may set his own password here without giving the old one, which was refused to li
    // above.
    EXPECT_TRUE(s.setPassword(admin, admin, QStringLiteral("root")).isEmpty());
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("admin"), QStringLiteral("root")), LoginCheck::Ok);
}

TEST_P(OperatorServiceTest, OwnPasswordChange)
{
    OperatorService s(*db);
    const QString li = person(QStringLiteral("li"));
    s.appoint(li);
    // In the second row "n1" and "N1" differ only in case, which counts as a mismatch. In the
    // third, blanks are trimmed from all three fields: " " becomes the empty old password and both
    // new ones become "n1".
    struct Case { const char *old, *fresh, *confirm, *message; } cases[] = {
        {"wrong", "n1", "n1", "您输入的旧密码不正确，系统不允许您修改密码。"},
        {"", "n1", "N1", "您两次输入的新密码不一致，请再次确认！（注意：密码区分大小写）"},
        {" ", " n1", "n1 ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s.checkOwnChange(QStringLiteral("LI"), QString::fromUtf8(c.old), QString::fromUtf8(c.fresh),
                                   QString::fromUtf8(c.confirm)),
                  QString::fromUtf8(c.message));
    s.writeOwnPassword(QStringLiteral("LI"), QStringLiteral(" n1 "));
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QStringLiteral("n1")), LoginCheck::Ok);
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::WrongPassword);
    // Stored as a salted hash, never the text (a random hash may happen to contain "n1").
    const QString stored = db->scalar("SELECT password FROM userinfo WHERE id = ?", {li}).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_NE(stored.trimmed(), QStringLiteral("n1"));
    // Unlike setPassword, which answers an unknown actor with a message, writing for an unknown
    // user number throws.
    EXPECT_THROW(s.writeOwnPassword(QStringLiteral("nobody"), QStringLiteral("x")), DbError);
}

TEST_P(OperatorServiceTest, LogQueryStartIsExclusiveEndInclusiveAndFilterLiteral)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2024, 4, 1), QTime(0, 0));
    // Two rows sit exactly on the limits and two lie one second past them: L1 at start is out, L2
    // is in, L3 at end is in and L4 is out.
    struct Row { const char *id, *user; QDateTime at; } rows[] = {
        {"L1", "admin", start},
        {"L2", "admin", start.addSecs(1)},
        {"L3", "a%b", end},
        {"L4", "axb", end.addSecs(1)},
    };
    for (const Row &r : rows)
        db->exec("INSERT INTO loginfo (id, log_userno, log_username, log_time) VALUES (?, ?, '某人', ?)",
                 {QString::fromLatin1(r.id), QString::fromLatin1(r.user), r.at});
    auto ids = [&](const QString &user) {
        ListModel m(*db);
        m.setColumns({ListColumn::text(QStringLiteral("id"), QStringLiteral("登录编号"))});
        m.setQuery(OperatorService::LogQuery(start, end, user));
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.keyAt(r);
        return out;
    };
    // An empty user means no filter, and the order is part of the check: the newest login comes
    // first.
    EXPECT_EQ(ids(QString()), QStringList({"L3", "L2"}));
    // Taken as a wildcard, % would also match L2. Only "a%b" contains the character itself.
    EXPECT_EQ(ids(QStringLiteral("%")), QStringList{"L3"});
    EXPECT_EQ(ids(QStringLiteral("ADM")), QStringList{"L2"});
}
