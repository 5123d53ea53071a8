/*
 * Stores rights as secuuser rows, each tying an operator to a secuobject row, so an operator holds
 * a right as soon as one such row exists. SetRight hands on to GrantRight or RevokeRight by its
 * mode, while the functions that deal in names join secuobject to reach objectname.
 */
#include "Rights.h"

#include "Identifiers.h"

bool HasRight(Database &db, const QString &operatorId, const QString &objectId)
{
    // Counting makes one row and several rows for the same pair read alike as held.
    return db.scalar(QStringLiteral("SELECT count(id) FROM secuuser WHERE object_id = ? AND user_id = ?"),
                     {objectId, operatorId}).toInt() > 0;
}

void GrantRight(Database &db, const QString &operatorId, const QString &objectId)
{
    // NewId is called after the transaction opens, so drawing the id and inserting its row share
    // it.
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO secuuser (id, object_id, user_id) VALUES (?, ?, ?)"),
            {NewId(db, QStringLiteral("SecuUser")), objectId, operatorId});
    tx.commit();
}

void RevokeRight(Database &db, const QString &operatorId, const QString &objectId)
{
    // Removes every row of the pair, so one call undoes repeated grants.
    db.exec(QStringLiteral("DELETE FROM secuuser WHERE user_id = ? AND object_id = ?"), {operatorId, objectId});
}

void SetRight(Database &db, const QString &operatorId, const QString &objectId, const QString &mode)
{
    if (mode == u"1")
        GrantRight(db, operatorId, objectId);
    else if (mode == u"2")
        RevokeRight(db, operatorId, objectId);
}

QStringList GrantedObjectNames(Database &db, const QString &operatorId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT so.objectname FROM secuobject so, secuuser su "
                                         "WHERE so.id = su.object_id AND su.user_id = ? ORDER BY so.tag"),
                          {operatorId});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool HasRightByName(Database &db, const QString &operatorId, const QString &objectName)
{
    return db.scalar(QStringLiteral("SELECT count(su.id) FROM secuobject so, secuuser su "
                                    "WHERE so.id = su.object_id AND su.user_id = ? AND so.objectname = ?"),
                     {operatorId, objectName}).toInt() > 0;
}
