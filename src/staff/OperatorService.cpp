/*
 * Manages who is an operator, what each may do and how passwords change, all through the userinfo,
 * secuuser and secuobject tables. Changes to operator status and grants run in a transaction in a
 * fixed order: watch the rows, change them, log them, commit. Refusals come back as text for the
 * user, and an empty string means success. Removal, grants and passwords set for others first look
 * up the user number, since the administrator is recognised by number and not by id.
 */
#include "OperatorService.h"

#include "core/PasswordHash.h"
#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "data/MenuCatalogue.h"
#include "data/Rights.h"
#include "framework/SqlLike.h"

#include <QHash>

namespace {
const QString kAdminRefusal = QStringLiteral("系统管理员admin为默认操作员，具有系统所有权限，不允许删除！");
}

// An unknown id gives an empty string, which maySetPassword relies on to refuse an unknown actor.
QString OperatorService::userNoOf(const QString &id)
{
    const QVariant v = db_.scalar(QStringLiteral("SELECT user_no FROM userinfo WHERE id = ?"), {id});
    return v.isValid() ? v.toString() : QString();
}

QList<OperatorService::Operator> OperatorService::operators()
{
    // Those who left stay listed (marked) so that they can still be removed.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, user_no, user_name, isvalid FROM userinfo WHERE type = '1' "
                                          "ORDER BY user_no, id"));
    QList<Operator> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString() == u"0"});
    return out;
}

TreeRows OperatorService::objectTree()
{
    return LoadTreeRows(db_, QStringLiteral("SELECT id, parent_id, objectname, objectcaption, tag FROM secuobject ORDER BY tag, id"),
                        QStringLiteral("id"), QStringLiteral("parent_id"), QStringLiteral("objectcaption"));
}

QSet<QString> OperatorService::grantedObjects(const QString &operatorId)
{
    QSet<QString> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT object_id FROM secuuser WHERE user_id = ?"), {operatorId});
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

void OperatorService::appoint(const QString &staffId)
{
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("userinfo"));
    // The row is watched before the update and logged after it, inside the transaction, so the
    // change and its log entry are committed together.
    logged.watch(staffId);
    db_.exec(QStringLiteral("UPDATE userinfo SET type = '1' WHERE id = ?"), {staffId});
    logged.log();
    tx.commit();
}

QString OperatorService::remove(const QString &operatorId)
{
    if (IsAdminOperator(userNoOf(operatorId)))
        return kAdminRefusal;
    Transaction tx(db_);
    LoggedRows user(db_, QStringLiteral("userinfo")), rights(db_, QStringLiteral("secuuser"));
    user.watch(operatorId);
    rights.watchWhere(QStringLiteral("user_id = ?"), {operatorId});
    db_.exec(QStringLiteral("UPDATE userinfo SET type = '0' WHERE id = ?"), {operatorId});
    // Grants go along with the status, so a person appointed again later starts without the old
    // rights.
    db_.exec(QStringLiteral("DELETE FROM secuuser WHERE user_id = ?"), {operatorId});
    user.log();
    rights.log();
    tx.commit();
    return {};
}

QString OperatorService::saveRights(const QString &operatorId, const QSet<QString> &objectIds)
{
    if (IsAdminOperator(userNoOf(operatorId)))
        return QStringLiteral("系统管理员admin具有系统所有权限，不允许修改！");
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("secuuser"));
    logged.watchWhere(QStringLiteral("user_id = ?"), {operatorId});
    // Counts rows per object instead of just noting them, because the same grant may be stored
    // more than once.
    QHash<QString, int> held;
    {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT object_id FROM secuuser WHERE user_id = ?"), {operatorId});
        while (q.next())
            ++held[q.value(0).toString()];
    }
    // The ids are collected first and the query ends with its block, so no read is open while
    // grants are written below. Only ids found in secuobject are visited; any other id in
    // objectIds is granted nothing.
    QStringList objects;
    {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT id FROM secuobject"));
        while (q.next())
            objects << q.value(0).toString();
    }
    for (const QString &objectId : objects) {
        // For a wanted object, 0 rows means grant, 1 row is left untouched, and 3 rows are revoked
        // and granted once. An unwanted object is revoked only if it has rows.
        const int count = held.value(objectId);
        if (!objectIds.contains(objectId)) {
            if (count > 0)
                RevokeRight(db_, operatorId, objectId);
        } else if (count != 1) {
            // One grant per object, whatever was stored before.
            if (count > 1)
                RevokeRight(db_, operatorId, objectId);
            GrantRight(db_, operatorId, objectId);
        }
    }
    logged.log();
    tx.commit();
    return {};
}

