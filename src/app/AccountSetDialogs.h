#pragma once

#include <QString>

class QWidget;
class Database;

// The account-set and maintenance dialogs, as the login and the main window
// open them.

// The account-set dialog: mode "" manage, "1" create, "2" choose only,
// "3" connection settings. True when it closed with OK (settings stored).
bool OpenAccountSetDialog(QWidget *parent, const QString &mode);

// "帐套选项设置"; true when saved (the status bar then shows the new names).
bool OpenAccountSetOptions(QWidget *parent, Database &db);
// "备份帐套数据库".
void OpenBackupDialog(QWidget *parent, Database &db);
// "恢复帐套数据库"; true when the set was replaced: the caller restarts the program.
bool OpenRestoreDialog(QWidget *parent, Database &db);
// "帐套数据初始化".
void OpenDataClearing(QWidget *parent, Database &db);
// "程序更新SQL脚本执行工具".
void OpenUpdateScript(QWidget *parent, Database &db);
// "导入客户资料" (the partner window's "导入资料"); true when rows were imported.
bool OpenCustomerImport(QWidget *parent, Database &db);
