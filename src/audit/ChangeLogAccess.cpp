/*
 * Both checks refuse an empty operator id before asking the database. On a DbError the first
 * answers false, while the second lets it reach the caller.
 */
#include "ChangeLogAccess.h"

#include "data/Rights.h"

bool MaySeeChangeLog(Database &db, const QString &operatorId)
{
    try {
        return !operatorId.isEmpty() && HasRightByName(db, operatorId, ChangeLogRight::kRead);
    } catch (const DbError &) {
        return false;
    }
}

void RequireChangeLogRight(Database &db, const QString &operatorId)
{
    if (operatorId.isEmpty() || !HasRightByName(db, operatorId, ChangeLogRight::kRead))
        throw ChangeLogRefused();
}

ChangeLogRefused::ChangeLogRefused() : std::runtime_error("您没有查看数据修改记录的权限！") {}
