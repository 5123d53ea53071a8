/*
 * Catches exceptions where Qt delivers events and turns them into message boxes. notify() wraps
 * each delivery in DeliverGuarded(), which hands a failure to ReportCommandFailure(); the kind of
 * the DbError picks the box. Only a lost connection leads on to a reconnect, and the failed
 * command is not run again.
 */
#include "CommandGuard.h"

#include "data/Database.h"

#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("提示信息");
// Not owned. It must stay valid while set; with null, a lost connection is only reported.
Database *guardedDb = nullptr;

QWidget *boxParent()
{
    // An open modal window comes first, so the box appears over it and not behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void offerReconnect(const QString &text)
{
    if (!guardedDb) {
        QMessageBox::critical(boxParent(), kTitle, text);
        return;
    }
    if (QMessageBox::question(boxParent(), kTitle, text + QStringLiteral("\n\n是否立即重新连接数据库服务器？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return; // the next command tries again by itself
    try {
        guardedDb->reconnect();
        QMessageBox::information(boxParent(), kTitle, QStringLiteral("已重新连接数据库服务器，请重新执行刚才的操作。"));
    } catch (const DbError &e) {
        QMessageBox::critical(boxParent(), kTitle, e.message());
    }
}
} // namespace

void SetGuardedDatabase(Database *db)
{
    guardedDb = db;
}

void ReportCommandFailure(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    const QString text = db ? db->message() : QString::fromLocal8Bit(failure.what());
    // An exception that is no DbError is handled as Statement and gets the general wording below.
    switch (db ? db->kind() : DbError::Kind::Statement) {
    case DbError::Kind::ConnectionLost: offerReconnect(text); return;
    case DbError::Kind::Busy:
    case DbError::Kind::Stale: QMessageBox::warning(boxParent(), kTitle, text); return;
    case DbError::Kind::Statement: break;
    }
    QMessageBox::critical(boxParent(), kTitle, db ? text : QStringLiteral("操作未能完成：%1").arg(text));
}

bool DeliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        ReportCommandFailure(e);
    }
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
