/*
 * Takes row locks on PostgreSQL and runs no locking statement on SQLite. LockRowAndItsAccount
 * locks accounts first, then the row, and repeats until the account named in the locked row is
 * among those it holds.
 */
#include "RowLocks.h"

void LockRows(Database &db, const QString &table, QStringList ids)
{
    if (!db.isPostgres())
        return;
    // QString() compares equal to any empty string, so null and empty ids both drop out.
    ids.removeAll(QString());
    ids.removeDuplicates();
    ids.sort();
    for (const QString &id : ids)
        db.exec(QStringLiteral("SELECT id FROM %1 WHERE id = ? FOR UPDATE").arg(table), {id});
}

bool LockRowAndItsAccount(Database &db, const QString &table, const QString &id, const QStringList &accountIds)
{
    QStringList locked;
    QStringList wanted = accountIds;
    for (;;) {
        QSqlQuery owner = db.exec(QStringLiteral("SELECT bank_id FROM %1 WHERE id = ?").arg(table), {id});
        if (owner.next())
            wanted << owner.value(0).toString();
        QStringList fresh;
        for (const QString &a : wanted)
            if (!a.isEmpty() && !locked.contains(a) && !fresh.contains(a))
                fresh << a;
        LockFundAccounts(db, fresh);
        locked += fresh;
        // Another workstation may have moved the row to another account
        // between the read above and its lock: then lock that one too.
        QSqlQuery row = db.exec(QStringLiteral("SELECT bank_id FROM %1 WHERE id = ?%2").arg(table, db.forUpdate()), {id});
        if (!row.next())
            return false;
        const QString bank = row.value(0).toString();
        if (bank.isEmpty() || locked.contains(bank))
            return true;
        // Example: the row was read under account A but, once locked, names B. B joins the list,
        // and the next pass locks it and reads the row again.
        wanted << bank;
    }
}
