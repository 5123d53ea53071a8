#pragma once

#include <QString>

class QWidget;
class Database;

// The account-set and maintenance dialogs, as the login and the main window
// open them.

// The account-set dialog: mode "" manage, "1" create, "2" choose only,
// "3" connection settings. True when it closed with OK (settings stored).
bool OpenAccountSetDialog(QWidget *parent, const QString &mode);
