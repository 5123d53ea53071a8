/*
 * Runs the checking and clearing of the change log on background connections and reports the
 * results in message boxes. The two commands answer the user directly and treat a cancel as
 * silence; WatchChangeLog() works unasked and speaks up only through its callback. The operator's
 * id goes along with each job, so that the called functions can refuse it.
 */
#include "ChangeLogCommands.h"

#include "audit/ChangeLogQuery.h"
#include "data/Session.h"
#include "framework/BackgroundTask.h"
#include "framework/ui/BackgroundTaskDialog.h"

#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

void VerifyChangeLogCommand(QWidget *parent, Database &db)
{
    // Taken before the work starts, so the worker does not read the session.
    const QString operatorId = CurrentSession().OperatorId;
    try {
        // An empty result means the check was cancelled, which needs no message.
        const std::optional<ChangeLogCheck> check = ComputeInBackground<ChangeLogCheck>(
            parent, db, QStringLiteral("正在校验修改记录，请稍候……"),
            [&](Database &own, TaskProgress &) { return CheckChangeLog(own, operatorId); });
        if (!check)
            return;
        if (check->broken) {
            // The same line as the command line's check, for whoever looks further.
            QMessageBox box(QMessageBox::Warning, kTitle, check->message(), QMessageBox::Ok, parent);
            box.setDetailedText(check->broken->text());
            box.exec();
        } else
            QMessageBox::information(parent, kTitle, check->message());
    } catch (const ChangeLogCommandRefused &e) {
        // A refusal is shown as a warning, a database error below as a critical message.
        QMessageBox::warning(parent, kTitle, QString::fromStdString(e.what()));
    } catch (const DbError &e) {
        QMessageBox::critical(parent, kTitle, e.message());
    }
}

bool ClearChangeLogCommand(QWidget *parent, Database &db)
{
    // No is the default button, so pressing Enter by habit clears nothing.
    if (QMessageBox::warning(parent, kTitle,
                             QStringLiteral("修改记录是数据被谁、在何时、如何改动的唯一记录，清除后无法恢复。\n"
                                            "建议先备份帐套数据库。\n\n确实要清除全部修改记录吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    const QString operatorId = CurrentSession().OperatorId;
    try {
        // False here means cancelled. The caller gets false as well and so does not refresh a log
        // that was not cleared.
        if (!RunInBackground(parent, db, QStringLiteral("正在清除修改记录，请稍候……"),
                             [&](Database &own, TaskProgress &) { ClearChangeLogAs(own, operatorId); }))
            return false;
    } catch (const ChangeLogCommandRefused &e) {
        QMessageBox::warning(parent, kTitle, QString::fromStdString(e.what()));
        return false;
    } catch (const DbError &e) {
        QMessageBox::critical(parent, kTitle, e.message());
        return false;
    }
    QMessageBox::information(parent, kTitle, QStringLiteral("修改记录已清除，留下一条清除记录。"));
    return true;
}

BackgroundTask *WatchChangeLog(QObject *owner, Database &db, const QString &operatorId,
                               std::function<void(const QString &message)> broken)
{
    // Shared by the worker, which writes it, and the finished handler, which reads it, because
    // both outlive this function.
    auto found = std::make_shared<std::optional<ChangeLogCheck>>();
    auto *task = new BackgroundTask(
        db, [found, operatorId](Database &own, TaskProgress &) { *found = CheckChangeLog(own, operatorId); }, owner);
    // With owner as the context, the connection goes when owner does, and the callback is not
    // called after that.
    QObject::connect(task, &BackgroundTask::finished, owner, [task, found, broken = std::move(broken)] {
        bool ran = false;
        try {
            ran = task->outcome();
        } catch (...) {
            // A check that cannot run is no reason to disturb the start.
        }
        // Deleted later, not at once, because this handler runs inside the task's own signal.
        task->deleteLater();
        if (ran && *found && (*found)->broken)
            broken((*found)->message());
    });
    // Started only after connecting, so that the finished signal cannot be missed.
    task->start();
    // The pointer is good only until the task has finished; a caller that keeps it longer needs a
    // QPointer.
    return task;
}
