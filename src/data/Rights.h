#pragma once

#include "Database.h"

#include <QStringList>

// Rights: an operator holds a menu command (SecuObject) when a SecuUser row
// ties them.
bool HasRight(Database &db, const QString &operatorId, const QString &objectId);
void GrantRight(Database &db, const QString &operatorId, const QString &objectId);
void RevokeRight(Database &db, const QString &operatorId, const QString &objectId);
// mode "1" grants, "2" revokes, anything else does nothing.
void SetRight(Database &db, const QString &operatorId, const QString &objectId, const QString &mode);
// Component names (N1, N15, …) of the commands the operator holds.
QStringList GrantedObjectNames(Database &db, const QString &operatorId);
// True when the operator holds the command of that component name.
bool HasRightByName(Database &db, const QString &operatorId, const QString &objectName);
