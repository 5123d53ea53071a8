#include "ChangeLogAccess.h"

#include "data/Rights.h"

bool MaySeeChangeLog(Database &db, const QString &operatorId)
{
    return !operatorId.isEmpty() && HasRightByName(db, operatorId, ChangeLogRight::kRead);
}

ChangeLogRefused::ChangeLogRefused() : std::runtime_error("您没有查看数据修改记录的权限！") {}
