#pragma once

#include <QString>

// Who is logged in and which account set is open. One per process, filled by
// the login; changing either restarts the program.
struct Session {
    QString OperatorId;
    QString OperatorNo;
    QString OperatorName;
    QString DeptId;
    QString DeptName;
    QString CompanyName;
    QString LoginLogId;
    QString DbServer;
    QString DbName;
    QString AccountSetName;
    QString DbUser;
    QString DbPassword; // in memory only; stored enciphered
    QString AppName = QStringLiteral("ZAN");
    bool GreenMode = true; // the embedded engine
};

Session &CurrentSession();
