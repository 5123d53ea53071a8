/*
 * Maintains the department tree in deptinfo and the staff rows in userinfo, and builds the queries
 * for the staff lists. The tree hangs from a root whose parent is '0'; rootId finds it, and the
 * department methods use it to protect the root from being moved or deleted. Both save methods
 * work alike: they tidy the record passed in, gather all complaints, and return before the
 * transaction if there are any. Otherwise they insert or update and write a new id back into the
 * caller's record. Operator status and password are set here only when a staff row is first
 * inserted.
 */
#include "StaffService.h"
#include "data/FieldWidths.h"

#include "core/PasswordHash.h"
#include "core/PinyinInitials.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "framework/SqlLike.h"

#include <QSet>

namespace {
const QString kRootParent = QStringLiteral("0");

// The list leaves the password hash out: it is printed and exported.
const QString kStaffColumns = QStringLiteral(
    "SELECT id, user_no, user_name, gender, birthday, job_role, dept_id, card_no, other_phone, mobile_phone, "
    "home_phone, address, abode, isvalid, type, tag FROM userinfo");

// An unset date is stored as NULL, and so reads as no date at all.
QVariant nullIfInvalid(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}
} // namespace

// Should several departments have parent '0', the one with the lowest tag, then the lowest id,
// counts as the root. The result is empty when there is none, and callers must allow for that.
QString StaffService::rootId()
{
    const QVariant v = db_.scalar(QStringLiteral("SELECT id FROM deptinfo WHERE parent_deptid = ? ORDER BY tag, id"),
                                  {kRootParent});
    return v.isValid() ? v.toString() : QString();
}

// Can be called repeatedly: the root is inserted only while deptinfo holds no rows, and an
// existing root keeps its name whatever companyName says.
QString StaffService::ensureRoot(const QString &companyName)
{
    Transaction tx(db_);
    if (db_.scalar(QStringLiteral("SELECT count(id) FROM deptinfo")).toInt() == 0) {
        db_.exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES (?, ?, ?, 0)"),
                 {NewId(db_, QStringLiteral("deptinfo")), companyName, kRootParent});
    }
    const QString id = rootId();
    tx.commit();
    return id;
}

TreeRows StaffService::departmentRows()
{
    return LoadTreeRows(db_, QStringLiteral("SELECT * FROM deptinfo ORDER BY tag, id"), QStringLiteral("id"),
                        QStringLiteral("parent_deptid"), QStringLiteral("dept_name"));
}

QList<StaffService::DeptChoice> StaffService::departmentChoices()
{
    QList<DeptChoice> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, dept_name FROM deptinfo ORDER BY tag, id"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return out;
}

std::optional<Department> StaffService::department(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, dept_name, parent_deptid, tag, type, note FROM deptinfo WHERE id = ?"),
                           {id});
    if (!q.next())
        return std::nullopt;
    Department d;
    d.id = q.value(0).toString();
    d.name = q.value(1).toString();
    d.parentId = q.value(2).toString();
    // A null tag is kept apart from 0, because toInt() alone would turn both into 0.
    d.tag = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toInt());
    d.type = q.value(4).toString();
    d.note = q.value(5).toString();
    return d;
}

// Fills in a proposal without storing it. The tag goes after the highest in the whole table, not
// just among the siblings: a maximum of 7 gives 8, and an empty table gives 1.
Department StaffService::newDepartment(const QString &parentId, const QString &type)
{
    Department d;
    d.parentId = parentId.isEmpty() ? rootId() : parentId;
    d.type = type;
    const QVariant max = db_.scalar(QStringLiteral("SELECT max(tag) FROM deptinfo"));
    d.tag = max.isNull() ? 1 : max.toInt() + 1;
    return d;
}

