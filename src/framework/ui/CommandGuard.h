#pragma once

#include <QApplication>

#include <exception>
#include <functional>

class Database;

// The one guard for failures that escape a window command. Whatever a
// button, menu or timer runs, a database error (or any std::exception) that
// reaches the event loop is shown in the standard error box; the command's
// Transaction has rolled back while the error travelled, the window stays as
// it was and the program keeps running.

// Runs one event delivery; a failure is reported and the event counts as unhandled.
bool DeliverGuarded(const std::function<bool()> &deliver);

// Shows a failure as the operator should read it: a set busy with another
// writer, a record changed elsewhere, a lost server connection (with the
// offer to reconnect now), or the database's own reason.
void ReportCommandFailure(const std::exception &failure);

// The connection a lost-connection report offers to reopen (the signed-in set).
void SetGuardedDatabase(Database *db);

// The program's application object: every event is delivered under the guard.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
