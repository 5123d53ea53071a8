/*
 * Checks the department tree in deptinfo and the staff rows in userinfo through StaffService,
 * covering saves, refusals, deletions and list queries. Each case begins with ensureRoot, since
 * departments hang below the root and staff need a department to be saved. An edit loads a copy of
 * the record, changes it and saves it back. A save answers with a result carrying ok(), message
 * and field, whereas a deletion returns plain text that is empty on success.
 */
#include "support/TestDb.h"

#include "data/Lookups.h"
#include "framework/ListModel.h"
#include "staff/StaffService.h"

class StaffServiceTest : public DbTest {
protected:
    QString dept(const QString &name, const QString &parent)
    {
        StaffService s(*db);
        Department d = s.newDepartment(parent);
        d.name = name;
        EXPECT_TRUE(s.saveDepartment(d).ok());
        // The id is read after the save, because a new record has none until it has been stored.
        return d.id;
    }
    QString person(const QString &no, const QString &name, const QString &deptId)
    {
        StaffService s(*db);
        // The second argument ends up as the tag of the new member; a later case reads the 1 back
        // from the stored row.
        StaffMember m = s.newStaff(deptId, 1);
        m.userNo = no;
        m.userName = name;
        const auto r = s.saveStaff(m);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return m.id;
    }
    QStringList listed(const ListQuery &q)
    {
        ListModel m(*db);
        m.setColumns({ListColumn::text(QStringLiteral("user_no"), QStringLiteral("人员编号"))});
        m.setQuery(q);
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, QStringLiteral("user_no")).toString();
        // Sorting makes the expected lists independent of the query's own order. Repeats are kept,
        // so a person listed twice would still be noticed.
        out.sort();
        return out;
    }
};
KOVREL_ENGINES(StaffServiceTest);

TEST_P(StaffServiceTest, EmptyTableGetsOneRootNamedAfterTheCompany)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("杭州某公司"));
    // Once a root exists the name passed in is ignored: the second call returns the same id and
    // leaves the first company name in place.
    EXPECT_EQ(s.ensureRoot(QStringLiteral("别的名字")), root);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM deptinfo").toInt(), 1);
    EXPECT_EQ(DeptNameOf(*db, root), QStringLiteral("杭州某公司"));

    // True means the name really changed, so the same name again and a blank one both give false.
    EXPECT_TRUE(s.renameRoot(QStringLiteral("新名称")));
    EXPECT_FALSE(s.renameRoot(QStringLiteral("新名称")));
    EXPECT_FALSE(s.renameRoot(QStringLiteral("  ")));
    EXPECT_EQ(DeptNameOf(*db, root), QStringLiteral("新名称"));

    // The root cannot be turned into a child, a department cannot become a second root.
    Department r = *s.department(root);
    const QString sales = dept(QStringLiteral("销售部"), root);
    // Saving the root under another parent reports success, yet the stored parent stays "0".
    // Callers get no message that the move was dropped.
    r.parentId = sales;
    ASSERT_TRUE(s.saveDepartment(r).ok());
    EXPECT_EQ(s.department(root)->parentId, QStringLiteral("0"));
    Department d = *s.department(sales);
    // "0" is the root's own parent mark, so for an ordinary department it is refused with the same
    // message as an empty parent.
    d.parentId = QStringLiteral("0");
    EXPECT_EQ(s.saveDepartment(d).message, QStringLiteral("上级部门不允许为空！"));
}