// Changes the caller's record as it goes: the name is trimmed, the root's parent restored, and a
// missing tag or id filled in. On failure the result carries all messages, one per line, and the
// first field at fault.
StaffService::Result StaffService::saveDepartment(Department &d)
{
    QStringList messages;
    QString field;
    auto fail = [&](const QString &f, const QString &m) {
        if (field.isEmpty())
            field = f;
        messages << m;
    };
    d.name = d.name.trimmed();
    if (d.name.isEmpty())
        fail(QStringLiteral("dept_name"), QStringLiteral("部门名称不能为空，请填写后再保存！"));

    const QString root = rootId();
    // A new department has no id yet and so can never be taken for the root, even when rootId() is
    // empty.
    const bool isRoot = !d.id.isEmpty() && d.id == root;
    if (isRoot) {
        d.parentId = kRootParent; // the root stays the root
    } else if (d.parentId.isEmpty() || d.parentId == kRootParent) {
        // A blank parent would make a second root.
        fail(QStringLiteral("parent_deptid"), QStringLiteral("上级部门不允许为空！"));
    } else if (!d.id.isEmpty() && d.parentId == d.id) {
        // A department that is its own parent would be cut off from the root.
        fail(QStringLiteral("parent_deptid"), QStringLiteral("上级部门不能为当前部门，请重新修改后再保存！"));
    } else if (!d.id.isEmpty()) {
        // Walking up from the chosen parent must not meet the department itself.
        QSet<QString> seen;
        // With A above B above C, moving A under C walks C, B, A and is refused, as the branch
        // would become a ring detached from the root. The seen set ends the walk if the stored
        // parents already form a ring elsewhere, and a parent that is not found ends it too.
        for (QString p = d.parentId; !p.isEmpty() && p != kRootParent && !seen.contains(p);) {
            if (p == d.id) {
                fail(QStringLiteral("parent_deptid"),
                     QStringLiteral("上级部门不能为当前部门的下级部门，请重新修改后再保存！"));
                break;
            }
            seen.insert(p);
            const QVariant up = db_.scalar(QStringLiteral("SELECT parent_deptid FROM deptinfo WHERE id = ?"), {p});
            p = up.isValid() ? up.toString() : QString();
        }
    }
    if (!messages.isEmpty())
        return {messages.join(u'\n'), field};

    Transaction tx(db_);
    if (!d.tag.isValid() || d.tag.isNull()) {
        const QVariant max = db_.scalar(QStringLiteral("SELECT max(tag) FROM deptinfo"));
        d.tag = max.isNull() ? 0 : max.toInt();
    }
    // The column names given to RequireTextFits and both statements below follow the order of this
    // list. The id comes last in each statement, so the same values serve insert and update.
    const QVariantList values{d.name, d.parentId, d.tag, d.type, d.note};
    RequireTextFits(QStringLiteral("deptinfo"),
                    {QStringLiteral("dept_name"), QStringLiteral("parent_deptid"), QStringLiteral("tag"), QStringLiteral("type"),
                     QStringLiteral("note")},
                    values);
    if (d.id.isEmpty()) {
        d.id = NewId(db_, QStringLiteral("deptinfo"));
        db_.exec(QStringLiteral("INSERT INTO deptinfo (dept_name, parent_deptid, tag, type, note, id) VALUES (?, ?, ?, ?, ?, ?)"),
                 values + QVariantList{d.id});
    } else {
        db_.exec(QStringLiteral("UPDATE deptinfo SET dept_name = ?, parent_deptid = ?, tag = ?, type = ?, note = ? WHERE id = ?"),
                 values + QVariantList{d.id});
    }
    tx.commit();
    return {};
}

// True only when a name was written; a missing root, a blank name or an unchanged one gives false
// and leaves the table alone.
bool StaffService::renameRoot(const QString &name)
{
    const QString root = rootId();
    const QString trimmed = name.trimmed();
    if (root.isEmpty() || trimmed.isEmpty() || trimmed == DeptNameOf(db_, root))
        return false;
    db_.exec(QStringLiteral("UPDATE deptinfo SET dept_name = ? WHERE id = ?"), {trimmed, root});
    return true;
}

// The tests run from cheap to costly, and the first that fails gives the text. A department with
// children is refused because its children would otherwise point to a parent that no longer
// exists.
QString StaffService::deleteDepartment(const QString &id)
{
    if (id.isEmpty())
        return QStringLiteral("请选择要删除的部门后，再进行删除操作！");
    if (id == rootId())
        return QStringLiteral("不允许删除根节点！");
    if (db_.scalar(QStringLiteral("SELECT count(id) FROM deptinfo WHERE parent_deptid = ?"), {id}).toInt() > 0)
        return QStringLiteral("该部门还有下级部门，请先移动或删除下级部门后再删除！");
    db_.exec(QStringLiteral("DELETE FROM deptinfo WHERE id = ?"), {id});
    return {};
}

