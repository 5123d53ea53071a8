#pragma once

#include <QString>

#include <functional>

class BackgroundTask;
class Database;
class QObject;
class QWidget;

// The administrator's two maintenance commands of the change log.
// "校验修改记录": verifies the chain off the screen's thread and says what it found.
void VerifyChangeLogCommand(QWidget *parent, Database &db);
// "清除修改记录": asks first, then empties the log; true when it did.
bool ClearChangeLogCommand(QWidget *parent, Database &db);

// At the start of a session of an operator who may verify the log: checks
// the chain off the screen's thread on a connection of its own and calls
// `broken` with what it found when it no longer verifies. A sound log, or a
// check that cannot run, says nothing. The task belongs to `owner` and goes
// once it has finished.
BackgroundTask *WatchChangeLog(QObject *owner, Database &db, const QString &operatorId,
                               std::function<void(const QString &message)> broken);
