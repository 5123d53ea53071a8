/*
 * Checks what the change log records when a staff member is appointed operator, given rights,
 * partly stripped of them and removed again. The log is read from a mark taken before the first
 * step, so the rows line up with the calls in order. The values before and after each change are
 * compared, and no password may turn up in them.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "staff/OperatorService.h"
#include "staff/StaffService.h"

class RightsChangeLogTest : public DbTest {};
KOVREL_ENGINES(RightsChangeLogTest);

TEST_P(RightsChangeLogTest, AppointingGrantingAndRemovingOperatorsIsLoggedWithoutPasswords)
{
    StaffService staff(*db);
    StaffMember m = staff.newStaff(staff.ensureRoot(QStringLiteral("公司")), 1);
    m.userNo = QStringLiteral("li");
    m.userName = QStringLiteral("李四");
    ASSERT_TRUE(staff.saveStaff(m).ok());
    auto object = [&](const char *name) {
        return db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = ?"), {QString::fromLatin1(name)}).toString();
    };
    const QString n3 = object("N3"), n7 = object("N7");

    OperatorService s(*db);
    // Taken after the staff member is saved, so that saving him does not appear among the rows.
    const qint64 mark = LastChangeSeq(*db);
    s.appoint(m.id);
    ASSERT_TRUE(s.saveRights(m.id, {n3, n7}).isEmpty());
    ASSERT_TRUE(s.saveRights(m.id, {n3}).isEmpty());
    ASSERT_TRUE(s.remove(m.id).isEmpty());
    const std::vector<LoggedChange> rows = ChangesSince(*db, mark);
    // Appointing updates userinfo; the first save inserts two rights; the second deletes only N7
    // and does not write N3 again; removing updates userinfo and deletes N3. That makes six rows.
    ASSERT_EQ(KindsOf(rows), QStringLiteral("userinfo update, secuuser insert, secuuser insert, secuuser delete, "
                                            "userinfo update, secuuser delete"));
    EXPECT_EQ(rows[0].after, QJsonObject({{QStringLiteral("type"), QStringLiteral("1")}}));
    QStringList granted = {rows[1].after.value(QStringLiteral("object_id")).toString(),
                           rows[2].after.value(QStringLiteral("object_id")).toString()};
    // The two inserts may come in either order, so both lists are sorted before they are compared.
    granted.sort();
    QStringList expected = {n3, n7};
    expected.sort();
    EXPECT_EQ(granted, expected);
    EXPECT_EQ(rows[3].before.value(QStringLiteral("object_id")).toString(), n7);
    EXPECT_EQ(rows[5].before.value(QStringLiteral("object_id")).toString(), n3);
    // Searches the entire log, including rows from before the mark.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE before_values LIKE '%password%' "
                                        "OR after_values LIKE '%password%'")).toInt(),
              0);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