// An empty deptId lists the staff of all departments, which SearchStaff uses for a blank search
// text.
ListQuery StaffService::StaffOfDepartment(const QString &deptId)
{
    ListQuery q;
    q.sql = kStaffColumns;
    if (!deptId.isEmpty()) {
        q.sql += QStringLiteral(" WHERE dept_id = ?");
        q.params = {deptId};
    }
    q.orderBy = QStringLiteral("tag");
    return q;
}

ListQuery StaffService::SearchStaff(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return StaffOfDepartment(QString());
    const SqlCondition no = LikeContains(QStringLiteral("user_no"), t);
    const SqlCondition name = LikeContains(QStringLiteral("user_name"), t);
    ListQuery q;
    q.sql = kStaffColumns + QStringLiteral(" WHERE (%1 OR %2)").arg(no.sql, name.sql);
    // The parameters must follow the order of the placeholders: user number first, then name.
    q.params = no.params + name.params;
    q.orderBy = QStringLiteral("tag");
    return q;
}

StaffMember StaffService::newStaff(const QString &deptId, int tag)
{
    StaffMember s;
    s.deptId = deptId;
    s.tag = tag;
    return s;
}

// Fields are read by position, so a column added to or moved in the SELECT shifts the numbers
// below; new ones are easiest to add at the end.
std::optional<StaffMember> StaffService::staff(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral(
        "SELECT id, user_no, user_name, gender, birthday, farmday, job_role, dept_id, home_phone, mobile_phone, "
        "other_phone, nation_state, address, post_code, abode, card_no, polity_things, comein_date, culture, "
        "marriage, finish_school, isvalid, tag, note FROM userinfo WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    auto t = [&](int i) { return q.value(i).toString(); };
    auto date = [&](int i) { return Database::toDate(q.value(i)); };
    StaffMember s;
    s.id = t(0);
    s.userNo = t(1);
    s.userName = t(2);
    s.gender = t(3);
    s.birthday = date(4);
    s.farmday = date(5);
    s.jobRole = t(6);
    s.deptId = t(7);
    s.homePhone = t(8);
    s.mobilePhone = t(9);
    s.otherPhone = t(10);
    s.nationState = t(11);
    s.address = t(12);
    s.postCode = t(13);
    s.abode = t(14);
    s.cardNo = t(15);
    s.polityThings = t(16);
    s.comeinDate = date(17);
    s.culture = t(18);
    s.marriage = t(19);
    s.finishSchool = t(20);
    s.isvalid = t(21);
    s.tag = q.value(22).isNull() ? QVariant() : QVariant(q.value(22).toInt());
    s.note = t(23);
    return s;
}

QString StaffService::storedUserNo(const QString &id)
{
    if (id.isEmpty())
        return {};
    const QVariant v = db_.scalar(QStringLiteral("SELECT user_no FROM userinfo WHERE id = ?"), {id});
    return v.isValid() ? v.toString() : QString();
}

// Trims number and name in the caller's record, then reports all problems together with the first
// field at fault, so that the form can show every message and still know where to put the cursor.
StaffService::Result StaffService::saveStaff(StaffMember &s)
{
    s.userNo = s.userNo.trimmed();
    s.userName = s.userName.trimmed();
    QStringList messages;
    QString field;
    auto fail = [&](const QString &f, const QString &m) {
        if (field.isEmpty())
            field = f;
        messages << m;
    };
    if (s.userNo.isEmpty())
        fail(QStringLiteral("user_no"), QStringLiteral("请填写人员编号，否则系统无法保存;"));
    if (s.userName.isEmpty())
        fail(QStringLiteral("user_name"), QStringLiteral("请填写人员姓名，否则系统无法保存;"));
    if (blank(s.deptId))
        fail(QStringLiteral("dept_id"), QStringLiteral("请选择所属部门，否则系统无法保存;"));
    // The administrator is recognised by the number in the database, not the one in the record,
    // which may just have been edited. A new member has no stored number, so only the duplicate
    // test applies.
    const QString stored = storedUserNo(s.id);
    // The comparison is case-sensitive, so changing 'admin' to 'Admin' is refused as well.
    if (IsAdminOperator(stored) && s.userNo != stored)
        fail(QStringLiteral("user_no"), QStringLiteral("系统管理员的人员编号不能修改！"));
    else if (!s.userNo.isEmpty() && UserNoTaken(db_, s.id, s.userNo))
        fail(QStringLiteral("user_no"), QStringLiteral("您填写的人员编号重复，请修改后再保存！"));
    if (!messages.isEmpty())
        return {messages.join(u'\n'), field};

    Transaction tx(db_);
    // These 23 values must stay in the order of the column list below, which also drives the width
    // check, the insert and the update. A new field has to be added at the same place in both.
    const QVariantList values{s.userNo, s.userName, s.gender, nullIfInvalid(s.birthday), nullIfInvalid(s.farmday),
                              s.jobRole, s.deptId, s.homePhone, s.mobilePhone, s.otherPhone, s.nationState,
                              s.address, s.postCode, s.abode, s.cardNo, s.polityThings, nullIfInvalid(s.comeinDate),
                              s.culture, s.marriage, s.finishSchool, s.isvalid, s.tag, s.note};
    static const QString columns = QStringLiteral(
        "user_no, user_name, gender, birthday, farmday, job_role, dept_id, home_phone, mobile_phone, other_phone, "
        "nation_state, address, post_code, abode, card_no, polity_things, comein_date, culture, marriage, "
        "finish_school, isvalid, tag, note");
    RequireTextFits(QStringLiteral("userinfo"), columns.split(QStringLiteral(", ")), values);
    // An id that is set but not found in the table leads to an insert under that id, not to an
    // update that changes nothing.
    const bool exists = !s.id.isEmpty()
        && db_.scalar(QStringLiteral("SELECT count(id) FROM userinfo WHERE id = ?"), {s.id}).toInt() > 0;
    // The repeat gives 23 placeholders and the format adds one for the id, then the literal type
    // '0' and one for the password, which makes 25 bound values: the 23 above, the id and the
    // hash.
    if (!exists) {
        if (s.id.isEmpty())
            s.id = NewId(db_, QStringLiteral("UserInfo"));
        // Not an operator yet; once appointed he logs in with the empty password.
        db_.exec(QStringLiteral("INSERT INTO userinfo (%1, id, type, password) VALUES (%2?, '0', ?)")
                     .arg(columns, QStringLiteral("?, ").repeated(int(values.size()))),
                 values + QVariantList{s.id, HashPassword(QString())});
    } else {
        QString sets = columns;
        // Turns the list into assignments: 'tag, note' becomes 'tag = ?, note', and the format
        // below supplies the ' = ?' after the last column. Type and password are not in the list,
        // so an edit leaves them as they are.
        sets.replace(QStringLiteral(", "), QStringLiteral(" = ?, "));
        db_.exec(QStringLiteral("UPDATE userinfo SET %1 = ? WHERE id = ?").arg(sets), values + QVariantList{s.id});
    }
    tx.commit();
    return {};
}

// The number is looked up by id before anything is deleted, so the administrator's row stays.
// Grants and staff row go in one transaction, leaving no grants for a person who is gone.
QString StaffService::deleteStaff(const QString &id)
{
    if (IsAdminOperator(storedUserNo(id)))
        return QStringLiteral("系统管理员为系统默认用户，无法删除！");
    Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM secuuser WHERE user_id = ?"), {id});
    db_.exec(QStringLiteral("DELETE FROM userinfo WHERE id = ?"), {id});
    tx.commit();
    return {};
}

void StaffService::moveStaff(const QString &staffId, const QString &deptId)
{
    db_.exec(QStringLiteral("UPDATE userinfo SET dept_id = ? WHERE id = ?"), {deptId, staffId});
}

QString StaffService::PinyinUserNo(const QString &name)
{
    // Only a suggestion for the number: whether it is already taken is tested in saveStaff.
    return PinyinInitials(name.trimmed()).toLower();
}
