#pragma once

class Database;
class QWidget;

// The administrator's two maintenance commands of the change log.
// "校验修改记录": verifies the chain off the screen's thread and says what it found.
void VerifyChangeLogCommand(QWidget *parent, Database &db);
// "清除修改记录": asks first, then empties the log; true when it did.
bool ClearChangeLogCommand(QWidget *parent, Database &db);
