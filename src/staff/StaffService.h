#pragma once

#include "Staff.h"

#include "data/Database.h"
#include "framework/ListModel.h"
#include "framework/TreeRows.h"

#include <QList>
#include <optional>

// The rules of the department tree and the staff register: the one root,
// parents that keep it a tree, unique staff numbers, the pinyin number, and
// what may be deleted.
class StaffService {
public:
    // Empty message on success; field names the input to focus on failure.
    struct Result {
        QString message;
        QString field;
        bool ok() const { return message.isEmpty(); }
    };
    struct DeptChoice {
        QString id;
        QString name;
    };

    explicit StaffService(Database &db) : db_(db) {}

    // Departments.
    // The root's id; an empty table first gets a root named after the company.
    QString ensureRoot(const QString &companyName);
    QString rootId();
    TreeRows departmentRows();
    // Every department in tree order (tag), names trimmed: the parent drop-down.
    QList<DeptChoice> departmentChoices();
    std::optional<Department> department(const QString &id);
    // A new department under the parent, ordered after every other one.
    Department newDepartment(const QString &parentId, const QString &type = QString());
    // Checks every rule and saves; all failed messages at once, one per line.
    Result saveDepartment(Department &d);
    // Renames the root (by its id); false when the name is blank or unchanged.
    bool renameRoot(const QString &name);
    // Deletes; the refusal text when the department may not go. Its staff
    // keep pointing at it and are listed under the root.
    QString deleteDepartment(const QString &id);

    // Staff.
    // The list of one department's own staff; an empty id lists everybody.
    static ListQuery StaffOfDepartment(const QString &deptId);
    // Number or name contains the text, matched literally; blank lists everybody.
    static ListQuery SearchStaff(const QString &text);
    StaffMember newStaff(const QString &deptId, int tag);
    std::optional<StaffMember> staff(const QString &id);
    Result saveStaff(StaffMember &s);
    // Deletes; the refusal text for the administrator.
    QString deleteStaff(const QString &id);
    void moveStaff(const QString &staffId, const QString &deptId);
    // Lower-case pinyin initials of the name: 现金 -> "xj".
    static QString PinyinUserNo(const QString &name);

private:
    QString storedUserNo(const QString &id);
    Database &db_;
};