TEST_P(StaffServiceTest, DepartmentChecksCollectEveryMessageAndRefuseCycles)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    const QString a = dept(QStringLiteral("甲"), root);
    const QString b = dept(QStringLiteral("乙"), a);
    // The chain is now root, a, b, c, each below the one before it.
    const QString c = dept(QStringLiteral("丙"), b);

    Department blank = s.newDepartment(QString());
    EXPECT_EQ(blank.parentId, root);
    // An empty argument had already fallen back to the root, so the parent must be cleared by hand
    // to reach the second message.
    blank.parentId.clear();
    const auto r = s.saveDepartment(blank);
    EXPECT_EQ(r.message, QStringLiteral("部门名称不能为空，请填写后再保存！\n上级部门不允许为空！"));
    // Both messages come back in one text, but field names only the first faulty input.
    EXPECT_EQ(r.field, QStringLiteral("dept_name"));

    // These parents are a itself, its child and its grandchild. The last one needs a check of the
    // whole branch, not only of direct children; accepting it would close the loop a, b, c, a and
    // cut all three off from the root.
    struct Case { QString parent; QString message; } cases[] = {
        {a, QStringLiteral("上级部门不能为当前部门，请重新修改后再保存！")},
        {b, QStringLiteral("上级部门不能为当前部门的下级部门，请重新修改后再保存！")},
        {c, QStringLiteral("上级部门不能为当前部门的下级部门，请重新修改后再保存！")},
    };
    for (const Case &k : cases) {
        // A fresh copy is loaded in each round so that a refused parent is not carried into the
        // next.
        Department d = *s.department(a);
        d.parentId = k.parent;
        EXPECT_EQ(s.saveDepartment(d).message, k.message);
    }
    EXPECT_EQ(s.department(a)->parentId, root);

    // Moving a leaf up is fine; quotes and % are stored as typed.
    Department d = *s.department(c);
    d.parentId = root;
    d.name = QStringLiteral("O'Neil 100%");
    // With the tag cleared the save has to supply one, and c must then hold the highest tag in the
    // table.
    d.tag = QVariant();
    ASSERT_TRUE(s.saveDepartment(d).ok());
    EXPECT_EQ(DeptNameOf(*db, c), QStringLiteral("O'Neil 100%"));
    EXPECT_EQ(s.department(c)->tag.toInt(), db->scalar("SELECT max(tag) FROM deptinfo").toInt());
}

TEST_P(StaffServiceTest, DeletingDepartmentsKeepsTheTreeAndItsStaff)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    const QString a = dept(QStringLiteral("甲"), root);
    const QString b = dept(QStringLiteral("乙"), a);
    const QString zhang = person(QStringLiteral("z1"), QStringLiteral("张三"), b);

    EXPECT_EQ(s.deleteDepartment(root), QStringLiteral("不允许删除根节点！"));
    EXPECT_EQ(s.deleteDepartment(QString()), QStringLiteral("请选择要删除的部门后，再进行删除操作！"));
    EXPECT_EQ(s.deleteDepartment(a), QStringLiteral("该部门还有下级部门，请先移动或删除下级部门后再删除！"));
    // zhang still belongs to b, and that does not block the deletion; only child departments do.
    // With b gone, a can go too, although the same call was refused just before.
    EXPECT_TRUE(s.deleteDepartment(b).isEmpty());
    EXPECT_TRUE(s.deleteDepartment(a).isEmpty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM deptinfo").toInt(), 1);
    // His department is gone; he stays, and the root's list still shows him.
    EXPECT_EQ(s.staff(zhang)->deptId, b);
    EXPECT_EQ(listed(StaffService::StaffOfDepartment(QString())), QStringList({"admin", "z1"}));
}

TEST_P(StaffServiceTest, StaffChecksUniqueNumbersAndFillsDefaults)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    // The number is made of the first pinyin letter of each character: xian jin gives "xj".
    EXPECT_EQ(StaffService::PinyinUserNo(QStringLiteral("现金")), QStringLiteral("xj"));

    StaffMember empty = s.newStaff(QString(), 3);
    EXPECT_EQ(empty.gender, QStringLiteral("男"));
    EXPECT_EQ(empty.isvalid, QStringLiteral("1"));
    auto r = s.saveStaff(empty);
    EXPECT_EQ(r.message, QStringLiteral("请填写人员编号，否则系统无法保存;\n请填写人员姓名，否则系统无法保存;\n"
                                        "请选择所属部门，否则系统无法保存;"));
    // A refused save must leave the id empty, so that the corrected record is still treated as a
    // new one.
    EXPECT_TRUE(empty.id.isEmpty());

    const QString li = person(QStringLiteral("Li'%"), QStringLiteral("李四"), root);
    // These clash by exact text, by case, by case with surrounding blanks, and with the built-in
    // admin. The quote and the % in the number also show that the comparison takes them literally.
    for (const char *taken : {"Li'%", "LI'%", " li'% ", "ADMIN"}) {
        StaffMember m = s.newStaff(root, 2);
        m.userNo = QString::fromUtf8(taken);
        m.userName = QStringLiteral("王五");
        EXPECT_EQ(s.saveStaff(m).message, QStringLiteral("您填写的人员编号重复，请修改后再保存！")) << taken;
    }
    // Just admin and li: none of the four refused saves left a row behind.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM userinfo").toInt(), 2);

    StaffMember m = *s.staff(li);
    EXPECT_EQ(m.userNo, QStringLiteral("Li'%"));
    EXPECT_EQ(m.tag.toInt(), 1);
    m.birthday = QDate(1980, 2, 29);
    m.address = QStringLiteral("西湖区");
    m.isvalid = QStringLiteral("0");
    ASSERT_TRUE(s.saveStaff(m).ok()); // his own number is no clash
    // Compares the whole record with the one read back, so the leap-day birthday, the address and
    // the cleared isvalid all have to survive the round trip.
    EXPECT_EQ(*s.staff(li), m);
    // Saving staff data does not make anyone an operator; type stays '0'.
    EXPECT_EQ(db->scalar("SELECT type FROM userinfo WHERE id = ?", {li}).toString(), QStringLiteral("0"));
}

