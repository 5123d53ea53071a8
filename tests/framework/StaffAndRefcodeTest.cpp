/*
 * Checks the staff list query and the editing of dictionary entries kept in refcode. Staff filters
 * become a ListQuery that runs through a ListModel, and the tests compare the keys of its rows.
 * RefcodeModel holds new and changed entries in memory until post(), so its tests read the table
 * directly to see what was stored and when.
 */
#include "support/TestDb.h"

#include "framework/RefcodeService.h"
#include "framework/StaffSearch.h"

namespace {

class StaffSearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->exec("DELETE FROM userinfo");
        db->exec("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES ('D1', '财务部', '0', 1), ('D2', '销售部', '0', 2)");
        // The fields are id, number, name, role, department and isvalid. Only U4 with 0 counts as
        // disabled; the empty text of U3 and the NULL given to U5 below still count as active.
        const char *rows[][6] = {
            {"U1", "01", "张三", "出纳", "D1", "1"},    {"U2", "101", "李四", "业务员", "D2", "1"},
            {"U3", "012", "王五", "业务员", "D2", ""}, {"U4", "02", "赵六", "会计", "D1", "0"},
            {"U5", "03", "100%张", "经理", "D1", "1"},
        };
        // The rising tag gives the order U1 to U5 that the expected lists rely on.
        int tag = 0;
        for (const auto &r : rows)
            db->exec("INSERT INTO userinfo (id, user_no, user_name, job_role, dept_id, isvalid, tag) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {r[0], r[1], r[2], r[3], r[4], r[5], ++tag});
        db->exec("UPDATE userinfo SET isvalid = NULL WHERE id = 'U5'");
    }
    QStringList ids(const StaffFilter &f)
    {
        ListModel m(*db);
        m.setColumns({ListColumn::recNo(), ListColumn::text("user_no", "人员编号")});
        m.setQuery(StaffListQuery(f));
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.keyAt(r);
        return out;
    }
    StaffFilter search(const QString &text, bool disabled = false)
    {
        StaffFilter f;
        f.mode = StaffFilter::Mode::Search;
        f.text = text;
        f.showDisabled = disabled;
        return f;
    }
};

TEST_P(StaffSearchTest, NumberMatchesFromItsStartNameAnywhere)
{
    // 01 begins the numbers 01 and 012 but sits at the end of 101, so U2 stays out.
    EXPECT_EQ(ids(search("01")), (QStringList{"U1", "U3"}));
    EXPECT_EQ(ids(search("四")), QStringList{"U2"});
    EXPECT_EQ(ids(search("100%")), QStringList{"U5"});
    EXPECT_EQ(ids(search("' OR 1=1 --")), QStringList{});
    // Blanks alone do not filter, yet the disabled U4 is still hidden.
    EXPECT_EQ(ids(search("  ")), (QStringList{"U1", "U2", "U3", "U5"}));
}

TEST_P(StaffSearchTest, DisabledStaffOnlyWhenAsked)
{
    EXPECT_EQ(ids(search("02")), QStringList{});
    EXPECT_EQ(ids(search("02", true)), QStringList{"U4"});

    StaffFilter f;
    f.mode = StaffFilter::Mode::Department;
    f.deptId = "D1";
    EXPECT_EQ(ids(f), (QStringList{"U1", "U5"}));
    f.showDisabled = true;
    EXPECT_EQ(ids(f), (QStringList{"U1", "U4", "U5"}));
    f.deptId.clear(); // a top-level node: everyone
    EXPECT_EQ(ids(f).size(), 5);
}

TEST_P(StaffSearchTest, FirstListHonoursTheJobRole)
{
    // The mode stays at its default, which is the list filtered by role; an empty role means no
    // filter.
    StaffFilter f;
    f.jobRole = "业务员";
    EXPECT_EQ(ids(f), (QStringList{"U2", "U3"}));
    f.jobRole.clear();
    EXPECT_EQ(ids(f), (QStringList{"U1", "U2", "U3", "U5"}));
}

KOVREL_ENGINES(StaffSearchTest);

class RefcodeTest : public DbTest {
protected:
    // Formats a row as value/initials/parent/is_hidden, so "//0/1" is an entry without text whose
    // parent is 0.
    QStringList stored(const QString &domain)
    {
        QStringList out;
        QSqlQuery q = db->exec("SELECT low_value, mid_value, parent_id, is_hidden FROM refcode WHERE domain_no = ? ORDER BY tag, id",
                               {domain});
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                     q.value(3).toString());
        return out;
    }
};

TEST_P(RefcodeTest, EditsAreWrittenOnPostWithInitials)
{
    RefcodeModel m(*db, "测试字典");
    m.load();
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("测试字典"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("排序码"));
    const int r = m.appendEntry();
    m.setData(m.index(r, 0), QStringLiteral("现金支票"));
    m.fillInitials(r);
    EXPECT_EQ(m.initialsAt(r), QStringLiteral("xjzp"));
    EXPECT_FALSE(m.setData(m.index(r, 1), QStringLiteral("abc"))); // tag must be a number
    const int e = m.appendEntry(); // an empty entry is allowed
    EXPECT_TRUE(stored("测试字典").isEmpty());
    m.post();
    EXPECT_EQ(stored("测试字典"), (QStringList{"现金支票/xjzp/0/1", "//0/1"}));
    EXPECT_FALSE(m.hasPendingEdits());

    m.setData(m.index(r, 0), QStringLiteral("转账支票"));
    m.setData(m.index(r, 1), 9);
    // Tag 9 moves the entry behind the empty one. The initials stay xjzp, since fillInitials() is
    // not called again for the new text.
    m.post();
    EXPECT_EQ(stored("测试字典"), (QStringList{"//0/1", "转账支票/xjzp/0/1"}));

    // Removal reaches the table without post(). Row e still points at the empty entry, as posting
    // did not reorder the model.
    m.removeEntry(e);
    EXPECT_EQ(stored("测试字典"), QStringList{"转账支票/xjzp/0/1"});
    m.load();
    EXPECT_EQ(m.rowCount(), 1);
}

TEST_P(RefcodeTest, QuickAddAppendsAfterTheLastEntry)
{
    AddRefcodeEntry(*db, "测试字典", "", "甲");
    AddRefcodeEntry(*db, "测试字典", "P1", "乙");
    // An empty parent is stored as 0, and the initials are filled in as part of adding.
    EXPECT_EQ(stored("测试字典"), (QStringList{"甲/j/0/1", "乙/y/P1/1"}));
    EXPECT_EQ(db->scalar("SELECT meaning FROM refcode WHERE low_value = '乙'").toString(), QStringLiteral("乙"));
}

KOVREL_ENGINES(RefcodeTest);

} // namespace
