#pragma once

#include "data/Database.h"

#include <QString>

// Who may read the change log. The log shows every operator's changes, so
// reading it is a right of its own in the command table, held by the
// administrator and by whoever he grants it to.
namespace ChangeLogRight {
inline const QString kRead = QStringLiteral("N87");   // 数据修改记录: the log and a record's history
inline const QString kVerify = QStringLiteral("N88"); // 校验修改记录
inline const QString kClear = QStringLiteral("N89");  // 清除修改记录
} // namespace ChangeLogRight

// True when the operator may see the log and the history of a record; a
// right that cannot be read counts as not held (for windows deciding
// whether to offer the command).
bool MaySeeChangeLog(Database &db, const QString &operatorId);
// The readers' check: throws ChangeLogRefused without the right, DbError
// when it cannot be read.
void RequireChangeLogRight(Database &db, const QString &operatorId);

// Thrown by the log's readers when the operator lacks the right.
class ChangeLogRefused : public std::runtime_error {
public:
    ChangeLogRefused();
};