TEST_P(StaffServiceTest, SearchMatchesLiterallyAndDepartmentListsOnlyItsOwn)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    const QString a = dept(QStringLiteral("甲"), root);
    const QString b = dept(QStringLiteral("乙"), a);
    person(QStringLiteral("100%"), QStringLiteral("百分"), a);
    person(QStringLiteral("1000"), QStringLiteral("千_人"), b);
    person(QStringLiteral("x'y"), QStringLiteral("张三"), b);

    // Department a lists its own member only, although b and its two people lie below it.
    EXPECT_EQ(listed(StaffService::StaffOfDepartment(a)), QStringList{"100%"});
    EXPECT_EQ(listed(StaffService::SearchStaff(QStringLiteral("%"))), QStringList{"100%"});
    // The underscore occurs in the name of "1000" and not in any number, so the search covers
    // names as well as numbers.
    EXPECT_EQ(listed(StaffService::SearchStaff(QStringLiteral("_"))), QStringList{"1000"});
    EXPECT_EQ(listed(StaffService::SearchStaff(QStringLiteral("'"))), QStringList{"x'y"});
    EXPECT_EQ(listed(StaffService::SearchStaff(QStringLiteral("张"))), QStringList{"x'y"});
    // A blank search is no filter: the three people created here plus admin make four.
    EXPECT_EQ(listed(StaffService::SearchStaff(QStringLiteral("  "))).size(), 4);
}

TEST_P(StaffServiceTest, AdminCannotBeDeletedOrRenumbered)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    const QString id = adminId();
    EXPECT_EQ(s.deleteStaff(id), QStringLiteral("系统管理员为系统默认用户，无法删除！"));

    StaffMember admin = *s.staff(id);
    // Missing fields are reported together in one message, so a department is set here to leave
    // the number as the only complaint.
    admin.deptId = root;
    admin.userNo = QStringLiteral("boss");
    EXPECT_EQ(s.saveStaff(admin).message, QStringLiteral("系统管理员的人员编号不能修改！"));
    admin.userNo = QStringLiteral("admin");
    admin.userName = QStringLiteral("管理员");
    ASSERT_TRUE(s.saveStaff(admin).ok());
    EXPECT_EQ(db->scalar("SELECT type FROM userinfo WHERE id = ?", {id}).toString(), QStringLiteral("1"));

    // An ordinary member goes, with any grant he held.
    const QString z = person(QStringLiteral("z"), QStringLiteral("张"), root);
    // The grant is written directly with a made-up object id, so the final count shows that grants
    // are deleted by user id, whatever object they point at.
    db->exec("INSERT INTO secuuser (id, object_id, user_id) VALUES ('x1', 'o1', ?)", {z});
    s.moveStaff(z, QStringLiteral("elsewhere"));
    // The department id is stored as given, even though this case created no department with that
    // id.
    EXPECT_EQ(s.staff(z)->deptId, QStringLiteral("elsewhere"));
    EXPECT_TRUE(s.deleteStaff(z).isEmpty());
    EXPECT_FALSE(s.staff(z).has_value());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM secuuser WHERE user_id = ?", {z}).toInt(), 0);
}
