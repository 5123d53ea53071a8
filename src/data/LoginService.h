#pragma once

#include "Balances.h"
#include "Database.h"
#include "Session.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>

// The start and end of a session: who may log in, the login log, and what
// the program reminds of on the way out.

enum class LoginCheck { Ok, NotOperator, WrongPassword };

// The user number and password as typed; both are trimmed. The number is
// compared in any case, the password exactly (against its stored hash).
LoginCheck CheckLogin(Database &db, const QString &userNo, const QString &password);

// Fills the operator part of the session and writes the login log row.
// Throws DbError when the operator vanished or the row cannot be written.
void StartSession(Database &db, const QString &userNo, const QString &ip, Session &s);

// Stamps the logout moment of the session's login log row.
void StampLogout(Database &db, const QString &loginLogId);

// The company that keeps the account set; empty when none is recorded.
QString CompanyNameOf(Database &db);

// True when the account set has the tables of an initialised set.
bool LooksLikeAccountSet(Database &db);
// The login's notice when the chosen set cannot be opened, with the reason
// (missing, not an account set, made by a newer program, server unreachable).
QString ConnectionFailureNotice(const QString &reason);

// Whether leaving should suggest a backup; lastBackup receives the stored
// time text for the question.
bool BackupReminderDue(Database &db, const QDateTime &now, QString *lastBackup = nullptr);

// The notice for overdue receivables and payables.
QString OverdueNoticeText(const OverdueTotals &t);

// This computer's address as the login log records it: the first IPv4
// address among the candidates that is not a loopback address, else empty.
QString PickLogAddress(const QList<QHostAddress> &candidates);
// Candidates: what the host name resolves to, then the interfaces' addresses.
QString LocalLogAddress();

// The comma list of users who logged in on this computer, kept case-sensitively.
QStringList LoginUsersList();
// Remembers a successful login: DefaultUser and the Users list.
void RememberLoginUser(const QString &userNo);
