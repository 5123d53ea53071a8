#pragma once

#include "data/Database.h"
#include "framework/ListModel.h"
#include "framework/TreeRows.h"

#include <QDateTime>
#include <QList>
#include <QSet>

// Operators are staff members who may log in (userinfo.type '1'). This
// service appoints and removes them, keeps their grants, sets passwords and
// reads the login log. The administrator ("admin", any case) keeps his
// operator status and every right whichever way he is asked about.
class OperatorService {
public:
    struct Operator {
        QString id;
        QString userNo;
        QString userName;
        bool left = false; // marked 离职
    };

    static inline const QString kManageObject = QStringLiteral("N17"); // 操作员管理及授权

    explicit OperatorService(Database &db) : db_(db) {}

    // Operators by user number, those who left included.
    QList<Operator> operators();
    // The securable objects as a tree by Parent_id, in menu order.
    TreeRows objectTree();
    QSet<QString> grantedObjects(const QString &operatorId);

    // Makes the staff member an operator; no right is given.
    void appoint(const QString &staffId);
    // Takes operator status and every grant; the staff row stays. The
    // refusal text for the administrator.
    QString remove(const QString &operatorId);
    // Grants exactly the given objects (once each) and revokes the others,
    // in one transaction. The refusal text for the administrator.
    QString saveRights(const QString &operatorId, const QSet<QString> &objectIds);
    // Rebuilds the catalogue from the main menu and gives admin everything.
    void rebuildCatalogue();

    // Whether actorId may set targetId's password without knowing it: admin
    // or the holder of the operator-management right, and only admin for
    // admin. Everyone may set his own through ChangeOwnPassword.
    bool maySetPassword(const QString &actorId, const QString &targetId);
    // Sets another person's password (stored as its hash); the refusal text
    // when the actor may not.
    QString setPassword(const QString &actorId, const QString &targetId, const QString &password);
    // "重置密码": the empty password, by the operator's id.
    QString resetPassword(const QString &actorId, const QString &targetId);

    // The change of one's own password: the old one must match, the new one
    // twice the same (all trimmed). Empty on success, else the notice.
    QString checkOwnChange(const QString &userNo, const QString &oldPassword, const QString &newPassword,
                           const QString &confirmation);
    // Writes the new password (trimmed) of the user number as its hash.
    void writeOwnPassword(const QString &userNo, const QString &newPassword);

    // Login log rows with log_time after start and up to end (inclusive),
    // whose user number contains the text (matched literally), newest first.
    static ListQuery LogQuery(const QDateTime &start, const QDateTime &end, const QString &userNo);

private:
    QString userNoOf(const QString &id);
    Database &db_;
};