void OperatorService::rebuildCatalogue()
{
    SyncSecuObjects(db_);
}

// The order of the tests matters. The administrator passes before the test for one's own id, so he
// may set his own password this way. Other operators are turned away from their own and from the
// administrator's before the management right is looked up.
bool OperatorService::maySetPassword(const QString &actorId, const QString &targetId)
{
    const QString actorNo = userNoOf(actorId);
    if (actorNo.isEmpty())
        return false;
    if (IsAdminOperator(actorNo))
        return true;
    if (actorId == targetId)
        return false; // one's own goes through the old password
    if (IsAdminOperator(userNoOf(targetId)))
        return false;
    return HasRightByName(db_, actorId, kManageObject);
}

QString OperatorService::setPassword(const QString &actorId, const QString &targetId, const QString &password)
{
    if (!maySetPassword(actorId, targetId))
        return QStringLiteral("您没有修改该人员密码的权限！");
    // Exactly one row must change; an unknown target id changes none and gives the failure text.
    // The password is trimmed here as in checkOwnChange, so outer spaces never count.
    if (db_.execCount(QStringLiteral("UPDATE userinfo SET password = ? WHERE id = ?"),
                      {HashPassword(password.trimmed()), targetId}) != 1)
        return QStringLiteral("修改密码失败！请与系统管理员联系！");
    return {};
}

QString OperatorService::resetPassword(const QString &actorId, const QString &targetId)
{
    if (!maySetPassword(actorId, targetId))
        return QStringLiteral("您没有重置该操作员密码的权限！");
    // The hash of the empty password is stored, not an empty column, so the stored value has the
    // same form as any other password.
    if (db_.execCount(QStringLiteral("UPDATE userinfo SET password = ? WHERE id = ?"), {HashPassword(QString()), targetId}) != 1)
        return QStringLiteral("重置密码失败！请与开发公司客服联系！");
    return {};
}

// Only checks and writes nothing. writeOwnPassword does not ask for the old password, so this has
// to succeed before it is called. CheckPassword returns an empty text on a match.
QString OperatorService::checkOwnChange(const QString &userNo, const QString &oldPassword, const QString &newPassword,
                                        const QString &confirmation)
{
    if (!CheckPassword(db_, userNo, oldPassword.trimmed()).isEmpty())
        return QStringLiteral("您输入的旧密码不正确，系统不允许您修改密码。");
    if (newPassword.trimmed() != confirmation.trimmed())
        return QStringLiteral("您两次输入的新密码不一致，请再次确认！（注意：密码区分大小写）");
    return {};
}

void OperatorService::writeOwnPassword(const QString &userNo, const QString &newPassword)
{
    Transaction tx(db_);
    // The number is matched without regard to case. If no row matches, or two numbers differ only
    // in case, the count is not 1 and the throw skips the commit.
    if (db_.execCount(QStringLiteral("UPDATE userinfo SET password = ? WHERE lower(user_no) = lower(?)"),
                      {HashPassword(newPassword.trimmed()), userNo}) != 1)
        throw DbError(QStringLiteral("用户%1不存在").arg(userNo));
    tx.commit();
}

ListQuery OperatorService::LogQuery(const QDateTime &start, const QDateTime &end, const QString &userNo)
{
    // The range is open at the start and closed at the end: from 08:00 to 09:00, a login at
    // exactly 08:00 is left out and one at exactly 09:00 is listed.
    SqlCondition cond{QStringLiteral("log_time > ? AND log_time <= ?"), {start, end}};
    if (!userNo.trimmed().isEmpty())
        cond = cond && LikeContains(QStringLiteral("log_userno"), userNo.trimmed());
    ListQuery q;
    q.sql = QStringLiteral("SELECT id, log_userno, log_username, log_time, logout_time, log_ip FROM loginfo") + cond.where();
    q.params = cond.params;
    // The id settles the order of logins with the same time, so rows do not change places between
    // loads.
    q.orderBy = QStringLiteral("log_time DESC, id DESC");
    return q;
}
